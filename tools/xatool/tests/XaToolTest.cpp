/*
 * Tests the writing half of pack and the text commands without a device. Sets are built in memory,
 * packed by ImageFromSets, written, and rebuilt into a controller by
 * AnimationManager::BuildKeyframedSet. Both the source and the rebuilt sets are then sampled over
 * two seconds. Further cases cover what the image refuses, the exact dump text, and each failure's
 * message and exit code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "graphics/AnimationManager.h"
#include "graphics/tests/AnimationTestSupport.h"
#include "platform/win32/tests/TempDir.h"
#include "tools/xatool/XaTool.h"

namespace {

using namespace animation_test;
using platform::test::TempDir;
using Sets = std::vector<std::shared_ptr<d3dx::KeyframedAnimationSet>>;

struct Result {
    int code;
    std::string out, err;
};

// Runs a command in process and captures its exit code, out and err.
Result Xatool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = xatool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Sets as the .x loader makes them: one at 4800 ticks per second, one at 30 (the keys' times
// are in frames of 1/30 s there).
Sets SourceSets() {
    return {MakeSet("run", 4800,
                    {{"\x8d\x98",  // "腰"
                      {{V(0, 1, 1, 1), V(800, 1.5f, 1, 1), V(2400, 1, 1, 1)},
                       {YawKey(0, 0), YawKey(480, 45), YawKey(1200, 170), YawKey(2400, 0)},
                       {V(0, 0, 10, 0), V(1200, 5, 11, -2), V(2400, 0, 10, 0)}}},
                     {"knee", {{}, {YawKey(0, 10), YawKey(2400, -10)}, {}}}}),
            MakeSet("guard", 30,
                    {{"knee",
                      {{V(0, 1, 1, 1)},
                       {YawKey(0, 0), YawKey(3, 60), YawKey(10, 90)},
                       {V(0, 0, 0, 0), V(7, 1, 2, 3), V(10, 0, 0, 0)}}}})};
}

// Compares samples byte for byte, which is stricter than ==: 0.0 and -0.0 count as different.
bool SameBits(const Sample& a, const Sample& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST(XaTool, PackWritingHalf_ImageSamplesLikeTheSourceSets) {
    const Sets sources = SourceSets();
    dxlib::AnimationImage image;
    std::string error;
    // Two tracks and both sets, the 30-ticks-per-second set among them.
    ASSERT_TRUE(xatool::ImageFromSets(2, sources, &image, &error)) << error;
    // The guard set's second rotation key is at tick 3 at 30 per second: 3 * 4800 / 30 = 480, and
    // 480 / 3 = 160.
    EXPECT_EQ(160.0f, image.sets[1].animations[0].rotationKeys[1].time / 3);  // 30 ticks/s rescaled

    const std::vector<std::uint8_t> bytes = image.Write();
    std::shared_ptr<d3dx::AnimationController> controller;
    // 0 means the written bytes were read back into a controller.
    ASSERT_EQ(0, dxlib::AnimationManager::BuildKeyframedSet(&controller, bytes.data(), bytes.size()));
    ASSERT_EQ(2u, controller->GetNumAnimationSets());
    EXPECT_EQ(2u, controller->GetMaxNumTracks());
    for (std::uint32_t s = 0; s < 2; ++s) {
        const auto& source = *sources[s];
        const auto& packed = *controller->GetAnimationSet(s);
        EXPECT_STREQ(source.GetName(), packed.GetName());
        // Rescaling keeps each set's period the same in seconds.
        EXPECT_EQ(source.GetPeriod(), packed.GetPeriod());
        ASSERT_EQ(source.GetNumAnimations(), packed.GetNumAnimations());
        for (std::uint32_t a = 0; a < source.GetNumAnimations(); ++a) {
            // 480 steps of 1/240 s, covering 0 to just under 2 s.
            for (int step = 0; step < 2 * 240; ++step) {
                const double t = step / 240.0;
                SCOPED_TRACE(testing::Message() << "set " << s << " animation " << a << " t " << t);
                const Sample want = SampleAt(source, t, a), got = SampleAt(packed, t, a);
                // Sets already at 4800 are copied unchanged, so their samples must match bit for
                // bit.
                if (source.GetSourceTicksPerSecond() == 4800.0) {
                    ASSERT_TRUE(SameBits(want, got));
                    continue;
                }
                // Other tick rates round the sample time differently; the poses agree closely.
                const float* w = &want.scale.x;
                const float* g = &got.scale.x;
                // Compares ten floats, starting at scale.x, within 2e-6.
                for (int i = 0; i < 10; ++i) ASSERT_NEAR(w[i], g[i], 2e-6) << i;
            }
        }
    }
}

// Each refusal is tried on its own: too many tracks, a 0 byte in a frame name, and zero ticks per
// second.
TEST(XaTool, PackWritingHalf_RefusesWhatTheFormatCannotHold) {
    dxlib::AnimationImage image;
    std::string error;
    EXPECT_FALSE(xatool::ImageFromSets(257, SourceSets(), &image, &error));
    EXPECT_EQ("more than 256 tracks", error);
    // The length argument keeps the 0 byte; a bare literal would stop at it.
    const Sets zeroInName = {MakeSet("s", 4800, {{std::string("a\0b", 3), {}}})};
    EXPECT_FALSE(xatool::ImageFromSets(1, zeroInName, &image, &error));
    EXPECT_EQ("set \"s\": a frame name holds a 0 byte", error);
    const Sets noTicks = {MakeSet("s", 0, {})};
    EXPECT_FALSE(xatool::ImageFromSets(1, noTicks, &image, &error));
}

// Writes an image by hand and checks dump's full text. The quote in the set name is escaped, the
// empty set prints only its header, and floats print in shortest form, such as "4800" and "-0.25".
TEST(XaTool, Dump_PrintsEveryKey) {
    TempDir dir;
    dxlib::AnimationImage image;
    image.trackCount = 2;
    image.sets.push_back({"a\"b", {{"\x8d\x98", {Q(0, 0, 0.5f, 0, -0.25f)}, {}, {V(4800, 1, 2.5f, -3)}}}});
    image.sets.push_back({"idle", {}});
    const auto bytes = image.Write();
    dir.Write("in.xa", std::string(bytes.begin(), bytes.end()));
    const Result r = Xatool({"dump", dir.Host("in.xa")});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(
        "tracks 2\n"
        "sets 2\n"
        "set \"a\\\"b\" animations 1\n"
        "  animation \"腰\"\n"
        "    rotation 1\n"
        "      0 : 0 0.5 0 -0.25\n"
        "    scale 0\n"
        "    translation 1\n"
        "      4800 : 1 2.5 -3\n"
        "set \"idle\" animations 0\n",
        r.out);
}

TEST(XaTool, Errors_AreReportedWithTheirCodes) {
    TempDir dir;
    // Bytes that AnimationImage::Read rejects. dump reports them as running past the end, and info
    // reports them as not a .x file.
    dir.Write("short.xa", std::string("TXANIM\0\0\2\0\0\0", 12));
    // Damaged models: a control byte, a name cut off after a lead byte and a control byte, a file cut
    // off in an object.
    dir.Write("control.x", "xof 0303txt 0032\nFrame a\x1b[2Jb {\n}\n");
    dir.Write("bytes.x", "xof 0303txt 0032\nFrame ab {\n Foo\x81\x1b");
    dir.Write("cut.x", "xof 0303txt 0032\nFrame ab {\n FrameTransformMa");
    // The shared middle of every loader refusal message.
    const std::string refused = ": the .x loader refuses it (not a well-formed text .x file): ";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{}, 2, "usage: xatool info FILE.x | pack FILE.x OUT.xa | dump FILE.xa\n"},
        {{"dump"}, 2, "usage: xatool info FILE.x | pack FILE.x OUT.xa | dump FILE.xa\n"},
        {{"list", "x"}, 2, "usage: xatool info FILE.x | pack FILE.x OUT.xa | dump FILE.xa\n"},
        {{"dump", dir.Host("missing.xa")},
         1,
         "xatool: " + dir.Host("missing.xa") + ": cannot be read (No such file or directory)\n"},
        {{"dump", dir.Host("short.xa")},
         1,
         "xatool: " + dir.Host("short.xa") +
             ": not an animation image (a count or name runs past the end)\n"},
        {{"pack", dir.Host("a.x"), dir.Host("a.xa")},
         1,
         "xatool: " + dir.Host("a.x") + ": cannot be read (No such file or directory)\n"},
        {{"info", dir.Host("short.xa")},
         1,
         "xatool: " + dir.Host("short.xa") + refused + "line 1: not a .x file\n"},
        {{"info", dir.Host("control.x")},
         1,
         "xatool: " + dir.Host("control.x") + refused + "line 2: unexpected character\n"},
        {{"info", dir.Host("bytes.x")},
         1,
         "xatool: " + dir.Host("bytes.x") + refused + "line 3: expected '{' after Foo\\x81\\x1b\n"},
        {{"pack", dir.Host("cut.x"), dir.Host("a.xa")},
         1,
         "xatool: " + dir.Host("cut.x") + refused + "line 3: expected '{' after FrameTransformMa\n"},
    };
    // No failing case writes anything to out.
    for (const auto& c : cases) {
        const Result r = Xatool(c.args);
        EXPECT_EQ(c.code, r.code) << c.err;
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ("", r.out);
    }
    // Both pack cases target a.xa, and neither the missing input nor the refused input may create
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir.Host("a.xa")));
}

}  // namespace
