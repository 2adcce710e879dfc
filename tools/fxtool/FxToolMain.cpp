// fxtool compile IN.fx OUT.fxc [STAGES]: checks an effect file, writes its compiled form (every
// #include replaced by the included text, names relative to IN's folder), and with STAGES writes
// each pass's complete GLSL stages there as TECHNIQUE.PASS.vert / .frag and checks them with
// glslangValidator when it is on the PATH.
// Exit code 0, 1 for a bad effect, invalid GLSL or a file that cannot be read or written, 2 for a
// usage error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/WholeFile.h"
#include "tools/fxtool/FxTool.h"
#include "tools/fxtool/StageCheck.h"

int main(int argc, char** argv) {
    if ((argc != 4 && argc != 5) || std::string(argv[1]) != "compile") {
        std::fprintf(stderr, "usage: fxtool compile IN.fx OUT.fxc [STAGES]\n");
        return 2;
    }
    const std::filesystem::path in = argv[2];
    std::string text;
    if (const int error = platform::ReadWholeFile(in, text); error != 0) {
        std::fprintf(stderr, "fxtool: %s\n", platform::DescribeReadError(in, error).c_str());
        return 1;
    }
    std::string compiled;
    std::vector<fxtool::Stage> stages;
    const std::string error = fxtool::Compile(text, in.parent_path(), &compiled, &stages);
    if (!error.empty()) {
        std::fprintf(stderr, "%s", fxtool::ErrorLines(error, argv[2]).c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << compiled;
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[3]);
        return 1;
    }
    if (argc == 5) {
        const std::filesystem::path validator = fxtool::FindValidator();
        if (validator.empty()) std::fprintf(stderr, "glslangValidator not found: the GLSL is not checked\n");
        const std::string invalid = fxtool::CheckStages(stages, validator, argv[4]);
        if (!invalid.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[2], invalid.c_str());
            return 1;
        }
    }
    return 0;
}
