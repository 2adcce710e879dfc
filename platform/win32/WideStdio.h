// The runtime library's wide-character fopen. The returned stream is an ordinary C stream (fread,
// fseek, ftell, fclose).
#pragma once

#include <cstdio>

// Opens `name` (the program's path form, see HostPath.h) with `mode` ("r", "rb", "w", "wb", "a",
// "ab", each with an optional "+"); null with errno set when it cannot be opened, and EINVAL for a
// null argument or a mode outside that set.
std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode);
