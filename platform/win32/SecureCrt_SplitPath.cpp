/*
 * Splits a wide path into drive, directory, name and extension views of the caller's string, then
 * copies each into its own buffer. Every part is checked before any is written, so a failure
 * leaves only the empty strings from `fail`. For example, L"C:\\a\\b.txt" gives "C:", "\\a\\", "b"
 * and ".txt".
 */
#include <cerrno>
#include <cwchar>
#include <string_view>

#include "platform/win32/SecureCrt.h"

namespace {

struct Part {
    wchar_t* buffer;
    std::size_t size;
};

bool Mismatched(const Part& part) {
    // A part is either skipped (null buffer, size 0) or given (buffer and a non-zero size); any
    // other pairing is rejected.
    return (part.buffer == nullptr) != (part.size == 0);
}

void Clear(const Part& part) {
    if (part.buffer != nullptr && part.size != 0) part.buffer[0] = L'\0';
}

}  // namespace

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveNumberOfElements, wchar_t* dir,
                      std::size_t dirNumberOfElements, wchar_t* fname, std::size_t nameNumberOfElements,
                      wchar_t* ext, std::size_t extNumberOfElements) {
    const Part parts[4] = {{drive, driveNumberOfElements},
                           {dir, dirNumberOfElements},
                           {fname, nameNumberOfElements},
                           {ext, extNumberOfElements}};
    auto fail = [&parts](errno_t error) {
        for (const Part& part : parts) Clear(part);
        errno = error;
        return error;
    };
    if (path == nullptr) return fail(EINVAL);
    for (const Part& part : parts)
        if (Mismatched(part)) return fail(EINVAL);

    std::wstring_view rest(path);
    std::wstring_view pieces[4];
    // Only the second character is tested, so any first character followed by a colon counts as a
    // drive.
    if (rest.size() >= 2 && rest[1] == L':') {
        pieces[0] = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    const std::size_t lastSeparator = rest.find_last_of(L"\\/");
    if (lastSeparator != std::wstring_view::npos) {
        pieces[1] = rest.substr(0, lastSeparator + 1);
        rest.remove_prefix(lastSeparator + 1);
    }
    const std::size_t dot = rest.rfind(L'.');
    // With no dot, `dot` is npos and substr takes all the rest as the name, leaving the extension
    // empty.
    pieces[2] = rest.substr(0, dot);
    if (dot != std::wstring_view::npos) pieces[3] = rest.substr(dot);

    for (int i = 0; i < 4; ++i)
        if (parts[i].buffer != nullptr && pieces[i].size() >= parts[i].size) return fail(ERANGE);
    for (int i = 0; i < 4; ++i) {
        if (parts[i].buffer == nullptr) continue;
        pieces[i].copy(parts[i].buffer, pieces[i].size());
        parts[i].buffer[pieces[i].size()] = L'\0';
    }
    return 0;
}
