// The content folder's two lists, each a main file followed by its fragments: "manifest.txt" then
// "manifest.d/*.txt", and "reads.txt" then "reads.d/*.txt", the fragments in sorted name order. A
// character adds its own fragment and edits no shared list.
//
// The reads lists also take
//   keys NAME LIST         NAME has a value of every key of LIST
// where LIST is a file below the content folder with one key a line (the line's first word written
// "0x" and eight hex digits; "#" starts a comment line), such as the key lists of content/keys: it
// stands for one "key NAME 0xKEY" read per key.
#pragma once

#include <string>
#include <vector>

#include "tools/databuild/Manifest.h"

namespace databuild {

// Every manifest entry of `contentDir`; an error names "FILE(LINE)" (FILE relative to the folder).
std::string ReadManifestLists(const std::string& contentDir, std::vector<Entry>& out);

// Every read of `contentDir`, key lists expanded; an error names "FILE(LINE)".
std::string ReadReadsLists(const std::string& contentDir, std::vector<ManifestLine>& out);

}  // namespace databuild
