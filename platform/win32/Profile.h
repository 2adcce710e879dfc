// Win32 profile (ini file) functions over host files.
//
// Files are read as UTF-16LE when they start with its byte-order mark, else as UTF-8 (an UTF-8
// mark is skipped); they are written back as UTF-8. Section and key names compare without regard
// to the case of ASCII letters. Lines are "[section]", "key=value" (key and value trimmed of
// blanks, one pair of enclosing double or single quotes removed from the value) and ";" comments;
// a line without "=" inside a section is a key with an empty value. When a section or a key occurs
// twice, the first one answers. Every write goes to the file at once, so nothing is cached.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/WinTypes.h"

// Section names, each ended by a zero, the list ended by one more zero (an empty name, which would
// end the list early, is left out, as are empty key names in key lists). Returns the characters
// written without the final zero; when the list does not fit, it is cut, the buffer ends in two
// zeros and the result is size - 2. A missing file gives an empty list.
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);

// With a key: the key's value, or `defaultValue` (null: empty; trailing blanks removed) when the
// section or key is missing. The copy is cut to size - 1 characters plus a zero, and the result is
// the characters copied, so a cut value answers size - 1.
// With a null key: the section's keys as a zero-separated list, cut as in
// GetPrivateProfileSectionNamesW (result size - 2 when cut). With a null section: the section names.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);

// The key's value read as a signed decimal number (blanks, a sign, then digits; no digits gives 0,
// out-of-range values saturate) and returned as UINT, so negative numbers come back as their 32-bit
// two's complement; `defaultValue` when the section or key is missing.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);

// Sets section/key to value: the first matching key line is rewritten in place; a missing key is
// added after the section's last entry; a missing section is added at the end of the file; a
// missing file is created. The other lines are kept byte for byte (line ends become CRLF; a
// UTF-16 file is rewritten as UTF-8). The file is replaced whole (written beside it, then
// renamed), so a failed write leaves the old file.
// All of section, key and value null is the cache flush: TRUE, the file is not touched.
// A null key or value (deleting) is not offered: FALSE with ERROR_NOT_SUPPORTED.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

namespace platform {

struct ProfileSection {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> keys;  // name and value, in file order
};

// The whole file in one read, as the functions above answer it: the sections in the order of
// their first header, each with the keys and values that GetPrivateProfileStringW gives (a later
// header or key of the same name is hidden by the first, empty names are left out). A missing or
// unreadable file gives none.
std::vector<ProfileSection> ReadProfileSections(LPCWSTR fileName);

}  // namespace platform
