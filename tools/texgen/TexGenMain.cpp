// texgen OUT.png W H COMMAND [; COMMAND ...]: draws a placeholder picture (commands in TexGen.h);
// "image" commands name pictures relative to the current folder.
#include <iostream>
#include <map>

#include "tools/texgen/TexGen.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: texgen OUT.png W H COMMAND [; COMMAND ...]\n";
        return 2;
    }
    // The size goes through the commands' number check: "12abc" is refused, not read as 12.
    int width = 0, height = 0;
    if (const std::string error = texgen::ParseSize(argv[2], argv[3], width, height); !error.empty()) {
        std::cerr << "texgen: " << error << '\n';
        return 1;
    }
    texgen::Image image;
    const std::vector<std::string> words(argv + 4, argv + argc);
    std::map<std::string, texgen::Image> pictures;
    const texgen::ImageSource images = [&](const std::string& name) -> const texgen::Image* {
        texgen::Image picture;
        if (!texgen::ReadPng(name, picture)) return nullptr;
        return &(pictures[name] = std::move(picture));
    };
    const std::string error = texgen::Draw(width, height, texgen::SplitCommands(words), image, images);
    if (!error.empty()) {
        std::cerr << "texgen: " << error << '\n';
        return 1;
    }
    if (!texgen::WritePng(image, argv[1])) {
        std::cerr << "texgen: " << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
