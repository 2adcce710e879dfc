// Reading a whole host file into memory without streams: a folder or a failing read is an error
// code, never an exception (a library stream throws from its buffer when the read fails).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The bytes of the host file at `path`. Returns 0, or the errno value that stopped it (EISDIR
// for a folder, ENOENT for a missing file) with `bytes` empty. Opening never waits: a FIFO with no
// writer reads as empty.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// "PATH: cannot be read (REASON)" for an error of ReadWholeFile, the tools' message.
std::string DescribeReadError(const std::filesystem::path& path, int error);

}  // namespace platform
