// crcname: readable names for param key ids.
//   crcname [--words FILE] [--depth N] KEY[:HINT] ...   one "0xKEY NAME" line per key
//   crcname --table FILE [--words FILE] [--depth N]     the same for "KEY [HINT]" lines of FILE
//   crcname --crc NAME ...                              one "0xKEY NAME" line per name
// A key is named by words of the list (joined with "_", up to N words, 2 by default) when some give
// its CRC-32, else by its hint (or "key") followed by "_" and solved letters.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Crc32.h"
#include "tools/crcname/CrcName.h"

namespace {

constexpr const char* kUsage =
    "usage: crcname [--words FILE] [--depth N] KEY[:HINT] ... | crcname --table FILE [--words FILE] "
    "[--depth N] | crcname --crc NAME ...\n";

// One key to name, and the hint used before solved letters.
struct Request {
    std::uint32_t key = 0;
    std::string hint;
};

std::optional<std::uint32_t> ParseKey(const std::string& text) {
    try {
        std::size_t used = 0;
        // Base 16 with a required full match: "1A2B" and "0x1A2B" are accepted, "12g" stops after
        // two characters and is refused. A value out of range throws and gives no key.
        const unsigned long value = std::stoul(text, &used, 16);
        // Where unsigned long is 64 bits a value above 32 bits would otherwise be truncated by the
        // cast.
        if (used != text.size() || value > 0xFFFFFFFFul) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Request> ParseRequest(const std::string& key, const std::string& hint) {
    const auto value = ParseKey(key);
    if (!value) return std::nullopt;
    return Request{*value, hint};
}

std::string Hex(std::uint32_t key) {
    char text[16];
    // Always eight upper-case digits: 0x1A prints as 0x0000001A, eleven bytes with the terminator.
    std::snprintf(text, sizeof text, "0x%08X", key);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The default word list comes from the CRCNAME_DEFAULT_WORDS macro; --words replaces it.
    std::string wordsPath = CRCNAME_DEFAULT_WORDS;
    std::string tablePath;
    int depth = 2;
    std::vector<Request> requests;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --crc makes every following argument a name to hash, printed straight away, and ends the
        // run with status 0, ignoring any keys and options read before it. As the last argument it
        // stops option parsing instead.
        if (arg == "--crc") {
            if (i + 1 == args.size()) break;
            for (++i; i < args.size(); ++i) std::cout << Hex(gmlib::Crc32(args[i])) << ' ' << args[i] << '\n';
            return 0;
        }
        // An option without a value at the end is parsed as a key, which fails, so a trailing
        // "--depth" gives "not a key" and status 2.
        if ((arg == "--words" || arg == "--depth" || arg == "--table") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (arg == "--words") wordsPath = value;
            if (arg == "--table") tablePath = value;
            // A depth that is not a number gives 0, which the range check below rejects.
            if (arg == "--depth") depth = std::atoi(value.c_str());
            continue;
        }
        // "1A2B:speed" gives key 0x1A2B with hint "speed"; without a colon the hint is empty.
        const auto colon = arg.find(':');
        const auto request =
            ParseRequest(arg.substr(0, colon), colon == std::string::npos ? "" : arg.substr(colon + 1));
        if (!request) {
            std::cerr << "crcname: not a key: " << arg << '\n' << kUsage;
            return 2;
        }
        requests.push_back(*request);
    }
    if (!tablePath.empty()) {
        std::ifstream table(tablePath);
        if (!table) {
            std::cerr << "crcname: " << tablePath << ": cannot read\n";
            return 1;
        }
        std::string line;
        for (int number = 1; std::getline(table, line); ++number) {
            std::istringstream fields(line);
            std::string key, hint;
            // Blank lines and lines whose first field starts with '#' are skipped; only the first
            // two fields are read and the rest are ignored.
            if (!(fields >> key) || key[0] == '#') continue;
            fields >> hint;
            const auto request = ParseRequest(key, hint);
            if (!request) {
                std::cerr << "crcname: " << tablePath << '(' << number << "): not a key: " << key << '\n';
                return 1;
            }
            requests.push_back(*request);
        }
    }
    // Depth must be 1 to 3, the word counts FindWordNames handles.
    if (requests.empty() || depth < 1 || depth > 3) {
        std::cerr << kUsage;
        return 2;
    }

    std::vector<std::string> words;
    std::ifstream wordFile(wordsPath);
    if (!wordFile) {
        std::cerr << "crcname: " << wordsPath << ": cannot read\n";
        return 1;
    }
    for (std::string word; wordFile >> word;) {
        // Words are split on whitespace, and any word starting with '#' is dropped.
        if (word[0] != '#') words.push_back(word);
    }
    std::set<std::uint32_t> keys;
    // Every request's key is gathered first, and duplicates removed, so the word search runs once
    // for all keys.
    for (const auto& request : requests) keys.insert(request.key);
    const auto wordNames = crcname::FindWordNames(words, keys, depth);

    int status = 0;
    for (const auto& request : requests) {
        const auto word = wordNames.find(request.key);
        const std::string name = crcname::NameForKey(
            request.key, request.hint,
            word == wordNames.end() ? std::nullopt : std::optional<std::string>(word->second));
        if (name.empty()) {
            std::cerr << "crcname: no name for " << Hex(request.key) << '\n';
            // A key with no name sets the status to 1, but the remaining keys are still named and
            // printed.
            status = 1;
            continue;
        }
        std::cout << Hex(request.key) << ' ' << name << '\n';
    }
    return status;
}
