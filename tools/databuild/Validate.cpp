/*
 * Checks the built archives against the list of what the game reads. Validate first builds a
 * GameData loader stack over the archives in kArchives, then handles each read in list order. File
 * and text reads fetch raw bytes; param and key reads go through LoadParam, which keeps every
 * parsed script, or its failure, in a map by name. After the reads, each manifest entry with the
 * recipe param is loaded through that same map. All problems collect in one vector in that order,
 * and an archive that fails to open is a problem rather than a stop.
 */
#include "tools/databuild/Validate.h"

#include <filesystem>
#include <map>
#include <memory>

#include "framework/ArchiveLoader.h"
#include "framework/DataFileError.h"
#include "framework/Param.h"
#include "framework/VirtualFileLoader.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"
#include "tools/databuild/KeyList.h"

namespace databuild {

namespace {

// The game's loader stack: every archive under "resource", the last mounted asked first.
class GameData : public gmlib::CVirtualFileLoader {
public:
    // Archives mount in kArchives order, all under "resource". One that does not open is noted
    // with the loader's error text, or "missing" when the loader gives none. The remaining
    // archives still mount.
    GameData(const std::string& dir, std::vector<std::string>& problems) {
        for (const auto& archive : kArchives) {
            const auto path = std::filesystem::absolute(std::filesystem::path(dir) / (archive + ".arc"));
            std::wstring error;
            std::shared_ptr<common::IFileLoader> loader(
                gmlib::CArchiveLoader::Open(platform::FromHostPath(path.string()), false, &error));
            if (!loader)
                problems.push_back(archive +
                                   ".arc: " + (error.empty() ? "missing" : platform::WideToUtf8(error)));
            if (loader) Mount(loader, L"resource");
        }
    }

    // The UTF-8 name is widened for the loader, and a zero result from Load counts as found.
    bool Read(const std::string& name, std::vector<std::uint8_t>& out) {
        return Load(out, platform::Utf8ToWide(name), 0, 0) == 0;
    }
};

// The loaded param script of `name`, or null after noting why.
std::shared_ptr<gmlib::CParam> LoadParam(GameData& data, const std::string& name,
                                         std::map<std::string, std::shared_ptr<gmlib::CParam>>& cache,
                                         std::vector<std::string>& problems) {
    // A null result is cached as well. A script that is missing or broken is therefore reported
    // once, however many reads and manifest entries name it.
    const auto cached = cache.find(name);
    if (cached != cache.end()) return cached->second;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<gmlib::CParam> param;
    if (!data.Read(name, bytes)) {
        problems.push_back(gmlib::HostFileErrorLine(name, 0, "missing"));
    } else {
        std::string error;
        param = LoadParamScript(std::string(bytes.begin(), bytes.end()), name, error);
        if (!param) problems.push_back(error);
    }
    cache[name] = param;
    return param;
}

// A key counts as present when it holds a single value or a non-empty int, float or string array.
// A key whose only value is an empty array counts as absent.
bool HasKey(const gmlib::IParam& param, std::uint32_t key) {
    return param.GetValue(key) || !param.GetIntArray(key).empty() || !param.GetFloatArray(key).empty() ||
           !param.GetStringArray(key).empty();
}

}  // namespace

// An empty where.file means the fault is in the script itself, so the caller's UTF-8 name is
// narrowed and used. Otherwise the include's own name is kept. On success the error string is
// emptied.
std::shared_ptr<gmlib::CParam> LoadParamScript(const std::string& bytes, const std::string& file,
                                               std::string& error) {
    gmlib::ParamError where;
    std::shared_ptr<gmlib::CParam> param(
        gmlib::CParam::LoadFile(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr, &where));
    error = param ? ""
                  : gmlib::FileErrorLine(where.file.empty() ? gmlib::NarrowFromUtf8(file) : where.file,
                                         where.line, "", where.message);
    return param;
}

// The counts in want include the kind word. For example, "file a.txt b.txt" has three words
// against want 2, which gives "file takes 1 words". The first bad line ends the parse.
std::string ParseReads(const std::string& text, const std::string& file, std::vector<ManifestLine>& out) {
    const std::string error = ParseLines(text, file, 1, out);
    if (!error.empty()) return error;
    for (const auto& l : out) {
        const auto fail = [&](const std::string& detail) {
            return gmlib::HostFileErrorLine(file, l.line, detail);
        };
        const std::string& kind = l.words[0];
        const std::size_t want = kind == "file" || kind == "param"                   ? 2
                                 : kind == "text" || kind == "key" || kind == "keys" ? 3
                                                                                     : 0;
        if (want == 0) return fail("unknown read " + kind);
        if (l.words.size() != want) return fail(kind + " takes " + std::to_string(want - 1) + " words");
        // This format check is what lets Validate call stoul on the key without it throwing.
        if (kind == "key" && !IsKeyWord(l.words[2]))
            return fail("a key is written 0x and eight hex digits: " + l.words[2]);
    }
    return {};
}

std::vector<std::string> Validate(const std::string& gameDir, const std::vector<ManifestLine>& reads,
                                  const std::vector<Entry>& manifest) {
    std::vector<std::string> problems;
    GameData data(gameDir, problems);
    std::map<std::string, std::shared_ptr<gmlib::CParam>> params;
    for (const auto& l : reads) {
        const std::string& kind = l.words[0];
        const std::string& name = l.words[1];
        std::vector<std::uint8_t> bytes;
        if (kind == "file") {
            if (!data.Read(name, bytes)) problems.push_back(gmlib::HostFileErrorLine(name, 0, "missing"));
        } else if (kind == "text") {
            if (!data.Read(name, bytes)) {
                problems.push_back(gmlib::HostFileErrorLine(name, 0, "missing"));
            } else if (const std::string held(bytes.begin(), bytes.end()); held != l.words[2]) {
                problems.push_back(gmlib::FileErrorLine(
                    gmlib::NarrowFromUtf8(name), 0, "",
                    "holds \"" + held + "\", not \"" + gmlib::NarrowFromUtf8(l.words[2]) + "\""));
            }
        } else if (kind == "param") {
            LoadParam(data, name, params, problems);
        } else if (kind == "key") {
            const auto param = LoadParam(data, name, params, problems);
            // With base 16, stoul accepts the "0x" prefix that ParseReads required.
            const auto key = static_cast<std::uint32_t>(std::stoul(l.words[2], nullptr, 16));
            // A null param has already been reported by LoadParam, so no key problem is added on
            // top of it.
            if (param && !HasKey(*param, key))
                problems.push_back(gmlib::HostFileErrorLine(name, 0, "no value of key " + l.words[2]));
        }
    }
    // Scripts that a read already loaded come from the cache and are not reported a second time.
    for (const auto& e : manifest) {
        if (e.kind == "param") LoadParam(data, e.name, params, problems);
    }
    return problems;
}

}  // namespace databuild
