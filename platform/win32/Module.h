// The running program's file name.
#pragma once

#include "platform/win32/WinTypes.h"

// Writes the full path of the running program (`Z:\...`) with its terminator into `lpFilename` and
// returns its length without the terminator. The program is a single module, so every `hModule`,
// null included, names it. When the name does not fit, it is cut to `nSize` - 1 characters plus
// the terminator, `nSize` is returned and the last error is ERROR_INSUFFICIENT_BUFFER. Returns 0
// with the last error set when the path cannot be read.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
