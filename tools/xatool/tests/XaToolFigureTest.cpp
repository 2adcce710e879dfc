// xatool's .x commands: info prints what the figure loader sees, and pack writes an image that the
// animation manager samples the same as the figure's own .x sets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "graphics/SkinMesh.h"
#include "graphics/tests/NullDevice.h"
#include "platform/win32/tests/TempDir.h"
#include "tools/xatool/XaTool.h"

namespace {

using platform::test::TempDir;

// The figure fixtures of the graphics tests, found from this program's fixture folder's path.
const std::string kFigures = [] {
    // TEST_FIXTURES_DIR is this program's own fixture path.
    const std::string mine = TEST_FIXTURES_DIR;
    // The text before "tools/xatool/tests/fixtures" is the common root. For example,
    // "/src/tools/xatool/tests/fixtures" yields "/src/graphics/tests/fixtures/figures/".
    return mine.substr(0, mine.rfind("tools/xatool/tests/fixtures")) + "graphics/tests/fixtures/figures/";
}();

// Three top-level objects (a new unnamed root above them), a Shift-JIS frame name, keys at 30 ticks
// per second.
const std::string kThirty =
    "xof 0302txt 0032\nAnimTicksPerSecond { 30; }\n"
    "Frame \x8d\x98 { Frame Knee { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; } } }\n"
    "Frame Other { }\n"
    "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"
    "AnimationSet Kick {\n"
    " Animation { { Knee } AnimationKey { 0; 3; 0;4;1,0,0,0;;, 10;4;0.8660254,0.5,0,0;;, "
    "27;4;0.5,0,0.8660254,0;;; }\n"
    "  AnimationKey { 2; 2; 0;3;0,1,0;;, 27;3;1,1,2;;; } }\n"
    " Animation { { \x8d\x98 } AnimationKey { 1; 2; 0;3;1,1,1;;, 20;3;2,1,1;;; } }\n"
    "}\n";

// A command's exit code together with everything it wrote to out and err.
struct Result {
    int code;
    std::string out, err;
};

// Runs xatool in process, capturing both streams as strings.
Result Xatool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = xatool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

// The smallest skin mesh the tests need: it gives no bone offset matrices, and Clone copies it
// through the private copy constructor.
class Figure : public dxlib::ISkinMesh {
public:
    Figure() = default;
    const D3DXMATRIX* GetBoneOffsetMatrix(const std::string&) override { return nullptr; }
    ISkinMesh* Clone() override { return new Figure(*this); }

private:
    Figure(const Figure&) = default;
};

// Runs on the device that GraphicsDeviceTest provides. After each test it clears the stream-0 and
// index-buffer bindings left by the figures' meshes.
class XaToolFigure : public GraphicsDeviceTest {
protected:
    void TearDown() override {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
    }
    TempDir dir;
};

TEST_F(XaToolFigure, Info_PrintsFramesMeshesSubsetsBonesAndAnimations) {
    Result r = Xatool({"info", kFigures + "bent_bar.x"});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(
        "frame Bar -\n"
        "frame Bone0 Bar\n"
        "frame Bone1 Bone0\n"
        "frame Tip Bone1\n"
        "mesh Bar BarMesh faces 20 materials 1 bones 2\n"
        "subset BarMesh 0 faces 20 texture -\n"
        "bone BarMesh 0 Bone0\n"
        "bone BarMesh 1 Bone1\n"
        "mesh Tip TipMesh faces 1 materials 1 bones 0\n"
        "subset TipMesh 0 faces 1 texture rgb3x2.png\n"
        "animset Straight animations 1 ticks 4800\n"
        "animation Straight Bone1 rotation 2 scale 0 translation 1\n"
        "animset Bent animations 2 ticks 4800\n"
        "animation Bent Bone1 rotation 2 scale 0 translation 1\n"
        "animation Bent Bone0 rotation 1 scale 1 translation 1\n",
        r.out);

    dir.Write("thirty.x", kThirty);
    r = Xatool({"info", dir.Host("thirty.x")});
    EXPECT_EQ(0, r.code) << r.err;
    // The new root has no name, so it prints "frame - -", and its children print "-" as their
    // parent. The top-level mesh sits in a second unnamed frame, which gives the last "frame - -"
    // line and "mesh - -".
    EXPECT_EQ(
        "frame - -\n"
        "frame 腰 -\n"
        "frame Knee 腰\n"
        "frame Other -\n"
        "frame - -\n"
        "mesh - - faces 1 materials 1 bones 0\n"
        "subset - 0 faces 1 texture -\n"
        "animset Kick animations 2 ticks 30\n"
        "animation Kick Knee rotation 3 scale 0 translation 2\n"
        "animation Kick 腰 rotation 0 scale 2 translation 0\n",
        r.out);
}

// Packs each source. It then loads two figures from the same .x file and, in one of them, replaces
// the animations with the packed image. Every set is then posed at the same times in both, and the
// frame transforms are compared.
TEST_F(XaToolFigure, Pack_WritesAnImageTheManagerSamplesLikeTheSourceSets) {
    dir.Write("thirty.x", kThirty);
    for (const std::string& source : {kFigures + "bent_bar.x", dir.Host("thirty.x")}) {
        SCOPED_TRACE(source);
        const Result r = Xatool({"pack", source, dir.Host("out.xa")});
        ASSERT_EQ(0, r.code) << r.err;
        const std::string image = dir.Read("out.xa");
        const std::vector<std::uint8_t> bytes(image.begin(), image.end());
        std::vector<std::uint8_t> x;
        {
            std::ifstream in(source, std::ios::binary);
            x.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        Figure fromX, fromImage;
        ASSERT_EQ(0, fromX.CreateFromMemory(x.data(), x.size(), nullptr));
        ASSERT_EQ(0, fromImage.CreateFromMemory(x.data(), x.size(), nullptr));
        // LoadForFigure swaps in the image's sets for the ones fromImage got from the .x file.
        ASSERT_EQ(0, fromImage.LoadForFigure(bytes.data(), bytes.size()));
        const auto& c = *fromImage.GetAnimation().GetController();
        ASSERT_EQ(fromX.GetAnimation().GetController()->GetNumAnimationSets(), c.GetNumAnimationSets());
        EXPECT_EQ(2u, c.GetMaxNumTracks());
        // Only bent_bar's sets are at 4800 ticks per second, so only they keep their key times
        // exactly; thirty's times are rescaled from 30.
        const bool sameTicks = source.find("bent_bar") != std::string::npos;
        for (std::uint32_t s = 0; s < c.GetNumAnimationSets(); ++s) {
            // Nineteen sample times: 0, 7, ..., 126.
            for (std::uint32_t time = 0; time < 130; time += 7) {
                fromX.GetAnimation().SetAnimation(s, time, 0);
                fromImage.GetAnimation().SetAnimation(s, time, 0);
                const auto& a = fromX.GetFrames();
                const auto& b = fromImage.GetFrames();
                for (std::size_t f = 0; f < a.size(); ++f) {
                    SCOPED_TRACE(testing::Message() << "set " << s << " time " << time << " frame " << f);
                    if (sameTicks) {
                        // Identical key times must give bit-identical matrices.
                        ASSERT_EQ(0, std::memcmp(&a[f].transform, &b[f].transform, sizeof(D3DXMATRIX)));
                        continue;
                    }
                    // Rescaled times round differently, so each of the 16 entries need only agree
                    // within 1e-5.
                    for (int i = 0; i < 16; ++i)
                        ASSERT_NEAR(a[f].transform.m[i / 4][i % 4], b[f].transform.m[i / 4][i % 4], 1e-5f)
                            << i;
                }
            }
        }
    }
    // The image's name for a set and its frames: the .x file's, CP932 kept.
    const Result dump = Xatool({"dump", dir.Host("out.xa")});
    // out.xa now holds the last source that was packed, thirty.x, so its set and frame names are
    // the ones expected here.
    EXPECT_NE(std::string::npos, dump.out.find("set \"Kick\" animations 2")) << dump.out;
    EXPECT_NE(std::string::npos, dump.out.find("animation \"腰\"")) << dump.out;
}

// A figure with no animation: pack exits with 1 and names the path exactly as it was given.
TEST_F(XaToolFigure, Pack_RefusesAFileWithoutAnimation) {
    const Result r = Xatool({"pack", kFigures + "many_bones.x", dir.Host("none.xa")});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("xatool: " + kFigures + "many_bones.x: no animation sets\n", r.err);
}

}  // namespace
