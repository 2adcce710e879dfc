// The check that the built archives hold what the game reads. The list of reads
// (content/reads.txt) has one read a line, with the brace parts and $N of Manifest.h in NAME:
//   file NAME              the file exists
//   text NAME BYTES        the file holds exactly BYTES (the patch check: "patch00" in patch00.txt)
//   param NAME             the file loads through the param reader without an error
//   key NAME 0xKEY         NAME loads as a param script and its root set has a value of key id KEY
//   keys NAME LIST         the same for every key of a list file (ContentLists.h expands it)
// Names are looked up the game's way: the archives mounted under "resource" in the game's order, the
// later winning, through the framework's own archive and virtual loaders. Every entry of the
// manifest with the recipe "param" is loaded through the param reader as well.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "tools/databuild/Manifest.h"

namespace databuild {

// `bytes` of the script `file` (UTF-8) loaded through the param reader, or null with the game's
// report line in `error`: "FILE(LINE): message", an included file named as in its #include
// (gmlib::FileErrorLine).
std::shared_ptr<gmlib::CParam> LoadParamScript(const std::string& bytes, const std::string& file,
                                               std::string& error);

// Reads the list of reads; an error names "FILE(LINE)".
std::string ParseReads(const std::string& text, const std::string& file, std::vector<ManifestLine>& out);

// Checks `reads` and the param entries of `manifest` against the archives in `gameDir`. Returns one
// line per problem, each naming the file and, for keys, the key; empty when all is found.
std::vector<std::string> Validate(const std::string& gameDir, const std::vector<ManifestLine>& reads,
                                  const std::vector<Entry>& manifest);

}  // namespace databuild
