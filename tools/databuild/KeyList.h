// The names of the param keys the code fixes: content/keys/*.txt, one file per topic (motions.txt,
// framework.txt, stages.txt, later one per character, such as player03.txt), all found by one glob
// so that adding a file needs no shared list. One key a line:
//   0xKEY NAME TEXT...
// KEY is the CRC-32 of NAME, written 0x and eight hex digits; TEXT is free, and a topic may give it
// a form of its own (motions.txt starts it with the motion index). "#" at the start of a line makes
// a comment; blank lines are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/Manifest.h"

namespace databuild {

struct KeyName {
    std::string file;  // its file's name, such as "motions.txt"
    int line = 0;
    std::uint32_t key = 0;
    std::string name;
    std::string text;  // the rest of the line, from its first word
};

// True for "0x" and eight hex digits.
bool IsKeyWord(const std::string& word);

// Reads one list; an error names "FILE(LINE)".
std::string ParseKeyList(const std::string& text, const std::string& file, std::vector<KeyName>& out);

// Every list of `contentDir`/keys (the *.txt files, in name order) read into `out`; an error names
// the file and line, or the folder when it holds no list.
std::string ReadKeyLists(const std::string& contentDir, std::vector<KeyName>& out);

// One line per problem: a name whose CRC-32 is not its key, a key written twice in one file, a key
// with two names, a key that `reads` asks for and no list names. Empty when all is well.
std::vector<std::string> CheckKeys(const std::vector<KeyName>& names, const std::vector<ManifestLine>& reads);

}  // namespace databuild
