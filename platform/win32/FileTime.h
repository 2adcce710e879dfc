// FILETIME: a count of 100 ns steps (times since 1601-01-01 UTC, or lengths of time) in two halves.
#pragma once

#include "platform/win32/WinTypes.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
