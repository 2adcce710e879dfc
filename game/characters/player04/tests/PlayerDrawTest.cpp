// Character 04's opaque draw on the null device: the translucent part queued every frame, the
// blink, the pods of each set at home turned half a turn, and the outline by the camera distance.
#include "game/characters/CharacterServices.h"
#include "game/characters/player04/tests/Player04TestSupport.h"
#include "graphics/Direct3D.h"

namespace player04test {
namespace {

// A pod model that records the world transform and outline of each draw.
class RecordingPods final : public game::MeshPlayer {
public:
    // Reads the device's world transform at the moment of each draw, so it records exactly what
    // the player set before that pod; the two outline members are captured at the same moment.
    void Draw() override {
        dxlib::Matrix world;
        dxlib::Direct3D::GetInstance()->GetDevice()->GetTransform(D3DTS_WORLD, &world);
        worlds.push_back(world);
        thicknesses.push_back(outlineThickness);
        far.push_back(allOutlinesBehind);
    }
    // The three vectors are parallel, with one entry per Draw call.
    std::vector<dxlib::Matrix> worlds;
    std::vector<float> thicknesses;
    std::vector<bool> far;
};

class Player04Draw : public Player04Test {
protected:
    void SetUp() override {
        Player04Test::SetUp();
        // The smart pointer owns the recorder; the fixture keeps only a raw pointer so it can read
        // what was recorded.
        pods = new RecordingPods();
        player->podModel = gmlib::smart_ptr<game::MeshPlayer>(pods);
        for (int k = 0; k < 3; ++k) {
            // Every pod has an identity rotation. First-set pods sit at x = 1, 2, 3 and second-set
            // pods at x = -1, -2, -3, all at y = 2 and z = 3, so each recorded world shows which
            // pod it came from.
            player->firstSet[k] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.0f + k, 2, 3, 1);
            player->secondSet[k] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1.0f - k, 2, 3, 1);
        }
    }
    void TearDown() override {
        // SetCharacterSettings changes a global setting, so it is reset here before the base
        // TearDown; otherwise the outline cases would leak into later tests.
        game::SetCharacterSettings(game::CharacterSettings{});
        Player04Test::TearDown();
    }
    RecordingPods* pods = nullptr;
};

TEST_F(Player04Draw, BlinkHidesFigureAndPodsButNeverTheTranslucentPart) {
    // With the get-up timer running, bit 2 of the frame number decides visibility: frames 2 and 3
    // draw all six pods and frames 0 and 1 draw none. The translucent part is still queued once on
    // every frame.
    player->getUpTimer = 5;
    for (std::uint32_t frame : {0u, 1u, 2u, 3u}) {
        battle.frame = frame;
        battle.alphaDrawables.clear();
        pods->worlds.clear();
        player->BindFrames();
        EXPECT_EQ(1u, battle.alphaDrawables.size()) << frame;
        EXPECT_EQ((frame & 2u) != 0 ? 6u : 0u, pods->worlds.size()) << frame;
    }
}

TEST_F(Player04Draw, PodsOfEachSetAtHomeAreTurnedHalfATurn) {
    dxlib::Matrix turn;
    dxlib::MatrixRotationY(&turn, 3.1415927f);
    player->BindFrames();
    ASSERT_EQ(6u, pods->worlds.size());
    for (int k = 0; k < 3; ++k) {
        // Each world is a half turn about Y followed by the pod's set matrix. The first set is
        // recorded first in k order, then the second set at indices 3 to 5.
        EXPECT_TRUE(NearMatrix(Product(turn, player->firstSet[k]), pods->worlds[k])) << k;
        EXPECT_TRUE(NearMatrix(Product(turn, player->secondSet[k]), pods->worlds[3 + k])) << k;
    }
    pods->worlds.clear();
    player->firstSetHome = false;
    player->BindFrames();
    ASSERT_EQ(3u, pods->worlds.size()) << "a set away is not drawn here";
    // With the first set away, the first recorded draw is second-set pod 0.
    EXPECT_TRUE(NearMatrix(Product(turn, player->secondSet[0]), pods->worlds[0]));
}

TEST_F(Player04Draw, PodOutlineFollowsTheCameraDistanceAndTheSetting) {
    struct Case {
        bool setting;
        float distance;
        float thickness;
        bool far;
    };
    for (const Case& c :
         {Case{true, 5.0f, 0.004f, false}, Case{true, 10.0f, 0.008f, true}, Case{false, 12.0f, 0.0f, true}}) {
        game::SetCharacterSettings(game::CharacterSettings{c.setting});
        battle.cameraPos = dxlib::Vector3(0, 0, c.distance);
        pods->thicknesses.clear();
        pods->far.clear();
        player->BindFrames();
        ASSERT_FALSE(pods->thicknesses.empty());
        EXPECT_FLOAT_EQ(c.thickness, pods->thicknesses[0]) << c.distance;
        EXPECT_EQ(c.far, pods->far[0]) << c.distance;
    }
}

}  // namespace
}  // namespace player04test
