// Each stage from the checked-in content on the OpenGL back end, seen from the local side's chase
// camera: the stage must leave the characters in view through a round's intro and wherever on the
// court they stand. The test characters draw nothing; a box of a character's size is drawn where one
// stands, once after the battle's frame (depth-tested against the stage) and once alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "game/battle/Geometry.h"
#include "game/battle/tests/StageBattle.h"
#include "game/stages/FieldBase.h"
#include "graphics/DeviceStates.h"
#include "graphics/testing/GameFrameTest.h"

namespace game::testing {
namespace {

// Where the court's wall stops a body of `radius` going out from the centre toward (x, z), found
// by halving on the stage's own height query.
dxlib::Vector3 CourtEdge(IField& field, float x, float z, float radius) {
    float in = 0.0f;
    float out = 1.0f;
    for (int i = 0; i < 24; ++i) {
        const float mid = (in + out) / 2.0f;
        const dxlib::Vector3 p(x * mid, 0.0f, z * mid);
        (field.GetHeight(p, radius) < kFieldWall ? in : out) = mid;
    }
    return dxlib::Vector3(x * in, 0.0f, z * in);
}

class StartViewFrame : public dxlib::testing::GameFrameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(160, 120);
        fieldtest::StandardSource source;
        ASSERT_EQ(0, standard->Load(source, nullptr));
        body.reset(fieldtest::MeshFromDescription(
            "bone root - 0 0 0\nmaterial 0.9 0.5 0.3 1\nbox root 0.8 1.8 0.6 0 0.9 0\n",
            "effects/standard.fx"));
        ASSERT_NE(nullptr, body);
    }
    void TearDown() override {
        SetRunningBattle(nullptr);
        body.reset();
        standard->ReleaseEffect();
        GameFrameTest::TearDown();
    }

    // The box where `player` stands, through the view the battle's frame left in the standard effect.
    void DrawBody(IPlayer& player) {
        dxlib::Matrix world;
        dxlib::MatrixRotationY(&world, player.facingAngles.y);
        world._41 = player.position.x;
        world._42 = player.position.y;
        world._43 = player.position.z;
        // The head-up display, drawn last, leaves the depth test off.
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->BeginScene();
        standard->SetTransform(&world);
        standard->drawType = 0;
        standard->DrawMesh(*body,
                           dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
        device->EndScene();
    }

    static std::size_t Differing(const d3d9test::Image& a, const d3d9test::Image& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) ++count;
        return count;
    }

    // The box of `player` from the battle's camera: at least 90% of it over the battle's frame.
    void ExpectInView(CBattle& battle, IPlayer& player) {
        ASSERT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        battle.Draw(false);
        device->EndScene();
        const d3d9test::Image stage = ReadBack();
        DrawBody(player);
        const std::size_t seen = Differing(stage, ReadBack());

        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        const d3d9test::Image empty = ReadBack();
        DrawBody(player);
        const std::size_t whole = Differing(empty, ReadBack());

        // Ahead of the camera: even from the intro's farthest start the body is a few hundred pixels.
        EXPECT_GT(whole, stage.pixels.size() / 100);
        EXPECT_GE(seen * 10, whole * 9)
            << seen << " of " << whole << " pixels of side " << player.side << " in view";
    }

    // Both characters where `at` and `to` are, each facing the other as a round's start turns them,
    // and the game's own cameras given the frames they take to settle.
    static void Place(CBattle& battle, const dxlib::Vector3& at, const dxlib::Vector3& to) {
        const dxlib::Vector3 places[2] = {at, to};
        for (int side = 0; side < 2; ++side) {
            IPlayer& player = *battle.GetPlayer(side);
            const dxlib::Vector3& other = places[1 - side];
            player.position = places[side];
            player.position.y = battle.GetStageHeight(&player.position, player.GetRadius());
            const float yaw =
                CalcYaw(dxlib::Vector3(other.x - places[side].x, 0.0f, other.z - places[side].z));
            player.facingAngles = dxlib::Vector3(IPlayer::kStartPitch, yaw, 0.0f);
            player.cameraAngles = player.facingAngles;
        }
        for (int frame = 0; frame < 20; ++frame) battle.Step(0, 0);
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    StageBattle characters;
    std::unique_ptr<dxlib::Mesh> body;
};

TEST_P(StartViewFrame, EachSideSeesItsOwnCharacterFromTheIntroToTheFight) {
    const int number = GetParam();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("seen from side " + std::to_string(side));
        std::unique_ptr<CBattle> battle = StageBattle::Make(
            number, [&](int s) { return characters.TestCharacter(s); }, side);
        battle->BeginMatch();
        IPlayer& own = *battle->GetPlayer(side);
        // The intro's camera closes in from 2.2 times its distance.
        for (int frame = 0; battle->GetState() == CBattle::kIntro; ++frame) {
            if (frame % 30 == 0) {
                SCOPED_TRACE("intro frame " + std::to_string(frame));
                ExpectInView(*battle, own);
            }
            battle->Step(0, 0);
        }
        ASSERT_EQ(CBattle::kFight, battle->GetState());
        ExpectInView(*battle, own);
        SetRunningBattle(nullptr);
    }
}

TEST_P(StartViewFrame, BothCharactersInViewAtTheCourtsEdgesAndCorners) {
    std::unique_ptr<CBattle> battle =
        StageBattle::Make(GetParam(), [&](int s) { return characters.TestCharacter(s); });
    battle->BeginMatch();
    while (battle->GetState() == CBattle::kIntro) battle->Step(0, 0);
    IField& field = *battle->GetField();
    const float radius = battle->GetPlayer(0)->GetRadius();
    // The court's half extents along its axes; the places below are its corners, the middles of its edges
    // and the quarters between, with side 1 four units in: straight across from an edge, toward the
    // centre from a corner. Side 0's camera stands out beyond the wall behind it.
    const float halfWidth = CourtEdge(field, 100.0f, 0.0f, radius).x;
    const float halfDepth = CourtEdge(field, 0.0f, 100.0f, radius).z;
    constexpr float kSteps[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    for (float u : kSteps) {
        for (float v : kSteps) {
            const bool edgeX = std::fabs(u) == 1.0f;
            const bool edgeZ = std::fabs(v) == 1.0f;
            if (!edgeX && !edgeZ) continue;
            const dxlib::Vector3 at = CourtEdge(field, u * halfWidth, v * halfDepth, radius);
            const float ax = edgeX ? -u : 0.0f;
            const float az = edgeZ ? -v : 0.0f;
            const float length = std::sqrt(ax * ax + az * az);
            const dxlib::Vector3 to(at.x + 4.0f * ax / length, 0.0f, at.z + 4.0f * az / length);
            SCOPED_TRACE("side 0 at (" + std::to_string(at.x) + ", " + std::to_string(at.z) +
                         "), side 1 at (" + std::to_string(to.x) + ", " + std::to_string(to.z) + ")");
            Place(*battle, at, to);
            ASSERT_EQ(CBattle::kFight, battle->GetState());
            for (int side = 0; side < 2; ++side) ExpectInView(*battle, *battle->GetPlayer(side));
        }
    }
    SetRunningBattle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stages, StartViewFrame, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage0" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace game::testing
