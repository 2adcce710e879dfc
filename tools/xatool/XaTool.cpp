#include "tools/xatool/XaTool.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"

namespace xatool {

namespace {

constexpr const char* kUsage = "usage: xatool pack FILE.x OUT.xa | dump FILE.xa\n";

std::string Number(float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), v);
    return std::string(text, result.ptr);
}

// A CP932 name in UTF-8, quoted; quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& name) {
    std::wstring wide;
    const std::string utf8 = gmlib::ToWide(name.c_str(), wide) == 0 ? platform::WideToUtf8(wide) : name;
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

template <class Key>
void DumpKeys(const char* channel, const std::vector<Key>& keys, std::ostream& out) {
    out << "    " << channel << ' ' << keys.size() << '\n';
    for (const Key& key : keys) {
        out << "      " << Number(key.time) << " :";
        const float* v = &key.value.x;
        for (std::size_t i = 0; i < sizeof(key.value) / sizeof(float); ++i) out << ' ' << Number(v[i]);
        out << '\n';
    }
}

template <class Key>
std::vector<Key> Rescaled(const std::vector<Key>& keys, double ticksPerSecond) {
    std::vector<Key> out = keys;
    if (ticksPerSecond != dxlib::AnimationImage::kTicksPerSecond) {
        for (Key& key : out)
            key.time = static_cast<float>(static_cast<double>(key.time) *
                                          dxlib::AnimationImage::kTicksPerSecond / ticksPerSecond);
    }
    return out;
}

bool Fits(std::size_t count) {
    return count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "xatool: " << path << ": cannot be read\n";
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int DumpFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, &bytes, err)) return 1;
    dxlib::AnimationImage image;
    if (!dxlib::AnimationImage::Read(bytes.data(), bytes.size(), &image)) {
        err << "xatool: " << path << ": not an animation image (a count or name runs past the end)\n";
        return 1;
    }
    Dump(image, out);
    return 0;
}

int Pack(const std::string& xPath, const std::string& outPath, std::ostream& err) {
    // TODO(#17): read the animation sets and the track count of `xPath` through the .x hierarchy
    // loader once it exists, then write ImageFromSets(...).Write() to `outPath`.
    err << "xatool: " << xPath << ": reading .x files is not available yet; no image written to " << outPath
        << '\n';
    return 1;
}

}  // namespace

bool ImageFromSets(std::uint32_t trackCount,
                   const std::vector<std::shared_ptr<d3dx::KeyframedAnimationSet>>& sets,
                   dxlib::AnimationImage* image, std::string* error) {
    if (trackCount > dxlib::AnimationImage::kMaxTracks) {
        *error = "more than " + std::to_string(dxlib::AnimationImage::kMaxTracks) + " tracks";
        return false;
    }
    if (!Fits(sets.size())) {
        *error = "too many animation sets";
        return false;
    }
    image->trackCount = trackCount;
    image->sets.clear();
    for (const auto& set : sets) {
        dxlib::AnimationImage::Set out{set->GetName(), {}};
        const double ticks = set->GetSourceTicksPerSecond();
        if (!(ticks > 0.0)) {
            *error = "set " + Quoted(out.name) + " has no ticks per second";
            return false;
        }
        if (!Fits(set->GetNumAnimations())) {
            *error = "set " + Quoted(out.name) + " has too many animations";
            return false;
        }
        for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
            const auto& track = set->GetAnimation(a);
            if (track.name.find('\0') != std::string::npos) {
                *error = "set " + Quoted(out.name) + ": a frame name holds a 0 byte";
                return false;
            }
            if (!Fits(track.rotationKeys.size()) || !Fits(track.scaleKeys.size()) ||
                !Fits(track.translationKeys.size())) {
                *error = "set " + Quoted(out.name) + ": too many keys";
                return false;
            }
            out.animations.push_back({track.name, Rescaled(track.rotationKeys, ticks),
                                      Rescaled(track.scaleKeys, ticks),
                                      Rescaled(track.translationKeys, ticks)});
        }
        image->sets.push_back(std::move(out));
    }
    return true;
}

void Dump(const dxlib::AnimationImage& image, std::ostream& out) {
    out << "tracks " << image.trackCount << "\nsets " << image.sets.size() << '\n';
    for (const auto& set : image.sets) {
        out << "set " << Quoted(set.name) << " animations " << set.animations.size() << '\n';
        for (const auto& animation : set.animations) {
            out << "  animation " << Quoted(animation.name) << '\n';
            DumpKeys("rotation", animation.rotationKeys, out);
            DumpKeys("scale", animation.scaleKeys, out);
            DumpKeys("translation", animation.translationKeys, out);
        }
    }
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2], err);
    if (args.size() == 2 && args[0] == "dump") return DumpFile(args[1], out, err);
    err << kUsage;
    return 2;
}

}  // namespace xatool
