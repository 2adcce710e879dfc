// fxtool compile IN.fx OUT.fxc [STAGES]: checks an effect file, writes its compiled form (every
// #include replaced by the included text, names relative to IN's folder), and with STAGES writes
// each pass's GLSL stages there as TECHNIQUE.PASS.vert / .frag for glslangValidator.
// Exit code 0, 1 for a bad effect or a file that cannot be read or written, 2 for a usage error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3dx9/EffectData.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

class FolderIncludes : public d3dx9::fx::IncludeReader {
public:
    explicit FolderIncludes(std::filesystem::path folder) : folder(std::move(folder)) {}
    bool Read(const std::string& name, std::string* text) override {
        // Include names are relative and stay inside the effect's folder.
        const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") return false;
        return ReadFile(folder / relative, text);
    }

private:
    std::filesystem::path folder;
};

}  // namespace

int main(int argc, char** argv) {
    if ((argc != 4 && argc != 5) || std::string(argv[1]) != "compile") {
        std::fprintf(stderr, "usage: fxtool compile IN.fx OUT.fxc [STAGES]\n");
        return 2;
    }
    const std::filesystem::path in = argv[2];
    std::string text;
    if (!ReadFile(in, &text)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[2]);
        return 1;
    }
    FolderIncludes includes(in.parent_path());
    std::string compiled, error;
    if (!d3dx9::fx::ExpandIncludes(text, &includes, &compiled, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    d3dx9::fx::EffectData data;
    const std::vector<d3dx9::fx::Macro> macros = {{"VS_VERSION", "vs_2_0"}, {"PS_VERSION", "ps_2_0"}};
    if (!d3dx9::fx::ParseEffect(compiled, macros, nullptr, nullptr, &data)) {
        for (const std::string& line : data.errors) std::fprintf(stderr, "%s: %s\n", argv[2], line.c_str());
        return 1;
    }
    if (!WriteFile(argv[3], compiled)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[3]);
        return 1;
    }
    if (argc == 5) {
        const std::filesystem::path stages = argv[4];
        std::error_code ignored;
        std::filesystem::create_directories(stages, ignored);
        for (const auto& technique : data.techniques) {
            for (size_t i = 0; i < technique->passes.size(); ++i) {
                const std::string base = technique->name + "." + std::to_string(i);
                if (!WriteFile(stages / (base + ".vert"), technique->passes[i].vertexSource) ||
                    !WriteFile(stages / (base + ".frag"), technique->passes[i].fragmentSource)) {
                    std::fprintf(stderr, "%s: cannot write the stages\n", argv[4]);
                    return 1;
                }
            }
        }
    }
    return 0;
}
