// Layer-internal: whole files read by name, for the D3DX calls that take a file name.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

namespace d3dx9 {

// Reads the whole file (Win32-style name, relative to the current directory). False when it
// cannot be opened or read, or is 2 GiB or larger.
bool ReadHostFile(const std::wstring& name, std::vector<BYTE>* bytes);
// An ANSI (code page 932) string as a wide string.
std::wstring AnsiToWide(const char* text);

}  // namespace d3dx9
