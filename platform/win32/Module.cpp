/*
 * Answers GetModuleFileNameW from the host's /proc/self/exe link. The link is read into a buffer
 * that doubles from 256 bytes until the name fits, and the result is turned into a platform path
 * by FromHostPath.
 */
#include "platform/win32/Module.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win32/ErrnoError.h"
#include "platform/win32/HostPath.h"

namespace {

// readlink does not say how long the link is, so the buffer grows until the name fits.
bool ReadProgramPath(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return false;
        // A result equal to the buffer size may be cut short, so only a shorter one counts as
        // complete.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE, LPWSTR lpFilename, DWORD nSize) {
    std::string hostPath;
    if (!ReadProgramPath(hostPath)) {
        SetLastError(platform::ErrorFromErrno(errno));
        return 0;
    }
    const std::wstring path = platform::FromHostPath(hostPath);
    if (path.size() < nSize) {
        path.copy(lpFilename, path.size());
        lpFilename[path.size()] = L'\0';
        return static_cast<DWORD>(path.size());
    }
    // With nSize 0 nothing is written and 0 comes back with ERROR_INSUFFICIENT_BUFFER; with nSize
    // 4 and a 10-character path, 3 characters and a terminator are kept.
    if (nSize > 0) {
        path.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = L'\0';
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
}
