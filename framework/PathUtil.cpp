/*
 * Wraps the Win32 and CRT calls that return paths in growing buffers, and reduces paths to the
 * canonical form the loaders compare and combine.
 */
#include "framework/PathUtil.h"

#include <algorithm>
#include <vector>

#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/Module.h"
#include "platform/win32/SecureCrt.h"

namespace gmlib {

std::wstring GetModuleFileNameString() {
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A result equal to the buffer size means truncation, so the buffer doubles (1024, 2048,
        // ...) and the call repeats.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetCurrentDirectoryString() {
    // Asked again when the directory grew between the size query and the copy.
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    while (size != 0) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetCurrentDirectoryW(size, buffer.data());
        if (length < size) return std::wstring(buffer.data(), length);
        size = length;
    }
    return {};
}

void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* directory) {
    // Each part is no longer than the path, so the buffers always suffice.
    const std::size_t size = path.size() + 1;
    std::vector<wchar_t> driveBuffer(drive != nullptr ? size : 0);
    std::vector<wchar_t> dirBuffer(directory != nullptr ? size : 0);
    // On failure the outputs are left untouched, so callers keep whatever value they passed in.
    if (_wsplitpath_s(path.c_str(), drive != nullptr ? driveBuffer.data() : nullptr, driveBuffer.size(),
                      directory != nullptr ? dirBuffer.data() : nullptr, dirBuffer.size(), nullptr, 0,
                      nullptr, 0) != 0)
        return;
    if (drive != nullptr) *drive = driveBuffer.data();
    if (directory != nullptr) *directory = dirBuffer.data();
}

std::wstring CanonicalizePath(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::wstring prefix;
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) {
        prefix = path.substr(0, 4);
        path.erase(0, 4);
    }

    std::vector<std::wstring> components;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L'\\', start);
        std::wstring component =
            path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Empty components (from "a\\b", a leading or a trailing backslash) and "." are dropped
        // here, which is why the result has no leading or trailing separator.
        if (!component.empty() && component != L".") components.push_back(std::move(component));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }

    for (std::size_t i = 0; i < components.size();) {
        const bool collapses = components[i] == L".." && i > 0 && components[i - 1] != L".." &&
                               components[i - 1].find(L':') == std::wstring::npos;
        if (collapses) {
            components.erase(components.begin() + static_cast<std::ptrdiff_t>(i - 1),
                             components.begin() + static_cast<std::ptrdiff_t>(i + 1));
            // Example "a\b\..\..\c": at i=2 "b\.." goes, leaving [a, .., c] with i=1; then "a\.."
            // goes, leaving [c] with i=0.
            --i;  // the follower now sits at i - 1 and is compared with its new predecessor
        } else {
            ++i;
        }
    }

    std::wstring result = prefix;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) result += L'\\';
        result += components[i];
    }
    return result;
}

}  // namespace gmlib
