/*
 * Reads the lists in the "keys" folder that give a name and a free text to each key, and checks
 * them. ReadKeyLists collects the folder's ".txt" files in name order and has ParseKeyList append
 * one KeyName per key line. CheckKeys then compares the names with one another and with the "key"
 * reads from the reads lists. Problems come back as one "FILE(LINE)" text each.
 */
#include "tools/databuild/KeyList.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "framework/Crc32.h"
#include "platform/win32/WholeFile.h"

namespace databuild {

namespace fs = std::filesystem;

// The same test as the reads expansion uses: "0x" and eight hex digits in either case.
bool IsKeyWord(const std::string& word) {
    return word.size() == 10 && word.rfind("0x", 0) == 0 &&
           word.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

std::string ParseKeyList(const std::string& text, const std::string& file, std::vector<KeyName>& out) {
    std::istringstream lines(text);
    std::string line;
    // Numbering starts at one and counts every line, blank and comment lines included.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        if (!IsKeyWord(key))
            return gmlib::HostFileErrorLine(file, number, "a key is written 0x and eight hex digits: " + key);
        // stoul with base 16 accepts the "0x" prefix, and eight hex digits always fit in 32 bits.
        KeyName entry{file, number, static_cast<std::uint32_t>(std::stoul(key, nullptr, 16)), {}, {}};
        if (!(words >> entry.name)) return gmlib::HostFileErrorLine(file, number, "a key without a name");
        // The text is the rest of the line after the name, with the spaces before it skipped; it
        // is empty when the line ends at the name.
        std::getline(words >> std::ws, entry.text);
        // A CRLF file leaves a carriage return at the end of the text; the name cannot carry it,
        // because >> stops at whitespace.
        if (!entry.text.empty() && entry.text.back() == '\r') entry.text.pop_back();
        out.push_back(std::move(entry));
    }
    return {};
}

std::string ReadKeyLists(const std::string& contentDir, std::vector<KeyName>& out) {
    const fs::path folder = fs::path(contentDir) / "keys";
    std::vector<fs::path> files;
    std::error_code error;
    // A missing or unreadable folder ends the loop at once and is then reported as holding no
    // lists.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
    }
    if (files.empty()) return folder.string() + ": no key lists (*.txt)";
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::string text;
        if (const int error = platform::ReadWholeFile(path, text); error != 0)
            return platform::DescribeReadError(path, error);
        // Only the file name is kept, so errors and KeyName::file read "motions.txt" rather than
        // the full path.
        std::string problem = ParseKeyList(text, path.filename().string(), out);
        if (!problem.empty()) return problem;
    }
    return {};
}

std::vector<std::string> CheckKeys(const std::vector<KeyName>& names,
                                   const std::vector<ManifestLine>& reads) {
    std::vector<std::string> problems;
    // Holds the first KeyName seen for each key; the pointers point into `names`.
    std::map<std::uint32_t, const KeyName*> byKey;
    std::set<std::pair<std::string, std::uint32_t>> perFile;
    for (const KeyName& n : names) {
        const auto note = [&](const std::string& detail) {
            problems.push_back(gmlib::HostFileErrorLine(n.file, n.line, detail));
        };
        if (gmlib::Crc32(n.name) != n.key) note("the CRC-32 of " + n.name + " is not its key");
        // A key written twice in one file is reported on each repeat, whatever names it carries.
        if (!perFile.insert({n.file, n.key}).second) note(n.name + " is in its file twice");
        const auto [it, added] = byKey.emplace(n.key, &n);
        // The same key may appear in two files under the same name; a different name is reported,
        // and inside one file such a line gets this report as well as the one above.
        if (!added && it->second->name != n.name)
            note(n.name + " names the key of " + it->second->name + " (" + it->second->file + ")");
    }
    std::set<std::string> unnamed;
    for (const ManifestLine& r : reads) {
        // Only "key" reads ask for a key; the third word is parsed as hex.
        if (r.words[0] != "key") continue;
        const auto key = static_cast<std::uint32_t>(std::stoul(r.words[2], nullptr, 16));
        if (!byKey.count(key) && unnamed.insert(r.words[2]).second)
            problems.push_back(
                gmlib::HostFileErrorLine(r.words[1], 0, "key " + r.words[2] + " is named in no key list"));
    }
    return problems;
}

}  // namespace databuild
