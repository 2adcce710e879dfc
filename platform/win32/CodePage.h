// Code-page conversion with Win32 names and semantics. The ANSI code page is 932 (Japanese,
// Shift-JIS with the NEC and IBM extensions); CP_UTF8 serves the UTF-8 ini files.
//
// wchar_t is 32-bit here. Every text the program handles is in the BMP, so character counts
// match UTF-16; a character outside the BMP takes one wchar_t here where Windows takes two.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;

// The ANSI code page: always 932.
UINT GetACP();

// True for the bytes that start a double-byte character in code page 932: 0x81-0x9F and 0xE0-0xFC.
BOOL IsDBCSLeadByte(BYTE testChar);

// Converts `cbMultiByte` bytes of `lpMultiByteStr` (-1: up to and including its terminator) in code
// page CP_ACP, 932 or CP_UTF8. Returns the number of wide characters written, or with
// `cchWideChar` 0 the number needed; both include the terminator when the input length was -1.
// Returns 0 on failure with the last error set: ERROR_INVALID_PARAMETER (unknown code page, null
// input, length 0 or below -1, null output with a non-zero size), ERROR_INVALID_FLAGS (any flag),
// ERROR_INSUFFICIENT_BUFFER (output too small; its contents are then unspecified).
// Bytes that are not valid text are substituted, never failed; see CodePage.cpp for the table.
int MultiByteToWideChar(UINT codePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

// The reverse direction, with the same length, size and error rules. A character the code page
// cannot represent becomes `lpDefaultChar` (its first byte; '?' when null) and sets
// *lpUsedDefaultChar. For CP_UTF8 both of those must be null (ERROR_INVALID_PARAMETER otherwise),
// and a code point that is no scalar value is written as U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

namespace platform {

// UTF-8 <-> wide for the layer's own use (host file names, UTF-8 files). Ill-formed UTF-8 and
// code points that are no scalar value become U+FFFD, one per maximal ill-formed subpart.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace platform
