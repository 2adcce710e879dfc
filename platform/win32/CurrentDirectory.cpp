/*
 * Wraps getcwd and chdir, translating paths between host and program form with FromHostPath and
 * ToHostPath, and errno values into Win32 errors with ErrorFromErrno.
 */
#include "platform/win32/CurrentDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win32/ErrnoError.h"
#include "platform/win32/HostPath.h"

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
    std::vector<char> buffer(256);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer grows 256, 512, 1024
    // bytes until the path fits.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            SetLastError(platform::ErrorFromErrno(errno));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::wstring path = platform::FromHostPath(buffer.data());
    // The terminator needs one more slot: a 5-character path needs nBufferLength 6, and with 5 the
    // call writes nothing and returns 6.
    if (lpBuffer == nullptr || path.size() >= nBufferLength) return static_cast<DWORD>(path.size() + 1);
    path.copy(lpBuffer, path.size());
    lpBuffer[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
    if (lpPathName == nullptr || *lpPathName == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chdir(platform::ToHostPath(lpPathName).c_str()) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
