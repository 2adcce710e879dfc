// The shared character draw and barrier on the null device: the translucent part is queued on
// every frame, blinked ones too, and the barrier leaves the blend as it found it.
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

}  // namespace
