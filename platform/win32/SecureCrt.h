// The runtime library's secure printf family and path splitter, with the semantics of the Windows
// runtime rather than glibc's:
//  - wide formats: %s and %c take wide text, %S/%hs/%hc/%C narrow; narrow formats: %s and %c take
//    narrow text, %S/%ls/%ws/%lc/%C wide. Text crossing over is converted through the ANSI code
//    page (932), so Shift-JIS bytes and wide text meet as the program expects.
//  - %ld/%lu/%lx are 32-bit as on Windows (long is 32 bits there; use LONG/DWORD arguments);
//    %lld, %I64d and %zd are 64-bit, %I32d 32-bit; %p prints 16 upper-case hex digits.
//  - Numbers are formatted in the "C" locale whatever the process locale is.
//  - %n, %a and unknown conversions are refused as a bad format.
// Where the Windows runtime would call its invalid-parameter handler (which ends the program by
// default), these functions instead set errno, write an empty string when there is a buffer, and
// return -1: EINVAL for a null buffer or format, a zero size or a bad format; ERANGE when the
// result does not fit and no truncation was asked for.
#pragma once

#include <cstdarg>
#include <cstddef>

using errno_t = int;
constexpr std::size_t _TRUNCATE = static_cast<std::size_t>(-1);

// Formats into `buffer` of `sizeOfBuffer` characters; returns the length written without the
// terminator, or -1 (see above).
int sprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, ...);
int vsprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, va_list args);
int swprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, const wchar_t* format, ...);
int vswprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, const wchar_t* format, va_list args);

// Writes at most `count` characters plus the terminator; `count` == _TRUNCATE writes as much as
// fits. Returns the length, or -1 when the text was cut (the cut text is kept). A `count` that is
// not _TRUNCATE and not below `sizeOfBuffer` behaves as sprintf_s when the text does not fit.
int _snprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, ...);
int _vsnprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, va_list args);
int _snwprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, std::size_t count, const wchar_t* format, ...);
int _vsnwprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, std::size_t count, const wchar_t* format,
                  va_list args);

// The array forms the runtime offers to C++ callers.
template <std::size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vsprintf_s(buffer, N, format, args);
    va_end(args);
    return result;
}
template <std::size_t N>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vswprintf_s(buffer, N, format, args);
    va_end(args);
    return result;
}
template <std::size_t N>
int _snprintf_s(char (&buffer)[N], std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = _vsnprintf_s(buffer, N, count, format, args);
    va_end(args);
    return result;
}
template <std::size_t N>
int _snwprintf_s(wchar_t (&buffer)[N], std::size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = _vsnwprintf_s(buffer, N, count, format, args);
    va_end(args);
    return result;
}

// Splits `path` into drive ("C:" when the second character is a colon), directory (up to and
// including the last `\` or `/`), file name and extension (from the last '.' of the name). Each
// part is written to its buffer of the given size; a null buffer with size 0 skips that part.
// Returns 0; EINVAL for a null path or a buffer/size mismatch, ERANGE when a part does not fit
// its buffer. On failure every given buffer holds an empty string.
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveNumberOfElements, wchar_t* dir,
                      std::size_t dirNumberOfElements, wchar_t* fname, std::size_t nameNumberOfElements,
                      wchar_t* ext, std::size_t extNumberOfElements);
