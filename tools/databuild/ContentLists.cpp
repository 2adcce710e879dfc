/*
 * Gathers the content folder's manifest and reads lists, each a main file followed by the sorted
 * ".txt" fragments of its folder. ReadManifestLists hands every file to ParseManifest with the
 * same output vector, so entries from earlier files are already in it when later files are parsed.
 * ReadReadsLists parses each file with ParseReads and replaces each "keys" line, in place, by one
 * "key" read per key found in the named list file. Both stop at the first error and keep whatever
 * was appended before it.
 */
#include "tools/databuild/ContentLists.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/win32/WholeFile.h"
#include "tools/databuild/Validate.h"

namespace databuild {

namespace {

namespace fs = std::filesystem;

// The main list and then its fragments, relative to `contentDir`.
std::vector<std::string> ListFiles(const fs::path& contentDir, const std::string& main,
                                   const std::string& folder) {
    // The main file always comes first, even when it is missing; the read that follows then
    // reports it.
    std::vector<std::string> files{main};
    std::vector<std::string> fragments;
    // With the error-code overload, a missing fragment folder simply yields no fragments instead
    // of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(contentDir / folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            fragments.push_back(folder + "/" + entry.path().filename().string());
    }
    // Sorting makes the order follow the file names, not the order the directory happens to list
    // them in; "reads.d/a.txt" comes before "reads.d/b.txt".
    std::sort(fragments.begin(), fragments.end());
    files.insert(files.end(), fragments.begin(), fragments.end());
    return files;
}

// Exactly "0x" and eight hex digits, either case: "0x01611C7F" passes, while "0X01611C7F" and the
// nine-character "0x1611C7F" fail.
bool IsKey(const std::string& word) {
    return word.size() == 10 && word.rfind("0x", 0) == 0 &&
           word.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

// The reads of a "keys NAME LIST" line: one "key NAME 0xKEY" per key of LIST.
std::string ExpandKeyList(const fs::path& contentDir, const std::string& file, const ManifestLine& line,
                          std::vector<ManifestLine>& out) {
    const std::string& list = line.words[2];
    // Any name containing ".." is refused, even in the middle of a file name, and so is any
    // absolute path, so the list file cannot lie outside the content folder.
    if (list.find("..") != std::string::npos || fs::path(list).is_absolute())
        return gmlib::HostFileErrorLine(file, line.line,
                                        "the key list is not below the content folder: " + list);
    std::string text;
    if (const int read = platform::ReadWholeFile(contentDir / list, text); read != 0)
        return gmlib::HostFileErrorLine(file, line.line, platform::DescribeReadError(list, read));
    std::istringstream lines(text);
    // Every row is counted, blank and comment rows too, so an error names the row as it appears in
    // the list file.
    int number = 0;
    for (std::string row; std::getline(lines, row);) {
        ++number;
        std::istringstream words(row);
        std::string word;
        // A blank row, or one whose first word starts with "#", is skipped.
        if (!(words >> word) || word[0] == '#') continue;
        // Words before the first key-shaped word are passed over; a row with none is an error
        // naming the list file and that row.
        while (!IsKey(word)) {
            if (!(words >> word)) return gmlib::HostFileErrorLine(list, number, "no key on the line");
        }
        // Each expanded read takes the "keys" line's number and NAME, and the key word exactly as
        // written, letter case included.
        out.push_back(ManifestLine{line.line, {"key", line.words[1], word}});
    }
    return {};
}

}  // namespace

std::string ReadManifestLists(const std::string& contentDir, std::vector<Entry>& out) {
    // Passing the shared output vector lets ParseManifest find an archive and name pair that
    // repeats across the main file and its fragments.
    for (const std::string& file : ListFiles(contentDir, "manifest.txt", "manifest.d")) {
        std::string text;
        if (const int read = platform::ReadWholeFile(fs::path(contentDir) / file, text); read != 0)
            return platform::DescribeReadError(fs::path(contentDir) / file, read);
        const std::string error = ParseManifest(text, file, out);
        if (!error.empty()) return error;
    }
    return {};
}

std::string ReadReadsLists(const std::string& contentDir, std::vector<ManifestLine>& out) {
    for (const std::string& file : ListFiles(contentDir, "reads.txt", "reads.d")) {
        std::string text;
        if (const int read = platform::ReadWholeFile(fs::path(contentDir) / file, text); read != 0)
            return platform::DescribeReadError(fs::path(contentDir) / file, read);
        std::vector<ManifestLine> lines;
        std::string error = ParseReads(text, file, lines);
        if (!error.empty()) return error;
        // Lines other than "keys" are copied through, so the expanded reads stay in the place of
        // their "keys" line.
        for (const ManifestLine& line : lines) {
            if (line.words[0] != "keys") {
                out.push_back(line);
                continue;
            }
            error = ExpandKeyList(contentDir, file, line, out);
            if (!error.empty()) return error;
        }
    }
    return {};
}

}  // namespace databuild
