// Fuzzes the readers of the content's text formats: the first byte picks the manifest, the read
// list, the model description or the picture commands, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/databuild/Manifest.h"
#include "tools/databuild/Validate.h"
#include "tools/texgen/TexGen.h"
#include "tools/xgen/XGen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            std::vector<databuild::Entry> entries;
            (void)databuild::ParseManifest(text, "m", entries);
            break;
        }
        case 1: {
            std::vector<databuild::ManifestLine> reads;
            (void)databuild::ParseReads(text, "r", reads);
            break;
        }
        case 2: {
            std::string x;
            (void)xgen::Generate(text, x);
            break;
        }
        default: {
            std::istringstream in(text);
            std::vector<std::string> words;
            for (std::string word; in >> word;) words.push_back(word);
            texgen::Image image;
            (void)texgen::Draw(64, 64, texgen::SplitCommands(words), image);
            break;
        }
    }
    return 0;
}
