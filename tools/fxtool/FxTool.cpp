#include "tools/fxtool/FxTool.h"

#include <charconv>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "platform/d3d9/Program.h"
#include "platform/d3dx9/EffectData.h"
#include "platform/win32/WholeFile.h"

namespace fxtool {

namespace {

namespace fs = std::filesystem;

bool ReadFile(const fs::path& path, std::string* text) {
    return platform::ReadWholeFile(path, *text) == 0;
}

class FolderIncludes : public d3dx9::fx::IncludeReader {
public:
    explicit FolderIncludes(fs::path folder) : folder(std::move(folder)) {}
    bool Read(const std::string& name, std::string* text) override {
        const fs::path relative = fs::path(name).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") return false;
        return ReadFile(folder / relative, text);
    }

private:
    fs::path folder;
};

}  // namespace

std::string ExpandIncludes(const std::string& source, const fs::path& folder, std::string* out) {
    FolderIncludes includes(folder);
    std::string error;
    if (!d3dx9::fx::ExpandIncludes(source, &includes, out, &error)) return error + "\n";
    return "";
}

std::string Compile(const std::string& source, const fs::path& folder, std::string* compiled,
                    std::vector<Stage>* stages) {
    std::string error = ExpandIncludes(source, folder, compiled);
    if (!error.empty()) return error;
    // The game defines these for every effect it makes.
    const std::vector<d3dx9::fx::Macro> macros = {{"VS_VERSION", "vs_2_0"}, {"PS_VERSION", "ps_2_0"}};
    d3dx9::fx::EffectData data;
    // Parsed with its includes, so that an error names the line of the file it is in.
    FolderIncludes includes(folder);
    if (!d3dx9::fx::ParseEffect(source, macros, &includes, nullptr, &data)) {
        for (const std::string& line : data.errors) error += line + "\n";
        return error;
    }
    stages->clear();
    for (const auto& technique : data.techniques) {
        for (size_t i = 0; i < technique->passes.size(); ++i) {
            const d3dx9::fx::Pass& pass = technique->passes[i];
            const std::string base = technique->name + "." + std::to_string(i);
            Stage vertex{base + ".vert", {}}, fragment{base + ".frag", {}};
            d3d9::ComposeProgramStages({pass.vertexSource, pass.fragmentSource, false}, &vertex.text,
                                       &fragment.text);
            stages->push_back(std::move(vertex));
            stages->push_back(std::move(fragment));
        }
    }
    return "";
}

std::string ErrorLines(const std::string& errors, const fs::path& file) {
    // Each error is "ORIGIN(LINE): MESSAGE"; the source itself is the origin "memory".
    std::string lines;
    for (const std::string& error : SplitString(errors, '\n')) {
        if (error.empty()) continue;
        const std::size_t close = error.find("): ");
        const std::size_t open = close == std::string::npos ? close : error.rfind('(', close);
        int line = 0;
        if (open != std::string::npos) {
            const auto [stop, fault] = std::from_chars(error.data() + open + 1, error.data() + close, line);
            if (fault != std::errc() || stop != error.data() + close) line = 0;
        }
        if (line <= 0) {
            lines += gmlib::HostFileErrorLine(file.string(), 0, error) + "\n";
            continue;
        }
        const std::string origin = error.substr(0, open);
        const fs::path at = origin == "memory" ? file : file.parent_path() / origin;
        lines += gmlib::HostFileErrorLine(at.string(), line, error.substr(close + 3)) + "\n";
    }
    return lines;
}

}  // namespace fxtool
