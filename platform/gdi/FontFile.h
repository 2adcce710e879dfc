// Finding the file of a font face through fontconfig.
#pragma once

#include <optional>
#include <string>

namespace gdi {

struct FontFile {
    std::string path;
    int index = 0;  // face index inside a collection
};

// The file fontconfig picks for `faceName` (UTF-8) after the layer's own map of platform face names
// to installed families; `fixedPitch` and `japanese` add those wishes to the pattern. Nothing when
// fontconfig has no font at all.
std::optional<FontFile> FindFontFile(const std::string& faceName, bool fixedPitch, bool japanese);

// The family the layer maps `faceName` to, or `faceName` itself when it has no entry.
std::string MappedFamily(const std::string& faceName);

}  // namespace gdi
