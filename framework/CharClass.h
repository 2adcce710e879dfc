// Byte classes of the script readers: ASCII only, independent of the locale, and defined for every
// char value (bytes from 0x80 up belong to no class).
#pragma once

namespace gmlib::ascii {

constexpr bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsHexDigit(int c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The byte that a backslash followed by `c` stands for in a string literal (\" \n \r \t, and \\ when
// `backslash` allows it), or -1 when the sequence is not an escape.
constexpr int Unescape(int c, bool backslash) {
    switch (c) {
        case '"':
            return '"';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case '\\':
            return backslash ? '\\' : -1;
        default:
            return -1;
    }
}

}  // namespace gmlib::ascii
