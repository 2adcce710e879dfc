// databuild: makes the game's archives from the content folder, as its manifest says.
//
// Each entry is made into a staging folder (STAGE/ARCHIVE/resource/NAME) and remembered with a stamp
// of its recipe, its source bytes and the tool; an entry is made again only when its stamp changed
// or its file is gone, and an archive is packed again only when one of its entries changed, an
// entry left it, or the archive is missing. All nine archives are always written.
#pragma once

#include <ostream>
#include <string>

namespace databuild {

struct Options {
    std::string contentDir;  // holds manifest.txt and the sources
    std::string outDir;      // receives data.arc and patch00.arc .. patch07.arc
    std::string stageDir;    // the made files and their stamps
    std::string toolStamp;   // changes when the generators change, so every entry is made again
};

// Runs the build; progress lines go to `log`. Returns an empty string on success, else the error,
// naming the manifest line or the file.
std::string Build(const Options& options, std::ostream& log);

}  // namespace databuild
