#include "tools/databuild/DataBuild.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "framework/Crc32.h"
#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/WholeFile.h"
#include "tools/arctool/ArcTool.h"
#include "tools/databuild/ContentLists.h"
#include "tools/databuild/Manifest.h"
#include "tools/databuild/Validate.h"
#include "tools/fxtool/FxTool.h"
#include "tools/fxtool/StageCheck.h"
#include "tools/texgen/TexGen.h"
#include "tools/wavgen/WavGen.h"
#include "tools/xatool/XaTool.h"
#include "tools/xgen/XGen.h"

namespace databuild {

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Hex(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

std::string WithoutTrailingNewlines(const std::string& text) {
    return text.substr(0, text.find_last_not_of('\n') + 1);
}

// The error of an entry, naming its manifest line.
std::string Failure(const Entry& e, const std::string& detail) {
    return gmlib::HostFileErrorLine(e.file, e.line, e.name + ": " + detail);
}

// Effects compiled and not yet written: the GLSL stages of all of them are checked at once, so
// that the validator's runs share the processors, before any is written.
struct CompiledEffects {
    struct Effect {
        const Entry* entry;
        fs::path target;
        std::string compiled;
    };
    std::vector<Effect> effects;
    std::vector<fxtool::StageSet> stages;  // one set for each effect
};

// Checks the stages of `effects` and writes those that pass; the first failing one in manifest
// order is the error, with its manifest line.
std::string CheckAndWrite(const CompiledEffects& effects) {
    const std::vector<std::string> invalid = fxtool::CheckStageSets(effects.stages, fxtool::FindValidator());
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        const auto& [e, target, compiled] = effects.effects[i];
        if (!invalid[i].empty()) return Failure(*e, e->source + ": " + WithoutTrailingNewlines(invalid[i]));
        if (!WriteFile(target, compiled)) return Failure(*e, "cannot write " + target.string());
    }
    return {};
}

// Makes one entry's file at `target` (an effect is compiled into `effects`, written later);
// `scratch` is a folder of its own for work files. Returns an empty string or the error (without
// the place).
std::string Make(const Entry& e, const std::string& sourceBytes, const fs::path& content,
                 const fs::path& target, const fs::path& scratch, CompiledEffects* effects) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (e.kind == "param") {
        // A script the game could not load is not packed.
        std::string error;
        if (!LoadParamScript(sourceBytes, e.source, error)) return error;
    }
    if (e.kind == "copy" || e.kind == "param") {
        return WriteFile(target, sourceBytes) ? "" : "cannot write " + target.string();
    }
    if (e.kind == "text") {
        // A character that Shift-JIS cannot hold would come back as "?".
        const std::wstring wide = platform::Utf8ToWide(sourceBytes);
        std::string narrow;
        std::wstring back;
        if (gmlib::ToNarrow(wide.c_str(), narrow) != 0 || gmlib::ToWide(narrow.c_str(), back) != 0 ||
            back != wide)
            return e.source + ": a character has no Shift-JIS form";
        return WriteFile(target, narrow) ? "" : "cannot write " + target.string();
    }
    if (e.kind == "png") {
        texgen::Image image;
        int w = 0, h = 0;
        if (e.args.size() < 2) return "png takes W H first";
        if (const std::string bad = texgen::ParseSize(e.args[0], e.args[1], w, h); !bad.empty())
            return "png: " + bad;
        // Pictures that the commands draw in come from the content folder (checked in Build).
        std::map<std::string, texgen::Image> pictures;
        const texgen::ImageSource images = [&](const std::string& name) -> const texgen::Image* {
            auto it = pictures.find(name);
            if (it == pictures.end()) {
                texgen::Image picture;
                if (!texgen::ReadPng((content / name).string(), picture)) return nullptr;
                it = pictures.emplace(name, std::move(picture)).first;
            }
            return &it->second;
        };
        const std::string error =
            texgen::Draw(w, h, texgen::SplitCommands({e.args.begin() + 2, e.args.end()}), image, images);
        if (!error.empty()) return "png: " + error;
        return texgen::WritePng(image, target.string()) ? "" : "cannot write " + target.string();
    }
    if (e.kind == "wav") {
        wavgen::Sound sound;
        const std::string error = wavgen::Generate(e.args, sound);
        if (!error.empty()) return "wav: " + error;
        return wavgen::WriteWav(sound, target.string()) ? "" : "cannot write " + target.string();
    }
    if (e.kind == "x") {
        std::string text;
        const std::string error = xgen::Generate(sourceBytes, text);
        if (!error.empty()) return e.source + ": " + error;
        return WriteFile(target, text) ? "" : "cannot write " + target.string();
    }
    if (e.kind == "fxc") {
        // The source comes with its includes already expanded (see Build).
        std::string compiled;
        std::vector<fxtool::Stage> stages;
        const std::string error = fxtool::Compile(sourceBytes, scratch, &compiled, &stages);
        if (!error.empty()) return e.source + ": " + WithoutTrailingNewlines(error);
        // The GLSL is checked with the other effects' (CheckAndWrite) where the reference compiler
        // is installed.
        effects->effects.push_back({&e, target, std::move(compiled)});
        effects->stages.push_back({std::move(stages), scratch});
        return "";
    }
    if (e.kind == "xa") {
        // The source is a .x file, or a model description that xgen turns into one first.
        std::string x = sourceBytes;
        if (!e.source.ends_with(".x")) {
            const std::string error = xgen::Generate(sourceBytes, x);
            if (!error.empty()) return e.source + ": " + error;
        }
        dxlib::AnimationImage image;
        std::string error;
        if (!xatool::PackFromX(reinterpret_cast<const std::uint8_t*>(x.data()), x.size(), &image, &error))
            return e.source + ": " + error;
        const std::vector<std::uint8_t> bytes = image.Write();
        return WriteFile(target, std::string(bytes.begin(), bytes.end())) ? ""
                                                                          : "cannot write " + target.string();
    }
    return e.kind + ": this step is not connected to the build yet";
}

