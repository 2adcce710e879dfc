/*
 * Tests AnimationImage, which reads and writes a binary animation image, and the AnimationManager
 * paths that build a controller from such an image. SmallImage and RichImage are built in code and
 * written. The small one must match the kSmall byte layout exactly. Both are read back, truncated,
 * or patched at known field offsets to find which counts Read accepts. The rich image also feeds
 * BuildKeyframedSet and LoadForFrames, which are checked for the sets, timing and poses they
 * produce. A refused image must leave the existing controller or manager as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/AnimationImage.h"
#include "graphics/AnimationManager.h"
#include "graphics/tests/AnimationTestSupport.h"

namespace {

using namespace animation_test;
using dxlib::AnimationImage;
using Bytes = std::vector<std::uint8_t>;

// Two tracks; set "A" with animation "b": one rotation key (0; 0, 0, 0, 1), no scale keys, one
// translation key (4800; 1, 2, 3).
// clang-format off
const Bytes kSmall = {
    'T', 'X', 'A', 'N', 'I', 'M', 0, 0,   // magic (not read)
    2, 0, 0, 0,                           // tracks
    1, 0, 0, 0,                           // version (not read)
    1, 0, 0, 0,                           // sets
    'A', 0,                               // set name
    1, 0, 0, 0,                           // animations
    'b', 0,                               // frame name
    1, 0, 0, 0,                           // rotation keys
    0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0x80, 0x3f,
    0, 0, 0, 0,                           // scale keys
    1, 0, 0, 0,                           // translation keys
    0, 0, 0x96, 0x45,  0, 0, 0x80, 0x3f,  0, 0, 0, 0x40,  0, 0, 0x40, 0x40,
};
// clang-format on

AnimationImage SmallImage() {
    AnimationImage image;
    image.trackCount = 2;
    // The nested braces give a set name, then per animation its frame name and its rotation, scale
    // and translation keys, in the same order as the count fields of kSmall.
    image.sets.push_back({"A", {{"b", {Q(0, 0, 0, 0, 1)}, {}, {V(4800, 1, 2, 3)}}}});
    return image;
}

// Three sets, one of them empty, with every kind of key.
AnimationImage RichImage() {
    AnimationImage image;
    image.trackCount = 3;
    // The second frame name is two non-ASCII bytes, so the round trip below proves names pass
    // through as raw bytes.
    image.sets.push_back({"walk",
                          {{"hip",
                            {YawKey(0, 0), YawKey(160, 20), YawKey(480, 90)},
                            {V(0, 1, 1, 1), V(480, 2, 1, 1)},
                            {V(0, 0, 0, 0), V(160, 2, 4, 8), V(480, 6, 0, -8)}},
                           {"\x8d\x98", {}, {}, {V(0, 0, 1, 0)}}}});  // a Shift-JIS frame name
    // A set with no animations; BuildKeyframedSet must still create it, as set 1 with zero
    // animations.
    image.sets.push_back({"idle", {}});
    // An empty set name is written and read like any other name.
    image.sets.push_back({"", {{"hip", {Q(0, 0, 0, 0, 1)}, {}, {}}}});
    return image;
}

bool Read(const Bytes& bytes, AnimationImage* image) {
    return AnimationImage::Read(bytes.data(), bytes.size(), image);
}

// memcpy stores v in host byte order, which matches kSmall's little-endian count fields only on a
// little-endian host.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// Write must emit kSmall exactly, and kSmall read then rewritten must give the same bytes, so Read
// and Write agree on every field.
TEST(AnimationImage, Write_GivesTheBytesItsHeaderDescribes) {
    EXPECT_EQ(kSmall, SmallImage().Write());
    AnimationImage read;
    ASSERT_TRUE(Read(kSmall, &read));
    EXPECT_EQ(kSmall, read.Write());
}

TEST(AnimationImage, Read_RoundTripsAndIgnoresUnusedBytesAndTrailingData) {
    const Bytes rich = RichImage().Write();
    Bytes changed = rich;
    // Offsets 0, 3 and 7 lie in the magic and 12 and 15 in the version, both marked "not read" in
    // kSmall. Write still reproduces the original bytes, so it emits fixed values there rather
    // than what was read.
    for (std::size_t i : {0, 3, 7, 12, 15}) changed[i] ^= 0x5A;
    changed.insert(changed.end(), {1, 2, 3});
    AnimationImage read;
    ASSERT_TRUE(Read(changed, &read));
    EXPECT_EQ(rich, read.Write());
    ASSERT_EQ(3u, read.sets.size());
    EXPECT_EQ("\x8d\x98", read.sets[0].animations[1].name);
}

TEST(AnimationImage, Read_RefusesEveryTruncation) {
    const Bytes rich = RichImage().Write();
    // Each prefix from 0 bytes up to one byte short of the full image must be refused.
    for (std::size_t size = 0; size < rich.size(); ++size) {
        AnimationImage read;
        EXPECT_FALSE(AnimationImage::Read(rich.data(), size, &read)) << size;
    }
}

// Each case overwrites one 32-bit field of kSmall. Set and animation counts with the top bit set
// are accepted as zero entries, with the bytes after them left unread. Positive counts larger than
// the remaining bytes can hold are refused, and so is any key count that runs past the end.
TEST(AnimationImage, Read_ChecksCountsAgainstTheData) {
    // Offsets in kSmall: tracks 8, sets 16, set name 20, animation count 22, frame name 26,
    // rotation count 28, scale count 52, translation count 56.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        bool accepted;
        std::size_t sets, animations;
    } cases[] = {
        {"no sets", 16, 0, true, 0, 0},
        {"negative set count", 16, 0x80000000u, true, 0, 0},
        {"more sets than bytes", 16, 2, false, 0, 0},
        {"huge set count", 16, 0x7FFFFFFFu, false, 0, 0},
        {"negative animation count", 22, 0xFFFFFFFFu, true, 1, 0},
        {"more animations than bytes", 22, 2, false, 0, 0},
        {"huge animation count", 22, 0x7FFFFFFFu, false, 0, 0},
        {"rotation keys past the end", 28, 3, false, 0, 0},
        {"huge rotation count", 28, 0xFFFFFFFFu, false, 0, 0},
        {"scale keys past the end", 52, 1, false, 0, 0},
        {"huge translation count", 56, 0x10000001u, false, 0, 0},
        {"most tracks", 8, AnimationImage::kMaxTracks, true, 1, 1},
        {"too many tracks", 8, AnimationImage::kMaxTracks + 1, false, 0, 0},
        {"unterminated set name", 20, 0x41414141u, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = kSmall;
        PutU32(bytes, c.at, c.value);
        AnimationImage read;
        ASSERT_EQ(c.accepted, Read(bytes, &read));
        // A refused read gives no sets or animations to check.
        if (!c.accepted) continue;
        ASSERT_EQ(c.sets, read.sets.size());
        if (c.sets > 0) {
            EXPECT_EQ(c.animations, read.sets[0].animations.size());
        }
    }
    // 21 bytes end right after 'A', so the set name has no terminator before the data runs out.
    Bytes unterminated(kSmall.begin(), kSmall.begin() + 21);  // "A" without its 0 byte
    AnimationImage read;
    EXPECT_FALSE(Read(unterminated, &read));
}

// The image's track count of 3 becomes the controller's track limit. No outputs exist because no
// frames are registered. The period 0.1 is the last key time 480 divided by the fixed 4800 ticks
// per second.
TEST(AnimationManager, BuildKeyframedSet_MakesSetsAtFourThousandEightHundredTicks) {
    const Bytes rich = RichImage().Write();
    std::shared_ptr<d3dx::AnimationController> controller;
    ASSERT_EQ(0, dxlib::AnimationManager::BuildKeyframedSet(&controller, rich.data(), rich.size()));
    ASSERT_TRUE(controller);
    EXPECT_EQ(3u, controller->GetMaxNumTracks());
    ASSERT_EQ(3u, controller->GetNumAnimationSets());
    EXPECT_EQ(0u, controller->GetNumOutputs());
    const auto* walk = dynamic_cast<const d3dx::KeyframedAnimationSet*>(controller->GetAnimationSet(0).get());
    ASSERT_NE(nullptr, walk);
    EXPECT_STREQ("walk", walk->GetName());
    EXPECT_EQ(4800.0, walk->GetSourceTicksPerSecond());
    EXPECT_EQ(0u, walk->GetPlaybackType());
    EXPECT_DOUBLE_EQ(0.1, walk->GetPeriod());
    EXPECT_EQ(2u, walk->GetNumAnimations());
    EXPECT_EQ(0u, controller->GetAnimationSet(1)->GetNumAnimations());

    // A truncated image returns 4 and must leave the caller's pointer unchanged, which is checked
    // by comparing it with the original controller.
    std::shared_ptr<d3dx::AnimationController> untouched = controller;
    EXPECT_EQ(4, dxlib::AnimationManager::BuildKeyframedSet(&untouched, rich.data(), rich.size() - 1));
    EXPECT_EQ(controller, untouched);
}

TEST(AnimationManager, LoadForFrames_RegistersEveryFrameAndBinds) {
    std::vector<d3dx::FRAME> frames(3);
    const char* names[] = {"root", "hip", "\x8d\x98"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        frames[i].name = names[i];
        frames[i].index = i;
        // 42 marks each transform so a frame that no animation writes can be told apart.
        frames[i].transform._44 = 42.0f;
    }
    dxlib::AnimationManager manager;
    const Bytes rich = RichImage().Write();
    ASSERT_EQ(0, manager.LoadForFrames(frames, rich.data(), rich.size()));
    ASSERT_TRUE(manager.GetController());
    // All three frame names become outputs, including "root", which no set animates.
    EXPECT_EQ(3u, manager.GetController()->GetNumOutputs());
    EXPECT_EQ(42.0f, frames[0].transform._44);  // no animation drives the root
    EXPECT_EQ(1.0f, frames[1].transform._11);   // set 0 at time 0: the rest rotation, scale 1
    EXPECT_EQ(1.0f, frames[2].transform._42);
    // Time 2 is 160 ticks at 80 ticks per frame. _41 is then the hip's translation x at its
    // 160-tick key, which is 2.
    manager.SetAnimation(0, 2, 0);  // 2 frames = 160 ticks
    EXPECT_FLOAT_EQ(2.0f, frames[1].transform._41);

    // Ten bytes are refused with 1. The time stays at 2 from the SetAnimation above.
    EXPECT_EQ(1, manager.LoadForFrames(frames, rich.data(), 10));
    EXPECT_EQ(2u, manager.GetTime());  // a refused image leaves the manager as it was

    const Bytes empty = [] {
        AnimationImage image;
        image.trackCount = 2;
        return image.Write();
    }();
    // An image with tracks but no sets loads with 0 and leaves no controller. The Update after it
    // must still run without one.
    EXPECT_EQ(0, manager.LoadForFrames(frames, empty.data(), empty.size()));
    EXPECT_FALSE(manager.GetController());  // no sets: no animation
    manager.Update(1);
}

}  // namespace
