// The content manifest: which file goes into which archive, and how it is made. One entry a line:
//   ARCHIVE NAME RECIPE...
// ARCHIVE is "data" or "patch00".."patch07"; NAME is the file's name below the mount point
// "resource", with "/" between folders. A line ending in "\" goes on on the next line; "#" at the
// start of a line makes a comment. A part {A..B} of NAME stands for every number from A to B,
// written as wide as A ("{00..07}" gives 00, 01, ... 07); the line then stands for one entry per
// number, and $1, $2, ... in the recipe are the numbers of the first, second, ... such part.
// Recipes:
//   copy [SOURCE]      the file as it is: content/SOURCE, by default content/resource/NAME
//   param [SOURCE]     the same, for a param script: the build and the validation load it through the
//                      param reader, and one that does not load stops the build
//   text [SOURCE]      a UTF-8 text source written in Shift-JIS, the game's 8-bit code page
//   png W H COMMANDS   a picture drawn by texgen (commands separated by ";")
//   wav COMMAND ARGS   a sound synthesized by wavgen
//   x SOURCE           a skinned model written by xgen from the description content/SOURCE
//   fxc SOURCE         an effect compiled by fxtool from content/SOURCE (its #include names
//                      relative to its folder), each pass's GLSL checked with glslangValidator
//                      when that is installed
//   xa SOURCE          the animation image (xatool pack) of content/SOURCE: a .x file, or a
//                      model description that xgen writes as one first
// The same grammar, with the brace parts and $N, serves the list of files the game reads
// (content/reads.txt, see Validate.h).
#pragma once

#include <string>
#include <vector>

#include "framework/DataFileError.h"

namespace databuild {

// Every error and problem line of databuild names its place in the content folder through
// gmlib::HostFileErrorLine: the names and the words of its lists are UTF-8 and may be damaged, and no
// byte of them reaches the terminal raw.

// The game's archives (game/services/GameArchives.h) in the order it mounts them; a later one wins.
extern const std::vector<std::string> kArchives;

struct ManifestLine {
    int line = 0;                    // where it starts in its file, from 1
    std::vector<std::string> words;  // after brace expansion and $N substitution
};

// Splits `text` into lines of words (continuations joined, comments dropped) and expands the brace
// parts of word `expandWord` (the name: 1 in the manifest, 1 in the reads list). Returns an empty
// string, or "FILE(LINE): what is wrong".
std::string ParseLines(const std::string& text, const std::string& file, std::size_t expandWord,
                       std::vector<ManifestLine>& out);

struct Entry {
    std::string file;  // the list it comes from, relative to the content folder
    int line = 0;
    std::string archive;
    std::string name;
    std::string kind;               // copy, param, text, png, wav, x, fxc, xa
    std::vector<std::string> args;  // the recipe's words after the kind
    std::string source;             // for copy, param, text, x, fxc, xa: relative to the content folder
};

// Reads the manifest text into entries, checking archives, names (relative, "/"-separated, no "."
// or ".." parts, unique within an archive, also against the entries already in `out`) and recipes.
// Returns an empty string or the error.
std::string ParseManifest(const std::string& text, const std::string& file, std::vector<Entry>& out);

}  // namespace databuild
