#include "graphics/AnimationImage.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace dxlib {

static_assert(std::endian::native == std::endian::little, "the image is read and written by memcpy");

namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kRotationKeySize = 20;
constexpr std::size_t kVectorKeySize = 16;
// The smallest set (empty name, count) and animation (empty name, three counts).
constexpr std::size_t kMinSetSize = 1 + 4;
constexpr std::size_t kMinAnimationSize = 1 + 3 * 4;

class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}

    std::size_t Left() const { return size - at; }

    bool Skip(std::size_t n) {
        if (Left() < n) return false;
        at += n;
        return true;
    }
    template <class T>
    bool Value(T* out) {
        if (Left() < sizeof(T)) return false;
        std::memcpy(out, bytes + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    bool Name(std::string* out) {
        const void* end = std::memchr(bytes + at, 0, Left());
        if (end == nullptr) return false;
        const std::size_t length = static_cast<const std::uint8_t*>(end) - (bytes + at);
        out->assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length + 1;
        return true;
    }
    // A u32 count, then that many keys of `keySize` bytes, each a float time and `Value`.
    template <class Key>
    bool Keys(std::size_t keySize, std::vector<Key>* out) {
        std::uint32_t count;
        if (!Value(&count) || count > Left() / keySize) return false;
        out->resize(count);
        for (Key& key : *out) {
            Value(&key.time);
            Value(&key.value);
        }
        return true;
    }

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
};

static_assert(sizeof(D3DXQUATERNION) + 4 == kRotationKeySize && sizeof(D3DXVECTOR3) + 4 == kVectorKeySize);

class Writer {
public:
    template <class T>
    void Value(const T& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void Name(const std::string& name) {
        assert(name.find('\0') == std::string::npos);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    template <class Key>
    void Keys(const std::vector<Key>& keys) {
        Value(Count(keys.size()));
        for (const Key& key : keys) {
            Value(key.time);
            Value(key.value);
        }
    }
    static std::uint32_t Count(std::size_t n) {
        assert(n <= std::numeric_limits<std::int32_t>::max());
        return static_cast<std::uint32_t>(n);
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace

bool AnimationImage::Read(const std::uint8_t* bytes, std::size_t size, AnimationImage* out,
                          std::string* error) {
    const auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (size == 0) return fail("empty");
    Reader in(bytes, size);
    std::int32_t setCount;
    if (size < kHeaderSize || !in.Skip(8) || !in.Value(&out->trackCount) || !in.Skip(4) ||
        !in.Value(&setCount))
        return fail("shorter than the " + std::to_string(kHeaderSize) + "-byte header");
    if (out->trackCount > kMaxTracks)
        return fail(std::to_string(out->trackCount) + " tracks, more than " + std::to_string(kMaxTracks));
    out->sets.clear();
    if (setCount <= 0) return true;
    if (static_cast<std::uint32_t>(setCount) > in.Left() / kMinSetSize)
        return fail(std::to_string(setCount) + " sets, more than the bytes can hold");
    out->sets.resize(static_cast<std::size_t>(setCount));
    for (std::size_t s = 0; s < out->sets.size(); ++s) {
        Set& set = out->sets[s];
        const std::string where = "set " + std::to_string(s);
        std::int32_t animationCount;
        if (!in.Name(&set.name) || !in.Value(&animationCount))
            return fail(where + ": its name or animation count runs past the end");
        if (animationCount <= 0) continue;
        if (static_cast<std::uint32_t>(animationCount) > in.Left() / kMinAnimationSize)
            return fail(where + ": " + std::to_string(animationCount) +
                        " animations, more than the bytes can hold");
        set.animations.resize(static_cast<std::size_t>(animationCount));
        for (std::size_t a = 0; a < set.animations.size(); ++a) {
            Animation& animation = set.animations[a];
            if (!in.Name(&animation.name) || !in.Keys(kRotationKeySize, &animation.rotationKeys) ||
                !in.Keys(kVectorKeySize, &animation.scaleKeys) ||
                !in.Keys(kVectorKeySize, &animation.translationKeys))
                return fail(where + ", animation " + std::to_string(a) +
                            ": its name or keys run past the end");
        }
    }
    return true;
}

std::vector<std::uint8_t> AnimationImage::Write() const {
    Writer out;
    out.bytes.insert(out.bytes.end(), kMagic, kMagic + sizeof(kMagic));
    out.Value(trackCount);
    out.Value(kVersion);
    out.Value(Writer::Count(sets.size()));
    for (const Set& set : sets) {
        out.Name(set.name);
        out.Value(Writer::Count(set.animations.size()));
        for (const Animation& animation : set.animations) {
            out.Name(animation.name);
            out.Keys(animation.rotationKeys);
            out.Keys(animation.scaleKeys);
            out.Keys(animation.translationKeys);
        }
    }
    return std::move(out.bytes);
}

}  // namespace dxlib
