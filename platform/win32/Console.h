// A console program's input and its termination request, for a loop that waits with poll() (see
// platform/winsock/AsyncSelect.h): the stand-ins for the console handle and the console control
// handler of the platform.
#pragma once

#include <string>

namespace platform {

// The descriptor of standard input.
constexpr int kConsoleInputDescriptor = 0;

// Blocks SIGINT and SIGTERM for the whole process and returns a descriptor that becomes readable when
// one arrives (-1 when it cannot be made; the signals then keep their default action). Call it before
// any thread starts, so that every thread inherits the block.
int OpenTerminationSignalDescriptor();

// Appends what standard input has ready (call it when poll() found it readable). Returns the bytes
// read, 0 at the end of input, -1 when nothing could be read.
long ReadConsoleInput(std::string& text);

// Reads and discards what a wake-up or signal descriptor holds, so that it stops being readable.
void DrainDescriptor(int fd);

}  // namespace platform
