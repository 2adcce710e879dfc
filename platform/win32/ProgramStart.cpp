#include "platform/win32/ProgramStart.h"

#include <csignal>

namespace platform {

void StartProgram() {
    // SIGPIPE would end the program without a word: a console nobody reads any more, a standard error
    // whose pipe closed, the connection of an X server that died.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
