// Character 05's class without files: its launch-point table, its round start and identity, and
// the smoke buffers that the last character-05 object releases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/player05/Player.h"
#include "game/characters/player05/SmokeD.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "graphics/tests/NullDevice.h"

namespace game::player05 {
namespace {

// Script loads text into a player's parameters. Figure gives the player a test figure with the
// frames root, a and b, and updates its combined matrices so that frame positions are ready before
// BonePoint and LaunchPoints read them.
class Player05Test : public GraphicsDeviceTest {
protected:
    static void Script(CPlayer& player, const std::string& text) { game::testing::SetScript(player, text); }
    static void Figure(CPlayer& player) {
        player.figure =
            gmlib::smart_ptr<PlayerFigure>(game::testing::TestFigure::Create({"root", "a", "b"}, 4, 1));
        player.figure->UpdateCombinedMatrices(nullptr);
    }
};

// The first bone list fills the table from entry 0 and the second from entry 3. At most three
// names of the first list are used, and offsets past the end of their array read as 0. Entries
// that no name fills stay at zero.
TEST_F(Player05Test, SecondLauncherSetStartsAtEntryThreeAndUnfilledEntriesAreZero) {
    struct Case {
        std::string script;
        bool filled[6];
    };
    const Case cases[] = {
        {"launcher_bones_lrcvxxg \"a\"\nlauncher_offsets_geqlkrc 1, 2, 3\n"
         "launcher_bones2_lqabgbr \"b\"\nlauncher_offsets2_lcuoerl 4, 5, 6\n",
         {true, false, false, true, false, false}},
        // Four names: three are used; the missing offsets read 0.
        {"launcher_bones_lrcvxxg \"a\", \"b\", \"a\", \"b\"\nlauncher_offsets_geqlkrc 1, 2, 3\n",
         {true, true, true, false, false, false}},
        {"", {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        CPlayer player(0);
        Figure(player);
        Script(player, c.script);
        // The nonzero yaw and the offset position are shared by the table and by the expected
        // BonePoint calls.
        player.facingAngles.y = 0.4f;
        player.position = dxlib::Vector3(1.0f, 0.0f, -2.0f);
        dxlib::Vector3 table[CPlayer::kLaunchPoints];
        player.LaunchPoints(table);
        for (std::size_t i = 0; i < CPlayer::kLaunchPoints; ++i) {
            // Only the unfilled entries are checked for zero here.
            if (c.filled[i]) continue;
            EXPECT_EQ(0.0f, table[i].x) << i;
            EXPECT_EQ(0.0f, table[i].y) << i;
            EXPECT_EQ(0.0f, table[i].z) << i;
        }
        if (c.filled[3]) {
            // Entry 3 comes from the second lists: bone b with offset (4, 5, 6).
            const dxlib::Vector3 expected = player.BonePoint(dxlib::Vector3(4, 5, 6), "b");
            EXPECT_EQ(expected.x, table[3].x);
            EXPECT_EQ(expected.y, table[3].y);
            EXPECT_EQ(expected.z, table[3].z);
        }
        if (c.filled[2]) {
            // The third name is a, and its offset lies past the three-value array, so it reads as
            // zero.
            const dxlib::Vector3 expected = player.BonePoint(dxlib::Vector3(0, 0, 0), "a");
            EXPECT_EQ(expected.y, table[2].y) << "offsets past the array read 0";
        }
    }
}

// Facing 0 gives a body turn of pi in the shown pose. The offset (0.5, 0.25, 1) becomes (-0.5,
// 0.25, -1), which is raised by frame b's height and then moved by (1, 0, 2), giving (0.5, up +
// 0.25, 1).
TEST_F(Player05Test, BonePointCarriesTheOffsetThroughTheFrameAndTheBody) {
    CPlayer player(0);
    Figure(player);
    player.facingAngles.y = 0.0f;
    player.position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
    // Frame "b" stands straight above the root; the body turns by pi: (x, y, z) goes to (-x, y, -z),
    // then moves.
    const float up = player.GetFrameMatrix("b")->_42;
    ASSERT_GT(up, 0.0f);
    const dxlib::Vector3 p = player.BonePoint(dxlib::Vector3(0.5f, 0.25f, 1.0f), "b");
    EXPECT_NEAR(1.0f - 0.5f, p.x, 1e-5f);
    EXPECT_NEAR(up + 0.25f, p.y, 1e-5f);
    EXPECT_NEAR(2.0f - 1.0f, p.z, 1e-5f);
    const dxlib::Vector3 body = player.BonePoint(dxlib::Vector3(0.5f, 0.25f, 1.0f), "");
    // With an empty name, only the offset's 0.25 is left in y.
    EXPECT_NEAR(0.25f, body.y, 1e-5f) << "an empty name stays on the body";
}

// Character id 5 returns constants 2, 3 and 0. ResetRound rebuilds list 1 as three swept spheres
// of radius 0.3 with to.y 0, followed by an end marker. Clone copies the side and the current
// collision records but gets a figure of its own.
TEST_F(Player05Test, IdentityRoundStartAndClone) {
    CPlayer player(1);
    Figure(player);
    EXPECT_EQ(5, player.GetCharacterId());
    EXPECT_EQ(2, player.GetConstant47());
    EXPECT_EQ(3, player.GetConstant48());
    EXPECT_EQ(0, player.GetConstant49());
    // This value is set before the reset so that the reset can be seen zeroing to.y.
    player.collisionRecords[1].to = dxlib::Vector3(1, 2, 3);
    player.ResetRound(100, 100);
    const CollisionRecord* list = player.GetCollision(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kCollisionSweptSphere, list[i].kind);
        EXPECT_EQ(0.0f, list[i].to.y);
        EXPECT_EQ(0.3f, list[i].radius);
    }
    EXPECT_EQ(kCollisionEnd, list[3].kind);
    // The radius is changed after the reset so that the clone shows it copies the current records.
    player.collisionRecords[2].radius = 0.7f;
    std::unique_ptr<IPlayer> copy(player.Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(1, clone->side);
    EXPECT_EQ(0.7f, clone->collisionRecords[2].radius);
    EXPECT_NE(player.figure.get(), clone->figure.get()) << "its own figure";
}

// SmokeD's shared buffers stay alive while any character 05 object exists, clones included, and
// are released when the last one is destroyed.
TEST_F(Player05Test, TheLastCharacterObjectReleasesTheSmokeBuffers) {
    auto first = std::make_unique<CPlayer>(0);
    auto second = std::make_unique<CPlayer>(1);
    SmokeD::CreateSharedBuffers();
    ASSERT_NE(nullptr, SmokeD::SharedBuffers().quads);
    // The clone counts as a character object. After first and mirror go, second still keeps the
    // buffers.
    std::unique_ptr<IPlayer> mirror(first->Clone());
    first.reset();
    mirror.reset();
    EXPECT_NE(nullptr, SmokeD::SharedBuffers().quads) << "a character 05 is left";
    second.reset();
    EXPECT_EQ(nullptr, SmokeD::SharedBuffers().quads);
    EXPECT_EQ(nullptr, SmokeD::SharedBuffers().declaration);
}

}  // namespace
}  // namespace game::player05
