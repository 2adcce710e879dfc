// The process's current directory, presented as the program sees paths (`Z:\...`).
#pragma once

#include "platform/win32/WinTypes.h"

// Writes the current directory with its terminator and returns its length without the terminator.
// When `nBufferLength` is too small (0 with a null buffer asks), writes nothing and returns the size
// needed including the terminator. Returns 0 with the last error set on failure.
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);

// Changes the current directory: `Z:\...` absolute paths, `/`-rooted ones and relative ones, with
// either separator. FALSE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED or
// ERROR_INVALID_PARAMETER (null or empty path) on failure.
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);
