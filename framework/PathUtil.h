// The program's own file, the current directory, and the path rules of the file loaders. Paths are
// wide and Windows-style (`\` or `/`; the host root shows as drive Z:). No state; any thread.
#pragma once

#include <string>

namespace gmlib {

// Full path of the running program file, or an empty string when it cannot be read.
std::wstring GetModuleFileNameString();

// The current directory, or an empty string when it cannot be read.
std::wstring GetCurrentDirectoryString();

// Writes the drive part ("C:", or empty) and the directory part (with its trailing separator) of
// `path` into whichever of `drive` and `directory` is given.
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* directory);

// Canonical form used by the loaders: `/` becomes `\`; a leading "\\?\" or "\\.\" is kept; empty
// and "." components go; "x\.." pairs collapse unless x is ".." or holds a colon. The result has no
// trailing backslash and, without a kept prefix, no leading one.
std::wstring CanonicalizePath(std::wstring path);

}  // namespace gmlib
