// Character 02's class without files: the hammer's part in the gauge tests, the round start and
// the body collision list.
#include "game/characters/player02/ReturnLW.h"
#include "game/characters/player02/tests/Player02TestSupport.h"

namespace {

using game::player02::CPlayer;
using player02test::Player02Test;

// A separately built CPlayer, not wired into the fixture's battle. Its hammer starts in hand, and
// its body list has two swept spheres followed by an end marker. GetCollision returns the same
// list for index 0 and index 1, so there is one shared list rather than one per index.
TEST_F(Player02Test, TheHammerIsInHandFromTheStartAndTheBodyListHasTwoSpheres) {
    CPlayer fresh(1);
    EXPECT_TRUE(fresh.hammerInHand);
    const game::CollisionRecord* list = fresh.GetCollision(0);
    EXPECT_EQ(game::kCollisionSweptSphere, list[0].kind);
    EXPECT_EQ(game::kCollisionSweptSphere, list[1].kind);
    EXPECT_EQ(game::kCollisionEnd, list[2].kind);
    EXPECT_EQ(list, fresh.GetCollision(1));
    EXPECT_EQ(2, fresh.GetCharacterId());
    EXPECT_EQ(2, fresh.GetConstant47());
    EXPECT_EQ(3, fresh.GetConstant48());
    EXPECT_EQ(0, fresh.GetConstant49());
}

// A thrown hammer refuses the left weapon whatever the gauge holds, and only the left weapon.
TEST_F(Player02Test, WithTheHammerAwayTheLeftGaugeRefusesEvenAFreeShot) {
    // Paying 2000 from the round's starting gauge leaves 8000, and the hammer is taken as part of
    // a successful left payment.
    player.ResetRound(100, 100);
    ASSERT_TRUE(player.ConsumeGauge(game::kLeftWeapon, 2000.0f));
    EXPECT_FALSE(player.hammerInHand) << "a successful left fire takes the hammer";
    EXPECT_EQ(8000u, player.gauge[game::kLeftWeapon]);
    // Refilling the gauge means the refusals below can only come from the hammer being away, not
    // from a short gauge.
    player.gauge[game::kLeftWeapon] = game::IPlayer::kGaugeFull;

    // The latch is cleared first, so the 1 below shows that the refused check set it. Even a cost
    // of 0 is refused, and only the left side's short timer starts at 30.
    player.fireLatch[game::kLeftWeapon] = 0;
    EXPECT_FALSE(player.CheckGauge(game::kLeftWeapon, 0.0f));
    EXPECT_EQ(1, player.fireLatch[game::kLeftWeapon]);
    EXPECT_EQ(30, player.gaugeShortTimer[game::kLeftWeapon]);
    EXPECT_EQ(0, player.gaugeShortTimer[game::kRightWeapon]);
    EXPECT_EQ(0, player.gaugeShortTimer[game::kCenterWeapon]);
    // The right and centre sides still check and pay normally while the hammer is away.
    for (int side : {game::kRightWeapon, game::kCenterWeapon}) {
        EXPECT_TRUE(player.CheckGauge(side, 0.0f)) << side;
        EXPECT_TRUE(player.ConsumeGauge(side, 100.0f)) << side;
    }
    // The timer is cleared first, so the 30 below shows that ConsumeGauge restarts it on its own
    // refusal. The full gauge is left untouched.
    player.gaugeShortTimer[game::kLeftWeapon] = 0;
    EXPECT_FALSE(player.ConsumeGauge(game::kLeftWeapon, 0.0f)) << "a second throw waits for the hammer";
    EXPECT_EQ(30, player.gaugeShortTimer[game::kLeftWeapon]);
    EXPECT_EQ(game::IPlayer::kGaugeFull, player.gauge[game::kLeftWeapon]);
}

// Cases, traced: gauge 3000 with cost 3000 is paid down to exactly 0. Gauge 2999 with cost 3000 is
// refused, keeps 2999 and starts the timer at 30. A paid left cost takes the hammer, and a refused
// one leaves it in hand.
TEST_F(Player02Test, ACostEqualToTheGaugeLeavesZeroAndTooMuchStartsTheShortTimer) {
    struct Case {
        int side;
        std::uint32_t gauge;
        float cost;
        bool paid;
        std::uint32_t left;
        bool hammerAfter;
    };
    const Case cases[] = {
        {game::kRightWeapon, 3000, 3000.0f, true, 0, true},
        {game::kLeftWeapon, 2500, 2500.0f, true, 0, false},
        {game::kCenterWeapon, 2999, 3000.0f, false, 2999, true},
        {game::kLeftWeapon, 1999, 2000.0f, false, 1999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // Each case starts from a new round. The third case expects the hammer back after the
        // second case took it, so ResetRound restores the hammer.
        player.ResetRound(100, 100);
        player.gauge[c.side] = c.gauge;
        // CheckGauge and ConsumeGauge run on the same state. A passing check leaves the timer at
        // 0, so only a refusal starts it.
        EXPECT_EQ(c.paid, player.CheckGauge(c.side, c.cost));
        EXPECT_EQ(c.paid, player.ConsumeGauge(c.side, c.cost));
        EXPECT_EQ(c.left, player.gauge[c.side]);
        EXPECT_EQ(c.paid ? 0 : 30, player.gaugeShortTimer[c.side]);
        EXPECT_EQ(c.hammerAfter, player.hammerInHand);
    }
}

// The returning hammer's vanish and the next round both put the hammer back in hand.
TEST_F(Player02Test, TheReturningHammerAndTheRoundStartPutTheHammerBack) {
    player.ResetRound(100, 100);
    // A cost of 0 still takes the hammer, because the payment succeeds.
    ASSERT_TRUE(player.ConsumeGauge(game::kLeftWeapon, 0.0f));
    // Side 0 puts the returning hammer into battle.weapons[0]. Its OnVanish is what puts character
    // 02's hammer back in hand.
    game::player02::ReturnLW::Create(0, dxlib::Vector3(1, 1, 1), 0.0f, false);
    ASSERT_EQ(1u, battle.weapons[0].size());
    battle.weapons[0][0]->OnVanish();
    EXPECT_TRUE(player.hammerInHand);

    ASSERT_TRUE(player.ConsumeGauge(game::kLeftWeapon, 0.0f));
    // Disturbs both collision records, so the checks below show that ResetRound rewrites them:
    // both endpoints at the origin, and the radius 0.4 from body_r in the base script.
    player.collisionRecords[0].to = dxlib::Vector3(1, 2, 3);
    player.collisionRecords[1].radius = 9.0f;
    player.ResetRound(100, 100);
    EXPECT_TRUE(player.hammerInHand);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(player02test::Near(dxlib::Vector3(0, 0, 0), player.collisionRecords[i].from));
        EXPECT_TRUE(player02test::Near(dxlib::Vector3(0, 0, 0), player.collisionRecords[i].to));
        EXPECT_EQ(0.4f, player.collisionRecords[i].radius);
    }
}

// Another character's vanishing hammer (a weapon of an owner that is not character 02) changes
// nothing.
TEST_F(Player02Test, AReturningHammerOfAnotherCharacterTouchesNoFlag) {
    // Gives the opponent the same number of mesh slots the fixture gives the character before a
    // weapon is created on side 1.
    opponent.meshes.resize(7);
    game::player02::ReturnLW::Create(1, dxlib::Vector3(1, 1, 1), 0.0f, false);
    ASSERT_EQ(1u, battle.weapons[1].size());
    // The character's hammer is marked away first, so any wrong restore by the opponent's weapon
    // would show as true.
    player.hammerInHand = false;
    battle.weapons[1][0]->OnVanish();
    EXPECT_FALSE(player.hammerInHand);
}

}  // namespace
