/*
 * Parses line-based lists and turns manifest lines into checked entries. ParseLines joins lines
 * ending in a backslash, splits them into words and skips comments. It then expands numeric
 * "{A..B}" ranges in one chosen word into one line per combination, putting the chosen values in
 * for "$1", "$2" and so on in the other words. ParseManifest expands the NAME word and checks each
 * resulting line as an entry: a known archive, a name unique within its archive, and a recipe with
 * the right sources. Names, sources and pictures must be plain relative paths below the content
 * folder.
 */
#include "tools/databuild/Manifest.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "framework/DataFileError.h"
#include "game/services/GameArchives.h"
#include "tools/texgen/TexGen.h"

namespace databuild {

// The archive names in the same order as the game's list.
const std::vector<std::string> kArchives(game::kArchiveNames.begin(), game::kArchiveNames.end());

namespace {

// The most lines one manifest line may stand for, and also the most values one range may have.
constexpr std::size_t kMaxExpansion = 10000;

struct Range {
    // Offsets of the '{' and one past the '}', used to cut the word around the range.
    std::size_t begin = 0, end = 0;  // of the "{A..B}" text in the word
    std::vector<std::string> values;
};

// The brace parts of `word`; an error text when one is malformed.
std::string FindRanges(const std::string& word, std::vector<Range>& ranges) {
    // Each '{' opens a range whose first ".." and first '}' after it must come in that order;
    // "{1..3}" passes, while "{1}" and "{1}..2" fail.
    for (std::size_t at = word.find('{'); at != std::string::npos; at = word.find('{', at + 1)) {
        const std::size_t close = word.find('}', at);
        const std::size_t dots = word.find("..", at);
        if (close == std::string::npos || dots == std::string::npos || dots > close)
            return "a brace part is written {A..B}: " + word;
        const std::string a = word.substr(at + 1, dots - at - 1), b = word.substr(dots + 2, close - dots - 2);
        const auto digits = [](const std::string& s) {
            // At most six digits, so stoi cannot overflow; the codes 0x30 to 0x39 are the ASCII
            // digits.
            return !s.empty() && s.size() <= 6 &&
                   std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x30 && c <= 0x39; });
        };
        if (!digits(a) || !digits(b) || std::stoi(a) > std::stoi(b))
            return "a brace part is written {A..B} with A <= B: " + word;
        // "{0..9999}" has 10000 values and passes; "{0..10000}" has one more and fails.
        if (std::stoi(b) - std::stoi(a) >= static_cast<int>(kMaxExpansion))
            return "a line stands for more than 10000 files: " + word;
        Range range{at, close + 1, {}};
        for (int v = std::stoi(a); v <= std::stoi(b); ++v) {
            std::string text = std::to_string(v);
            // Values are padded with zeros to the width of A: "{01..12}" gives 01 to 09, then 10
            // to 12, while "{1..10}" gives unpadded values.
            if (text.size() < a.size()) text.insert(0, a.size() - text.size(), '0');
            range.values.push_back(text);
        }
        ranges.push_back(range);
    }
    // The check runs after each multiply, and each range has at most 10000 values, so the product
    // stays within 10^8 and cannot overflow.
    std::size_t combinations = 1;
    for (const auto& r : ranges) {
        combinations *= r.values.size();
        if (combinations > kMaxExpansion) return "a line stands for more than 10000 files: " + word;
    }
    return {};
}

std::string Substitute(std::string word, const std::vector<std::string>& values) {
    // Going from the highest number down replaces "$12" before "$1" could match its first two
    // characters; with values "07" and "3", "a$2b$1" becomes "a3b07".
    for (std::size_t i = values.size(); i-- > 0;) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "$" + std::to_string(...).
        std::string var(1, '$');
        var += std::to_string(i + 1);
        for (std::size_t at = word.find(var); at != std::string::npos;
             at = word.find(var, at + values[i].size()))
            word.replace(at, var.size(), values[i]);
    }
    return word;
}

// Refuses an empty name, a leading or trailing '/', '\\', ':', "//", any "." or ".." folder, and
// any byte outside the printable ASCII range 0x21 to 0x7E, spaces included; "fx/a.fx" passes,
// while "a/./b" and "../x" fail.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find("//") != std::string::npos)
        return false;
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part == "." || part == "..") return false;
    }
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

