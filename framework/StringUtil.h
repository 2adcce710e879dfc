// Text helpers used across the system: code-page conversion between 8-bit text in the ANSI code
// page (Shift-JIS) and wide text, printf-style formatting, splitting and trimming. All of them keep
// no state and may run on any thread.
#pragma once

#include <string>
#include <vector>

// Converts zero-terminated ANSI text to wide text; throws std::runtime_error when the conversion
// fails (a null pointer, for example). Bytes that are not valid text are substituted, not failed.
std::wstring ToWideString(const char* text);

namespace gmlib {

// The same conversion into `out`: 0 on success, 1 when the length could not be determined, 2 when
// the conversion itself failed. `out` is left untouched on failure.
[[nodiscard]] int ToWide(const char* text, std::wstring& out);

// Wide text to the ANSI code page, with the same results; a character the code page lacks
// becomes '?'.
[[nodiscard]] int ToNarrow(const wchar_t* text, std::string& out);

}  // namespace gmlib

// printf-style formatting with the runtime's secure printf into 1024 characters (the terminator
// included). A result longer than 1023 characters, or a bad format, gives an empty string.
// %s/%S follow the Windows meaning (see platform/win32/SecureCrt.h).
std::string FormatString(const char* format, ...);
std::wstring FormatWString(const wchar_t* format, ...);

// Splits at every `separator`: empty text gives no element, consecutive separators give empty
// elements, and a separator at the very end adds none.
std::vector<std::string> SplitString(const std::string& text, char separator);
std::vector<std::wstring> SplitWString(const std::wstring& text, wchar_t separator);

// Removes space, tab, carriage return and line feed from both ends.
std::string TrimString(const std::string& text);
