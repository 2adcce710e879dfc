// wavgen OUT.wav COMMAND ARGS...: synthesizes a placeholder sound (commands in WavGen.h).
#include <iostream>

#include "tools/wavgen/WavGen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: wavgen OUT.wav tone|chirp|noise|music ARGS...\n";
        return 2;
    }
    wavgen::Sound sound;
    // argv[1] is the output path, and the words from the command name on go to Generate. On any
    // error nothing is written and the exit code is 1.
    const std::string error = wavgen::Generate(std::vector<std::string>(argv + 2, argv + argc), sound);
    if (!error.empty()) {
        std::cerr << "wavgen: " << error << '\n';
        return 1;
    }
    if (!wavgen::WriteWav(sound, argv[1])) {
        std::cerr << "wavgen: " << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
