// Keeps the ALSA library's own error messages off standard error while it lives. SDL's ALSA driver
// loads the library by itself; where a machine has no sound card, opening the default device makes
// the library print a page of configuration errors that say no more than SDL's one error text.
// Nothing happens where the library is not installed.
#pragma once

namespace dsoundsdl {

class QuietAlsa {
public:
    QuietAlsa();
    // Puts the library's own handler back.
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace dsoundsdl
