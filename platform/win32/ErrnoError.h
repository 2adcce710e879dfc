// The Win32 error code that stands for a POSIX errno value, for the layer's functions that sit on
// POSIX calls and report through SetLastError.
#pragma once

#include "platform/win32/WinTypes.h"

namespace platform {

// ENOENT -> ERROR_FILE_NOT_FOUND, ENOTDIR -> ERROR_PATH_NOT_FOUND, EACCES/EPERM/EROFS/EISDIR ->
// ERROR_ACCESS_DENIED, ENOMEM -> ERROR_NOT_ENOUGH_MEMORY, EBADF -> ERROR_INVALID_HANDLE,
// ENAMETOOLONG -> ERROR_FILENAME_EXCED_RANGE, everything else -> ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrno(int error);

}  // namespace platform