std::string ParseLines(const std::string& text, const std::string& file, std::size_t expandWord,
                       std::vector<ManifestLine>& out) {
    std::istringstream lines(text);
    std::string line, joined;
    int number = 0, start = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // `start` is the first physical line of a joined line; errors and each ManifestLine carry
        // that number.
        if (joined.empty()) start = number;
        const bool goesOn = !line.empty() && line.back() == '\\';
        // The backslash becomes a space, so a word cannot run across two lines: "a\\" followed by
        // "b" gives the words "a" and "b".
        joined += goesOn ? line.substr(0, line.size() - 1) + " " : line;
        if (goesOn) continue;
        std::istringstream in(joined);
        joined.clear();
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // Only a line whose first word starts with '#' is a comment; a '#' later on is an ordinary
        // word.
        if (words.empty() || words[0][0] == '#') continue;
        // The line must reach the word to be expanded; for the manifest that is the NAME, the
        // second word.
        if (words.size() <= expandWord) return gmlib::HostFileErrorLine(file, start, "too few words");

        std::vector<Range> ranges;
        const std::string error = FindRanges(words[expandWord], ranges);
        if (!error.empty()) return gmlib::HostFileErrorLine(file, start, error);
        // Every combination of the ranges' values, the first range varying slowest.
        std::vector<std::size_t> pick(ranges.size(), 0);
        for (;;) {
            std::vector<std::string> values;
            std::string name;
            std::size_t from = 0;
            for (std::size_t r = 0; r < ranges.size(); ++r) {
                values.push_back(ranges[r].values[pick[r]]);
                // Text between ranges is copied and each range's text is replaced by its current
                // value.
                name += words[expandWord].substr(from, ranges[r].begin - from) + values.back();
                from = ranges[r].end;
            }
            name += words[expandWord].substr(from);
            ManifestLine expanded{start, {}};
            for (std::size_t w = 0; w < words.size(); ++w)
                expanded.words.push_back(w == expandWord ? name : Substitute(words[w], values));
            out.push_back(std::move(expanded));
            // The last range steps first, and a range that wraps to zero carries into the one
            // before it; "p{1..2}_{01..02}" gives p1_01, p1_02, p2_01, p2_02. With no ranges, r
            // starts at zero and exactly one line is produced.
            std::size_t r = ranges.size();
            while (r > 0 && ++pick[r - 1] == ranges[r - 1].values.size()) pick[--r] = 0;
            if (r == 0) break;
        }
    }
    // A backslash on the last line leaves text that was never parsed, so it is an error.
    if (!joined.empty()) return gmlib::HostFileErrorLine(file, start, "the last line goes on past the end");
    return {};
}

std::string ParseManifest(const std::string& text, const std::string& file, std::vector<Entry>& out) {
    std::vector<ManifestLine> lines;
    std::string error = ParseLines(text, file, 1, lines);
    if (!error.empty()) return error;
    std::set<std::pair<std::string, std::string>> seen;
    // Entries from earlier files seed the duplicate check, so a name repeated across fragments is
    // caught.
    for (const Entry& earlier : out) seen.insert({earlier.archive, earlier.name});
    for (const auto& l : lines) {
        const auto fail = [&](const std::string& detail) {
            return gmlib::HostFileErrorLine(file, l.line, detail);
        };
        if (l.words.size() < 3) return fail("an entry is ARCHIVE NAME RECIPE...");
        Entry e;
        e.file = file;
        e.line = l.line;
        e.archive = l.words[0];
        e.name = l.words[1];
        e.kind = l.words[2];
        e.args.assign(l.words.begin() + 3, l.words.end());
        if (std::find(kArchives.begin(), kArchives.end(), e.archive) == kArchives.end())
            return fail("no archive " + e.archive);
        if (!IsSafeName(e.name)) return fail("not a relative name with \"/\" between folders: " + e.name);
        if (!seen.insert({e.archive, e.name}).second) return fail(e.name + " is in " + e.archive + " twice");
        // Copy, param and text take an optional source that defaults to "resource/NAME"; x, fxc
        // and xa need exactly one source.
        if (e.kind == "copy" || e.kind == "param" || e.kind == "text") {
            if (e.args.size() > 1) return fail(e.kind + " takes at most one source");
            e.source = e.args.empty() ? "resource/" + e.name : e.args[0];
        } else if (e.kind == "x" || e.kind == "fxc" || e.kind == "xa") {
            if (e.args.size() != 1) return fail(e.kind + " takes one source");
            e.source = e.args[0];
        } else if (e.kind == "png") {
            // A png has no source; its first two arguments are W and H, and only the pictures its
            // commands draw in are checked.
            if (e.args.size() < 2) return fail("png takes W H and commands");
            for (const std::string& name :
                 texgen::ImageNames(texgen::SplitCommands({e.args.begin() + 2, e.args.end()})))
                if (!IsSafeName(name)) return fail("not a picture below the content folder: " + name);
        } else if (e.kind == "wav") {
            if (e.args.empty()) return fail("wav takes a command");
        } else {
            return fail("unknown recipe " + e.kind);
        }
        // Runs after the recipe checks, so a defaulted source is checked too; png and wav leave
        // the source empty and skip this.
        if (!e.source.empty() && !IsSafeName(e.source))
            return fail("not a source below the content folder: " + e.source);
        out.push_back(std::move(e));
    }
    return {};
}

}  // namespace databuild
