// What every program of the layer does first, before anything it runs can write: the process-wide
// settings under which POSIX calls behave as the platform's do.
#pragma once

namespace platform {

// A write to a pipe or socket whose reader has gone fails with EPIPE, as it fails on the platform,
// instead of ending the process with SIGPIPE; programs the process starts inherit that. Call it at the
// start of the program, on any thread.
void StartProgram();

}  // namespace platform
