#include "platform/gdi/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <string_view>
#include <utility>

namespace gdi {

namespace {

// Platform faces the program names, and the installed family that stands in for each (Debian
// fonts-ipafont-gothic; ipag.ttf is its fixed-pitch face).
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kFamilyMap{{
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAGothic"},  // ＭＳ ゴシック
}};

// The configuration, loaded once (loading scans the font caches, far too slow to repeat for every
// font made after a device reset) and freed at exit. It is passed to every call explicitly: the
// library's implicit global one is never freed.
class Configuration {
public:
    Configuration() : config(FcInitLoadConfigAndFonts()) {}
    ~Configuration() {
        if (config != nullptr) FcConfigDestroy(config);
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    FcConfig* get() const { return config; }

private:
    FcConfig* config;
};

}  // namespace

std::string MappedFamily(const std::string& faceName) {
    for (const auto& [platformName, family] : kFamilyMap)
        if (faceName == platformName) return std::string(family);
    return faceName;
}

std::optional<FontFile> FindFontFile(const std::string& faceName, bool fixedPitch, bool japanese) {
    static const Configuration configuration;
    FcConfig* config = configuration.get();
    if (config == nullptr) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    const std::string family = MappedFamily(faceName);
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (fixedPitch) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::optional<FontFile> found;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found = FontFile{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace gdi