std::map<std::string, std::string> ReadStamps(const fs::path& path) {
    std::map<std::string, std::string> stamps;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) stamps[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return stamps;
}

}  // namespace

std::string Build(const Options& options, std::ostream& log) {
    const fs::path content(options.contentDir), out(options.outDir), stage(options.stageDir);
    std::vector<Entry> entries;
    std::string error = ReadManifestLists(options.contentDir, entries);
    if (!error.empty()) return error;

    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return out.string() + ": " + ec.message();
    for (const std::string& archive : kArchives) {
        const fs::path root = stage / archive;
        const fs::path stampPath = stage / (archive + ".stamps");
        const auto oldStamps = ReadStamps(stampPath);
        std::map<std::string, std::string> stamps;
        int made = 0, files = 0;
        bool changed = false;
        CompiledEffects effects;
        for (const Entry& e : entries) {
            if (e.archive != archive) continue;
            ++files;
            const auto fail = [&](const std::string& detail) { return Failure(e, detail); };
            std::string sourceBytes;
            if (const int read =
                    e.source.empty() ? 0 : platform::ReadWholeFile(content / e.source, sourceBytes))
                return fail(platform::DescribeReadError(e.source, read));
            if (e.kind == "png") {
                // Stamped with the pictures it draws in, so that a new rendering makes it again.
                for (const std::string& name :
                     texgen::ImageNames(texgen::SplitCommands({e.args.begin() + 2, e.args.end()}))) {
                    std::string picture;
                    if (const int read = platform::ReadWholeFile(content / name, picture))
                        return fail(platform::DescribeReadError(name, read));
                    sourceBytes += picture;
                }
            }
            if (e.kind == "fxc") {
                // Stamped with its includes, so that a changed include makes it again.
                std::string expanded;
                error = fxtool::ExpandIncludes(sourceBytes, (content / e.source).parent_path(), &expanded);
                if (!error.empty()) return fail(e.source + ": " + error.substr(0, error.size() - 1));
                sourceBytes = std::move(expanded);
            }
            std::string recipe = e.kind;
            for (const auto& a : e.args) recipe += '\x1f' + a;
            const std::string stamp = Hex(gmlib::Crc32(recipe)) + Hex(gmlib::Crc32(sourceBytes)) +
                                      Hex(gmlib::Crc32(options.toolStamp)) +
                                      Hex(static_cast<std::uint32_t>(sourceBytes.size()));
            const fs::path target = root / "resource" / e.name;
            stamps[e.name] = stamp;
            const auto old = oldStamps.find(e.name);
            if (old != oldStamps.end() && old->second == stamp && fs::is_regular_file(target, ec)) continue;
            error = Make(e, sourceBytes, content, target, stage / "work" / archive / e.name, &effects);
            if (!error.empty()) return fail(error);
            ++made;
            changed = true;
        }
        error = CheckAndWrite(effects);
        if (!error.empty()) return error;
        // Files the manifest no longer names leave the archive.
        std::vector<fs::path> stale;
        for (fs::recursive_directory_iterator it(root / "resource", ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file() &&
                !stamps.count(fs::relative(it->path(), root / "resource").generic_string()))
                stale.push_back(it->path());
        }
        ec.clear();
        for (const auto& path : stale) fs::remove(path, ec);
        changed = changed || !stale.empty() || oldStamps.size() != stamps.size();

        const fs::path arc = out / (archive + ".arc");
        if (changed || !fs::is_regular_file(arc, ec)) {
            fs::create_directories(root, ec);
            std::ostringstream arcOut, arcErr;
            if (arctool::Run({"pack", arc.string(), root.string()}, arcOut, arcErr) != 0) return arcErr.str();
            log << "databuild: " << archive << ".arc: " << files << " files, " << made << " made\n";
        }
        std::ofstream stampFile(stampPath, std::ios::trunc);
        for (const auto& [name, stamp] : stamps) stampFile << stamp << '\t' << name << '\n';
        if (!stampFile) return stampPath.string() + ": cannot write";
    }
    return {};
}

}  // namespace databuild
