/*
 * Converts paths between the Windows and host forms by swapping separators and adding or removing
 * a leading Z: drive.
 */
#include "platform/win32/HostPath.h"

#include <algorithm>

#include "platform/win32/CodePage.h"

namespace platform {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace

std::string ToHostPath(std::wstring_view winPath) {
    std::wstring path;
    // For example Z:\home\x loses Z: and the first separator, gets a root and becomes /home/x; Z:
    // alone becomes /.
    if (winPath.size() >= 2 && (winPath[0] == L'Z' || winPath[0] == L'z') && winPath[1] == L':') {
        winPath.remove_prefix(2);
        if (!winPath.empty() && IsSeparator(winPath.front())) winPath.remove_prefix(1);
        path = L"/";
    }
    path.append(winPath);
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return WideToUtf8(path);
}

std::wstring FromHostPath(std::string_view hostPath) {
    std::wstring path = Utf8ToWide(hostPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // Only an absolute path gets the drive, so /a becomes Z:\a while a\b stays relative.
    if (!path.empty() && path.front() == L'\\') path.insert(0, L"Z:");
    return path;
}

}  // namespace platform
