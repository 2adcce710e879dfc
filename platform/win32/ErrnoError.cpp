/*
 * Maps host errno values to the Win32 error codes the platform layer reports. Any value not listed
 * falls back to ERROR_INVALID_PARAMETER.
 */
#include "platform/win32/ErrnoError.h"

#include <cerrno>

namespace platform {

DWORD ErrorFromErrno(int error) {
    constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        // Permission refusals, read-only file systems and folders opened as files all become
        // ERROR_ACCESS_DENIED.
        case EPERM:
        case EROFS:
        case EISDIR:  // a folder opened as a file
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace platform
