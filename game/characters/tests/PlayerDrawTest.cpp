// The shared character draw and barrier on the null device: the translucent part is queued on
// every frame, blinked ones too, and the barrier leaves the blend as it found it; which motions
// show the booster flames.
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/characters/tests/WeaponTestSupport.h"
#include "graphics/tests/NullDevice.h"

namespace {

class PlayerDrawTest : public GraphicsDeviceTest {
protected:
    game::testing::FakeBattle battle;
    game::testing::TestPlayer player{0};
};

TEST_F(PlayerDrawTest, TranslucentPartIsQueuedAtThePositionAlsoOnBlinkedFrames) {
    player.position = dxlib::Vector3(1, 2, 3);
    player.getUpTimer = 5;
    for (std::uint32_t frame : {0u, 1u, 2u, 3u}) {
        battle.alphaDrawables.clear();
        battle.frame = frame;
        player.DrawCharacter();
        ASSERT_EQ(1u, battle.alphaDrawables.size()) << frame;
        EXPECT_TRUE(weapontest::Same(player.position, battle.alphaDrawables[0].first));
        EXPECT_EQ(static_cast<game::IAlphaDrawable*>(&player), battle.alphaDrawables[0].second);
    }
    // A figure that only poses draws nothing.
    EXPECT_TRUE(driver->draws.empty());
}

TEST_F(PlayerDrawTest, BarrierBlendsWithDestinationAlphaThenRestoresInverseSourceAlpha) {
    for (std::uint32_t frame : {0u, 2u}) {
        battle.frame = frame;
        player.hitFreeCounter = 3;
        player.DrawBarrier();
        DWORD blend = 0;
        device->GetRenderState(D3DRS_DESTBLEND, &blend);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
    }
    EXPECT_TRUE(driver->draws.empty()) << "no barrier mesh: nothing drawn";
}

TEST_F(PlayerDrawTest, BoostersShowInTheirMotionsAndInStrikesOnlyWhileActive) {
    struct Case {
        std::uint32_t motion;
        bool idle, active;
    };
    // Each range's ends and the motions just outside them.
    const Case cases[] = {
        {2, false, false},  {3, true, true},    {18, true, true},   {19, false, false}, {27, false, false},
        {28, true, true},   {29, true, true},   {30, false, false}, {39, false, false}, {40, true, true},
        {55, true, true},   {56, false, true},  {57, true, true},   {58, false, false}, {59, true, true},
        {74, true, true},   {75, false, true},  {76, true, true},   {77, false, false}, {78, true, true},
        {93, true, true},   {94, false, true},  {95, true, true},   {96, false, false}, {104, false, false},
        {105, false, true}, {107, false, true}, {108, true, true},  {109, true, true},  {110, false, false},
    };
    for (const Case& c : cases) {
        player.motion = c.motion;
        player.aimFlag = 0;
        EXPECT_EQ(c.idle, player.ShowsBoosters()) << c.motion;
        player.aimFlag = 1;
        EXPECT_EQ(c.active, player.ShowsBoosters()) << c.motion << " active";
    }
}

}  // namespace
