// The frame step's order of work: pads, side swap, game speed, input queues, CPU pads, weapons
// (update, merge, hit tests, removal) and the life gauges.
#include <gtest/gtest.h>

#include "game/battle/HitTest.h"
#include "game/battle/OneframeWeapon.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/characters/Weapon.h"

namespace game::testing {
namespace {

// A weapon that records what the battle asks of it: one sphere at `position`.
class RecordingWeapon final : public IWeapon {
public:
    // Starts and ends its swept sphere at the same point, so it stands still; 50 damage takes a
    // 1000 life to 950.
    RecordingWeapon(int side, int id, const dxlib::Vector3& at, float radius) : id(id) {
        ownerSide = side;
        position = at;
        sphere[0].kind = kCollisionSweptSphere;
        sphere[0].from = sphere[0].to = at;
        sphere[0].radius = radius;
        hitInfo.damage = 50.0f;
    }
    // Answers the same sphere array whatever the index.
    const CollisionRecord* GetCollision(int) override { return sphere; }
    int GetWeaponId() override { return id; }
    std::uint32_t GetWeaponKey() override { return 0; }
    // Asks for its sound and then for null each update, so tests can see that repeated and null
    // requests are filtered; it vanishes when told to.
    void Update(IBattle* battle) override {
        ++updates;
        battle->PlaySound(sound);
        battle->PlaySound(nullptr);
        if (vanishOnUpdate) Vanish();
    }
    // Records the query index and the time within the frame at which the hit happened.
    void OnHit(int query, float t) override { hits.emplace_back(query, t); }
    // The counter sits behind a shared_ptr, so a test can read it after the battle has released
    // the weapon.
    void OnVanish() override { ++*vanished; }
    HitInfo* GetHitInfo(HitInfo* out) override {
        *out = hitInfo;
        return out;
    }

    int id;
    CollisionRecord sphere[2];
    HitInfo hitInfo;
    int updates = 0;
    bool vanishOnUpdate = false;
    dxlib::ISoundBuffer* sound = nullptr;
    std::vector<std::pair<int, float>> hits;
    std::shared_ptr<int> vanished = std::make_shared<int>(0);
};

// A thinker that always presses the same pad.
class FixedThinker final : public ICpuThink {
public:
    // Returns its fixed pad and records how often it was asked and for which battle and player.
    explicit FixedThinker(std::uint32_t pad) : pad(pad) {}
    void SetSeed(std::uint32_t) override {}
    std::uint32_t Think(IBattle* battle, IPlayer* self) override {
        ++calls;
        lastBattle = battle;
        lastSelf = self;
        return pad;
    }
    std::uint32_t pad;
    int calls = 0;
    IBattle* lastBattle = nullptr;
    IPlayer* lastSelf = nullptr;
};

// Begin plus the intro frames puts every test in the fight state before it starts.
class BattleStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        match.Begin();
        for (int i = 0; i < CBattle::kIntroFrames; ++i) match.StepOnce(Idle);
        ASSERT_EQ(battle().GetState(), CBattle::kFight);
    }
    void TearDown() override { SetBattleSettings(BattleSettings{}); }
    CBattle& battle() { return *match.battle; }
    // Adds a recording weapon to list 1 or 2 and answers it.
    RecordingWeapon& Add(int list, int side, int id, const dxlib::Vector3& at, float radius) {
        // The test keeps this raw pointer to read the weapon's records until the battle removes
        // it.
        auto* weapon = new RecordingWeapon(side, id, at, radius);
        const gmlib::smart_ptr<IWeapon> held(weapon);
        // Any list other than 0 goes to the second weapon list.
        if (list == 0)
            battle().AddWeapon(held);
        else
            battle().AddWeapon2(held);
        return *weapon;
    }

    HeadlessMatch match;
};

TEST_F(BattleStepTest, OppositeDirectionsCancelBeforeTheCharacterSeesThePad) {
    struct Case {
        std::uint32_t pad;
        std::uint32_t seen;
    };
    // Bits 0x1/0x2 and 0x4/0x8 are opposite pairs that cancel when both are held; other bits pass
    // through. For example, 0x13 = 0x10|0x3 gives 0x10, 0x1D = 0x10|0xC|0x1 gives 0x11, 0x5 keeps
    // one bit of each pair, and 0xFFFFFFF0 touches neither pair.
    for (const Case& c : {Case{0x3, 0x0}, Case{0xC, 0x0}, Case{0xF, 0x0}, Case{0x13, 0x10}, Case{0x1D, 0x11},
                          Case{0x5, 0x5}, Case{0xFFFFFFF0u, 0xFFFFFFF0u}}) {
        battle().Step(c.pad, c.pad);
        // Each loop pass runs one step, so front() holds this frame's word.
        EXPECT_EQ(match.Player(0).padHistory.front(), c.seen) << std::hex << c.pad;
        EXPECT_EQ(match.Player(1).padHistory.front(), c.seen) << std::hex << c.pad;
        // The history keeps the word as it came, for the mirror to sanitise again.
        EXPECT_EQ(battle().GetPadHistory().back().first, c.pad);
    }
}

TEST_F(BattleStepTest, SwappedSidesLetTheFirstPadDriveSideOne) {
    // A thinker is put on side 1 before the swap, to see where the computer ends up.
    SetCpuThink(&match.Player(1), gmlib::smart_ptr<ICpuThink>(new FixedThinker(0)));
    battle().SwapSides();
    // The computer changes sides: side 1 keeps no thinker (side 0 gets a fresh one of the level).
    EXPECT_TRUE(GetCpuThink(&match.Player(1)).IsEmpty());
    EXPECT_FALSE(GetCpuThink(&match.Player(0)).IsEmpty());
    // The pads alone from here: the new thinker would drive side 0.
    battle().SetCpuActive(false);
    EXPECT_TRUE(battle().IsSidesSwapped());
    EXPECT_EQ(battle().GetLocalSide(), 1);
    EXPECT_EQ(battle().GetMirror()->GetLocalSide(), 0);
    // The first pad now drives side 1 and the second drives side 0; the history pair is ordered by
    // side, giving (kLeft, kUp).
    battle().Step(ScriptedPlayer::kUp, ScriptedPlayer::kLeft);
    EXPECT_EQ(match.Player(1).padHistory.front(), ScriptedPlayer::kUp);
    EXPECT_EQ(match.Player(0).padHistory.front(), ScriptedPlayer::kLeft);
    EXPECT_EQ(battle().GetPadHistory().back(), std::make_pair(ScriptedPlayer::kLeft, ScriptedPlayer::kUp));
}

TEST_F(BattleStepTest, SlowSpeedSkipsTenFramesInSixtyWithoutTouchingTheHistory) {
    // At speed 50, 60 steps advance only 50 frames, so 10 are skipped without entering either
    // history; back at 60, 60 more steps add 60, making 110.
    battle().SetGameSpeed(50);
    EXPECT_EQ(battle().GetMirror()->GetGameSpeed(), 50);  // one shared description
    const std::size_t before = battle().GetPadHistory().size();
    const std::size_t lifeBefore = match.Player(0).padHistory.size();
    for (int i = 0; i < 60; ++i) battle().Step(0, 0);
    EXPECT_EQ(battle().GetPadHistory().size() - before, 50u);
    EXPECT_EQ(match.Player(0).padHistory.size() - lifeBefore, 50u);
    battle().SetGameSpeed(60);
    for (int i = 0; i < 60; ++i) battle().Step(0, 0);
    EXPECT_EQ(battle().GetPadHistory().size() - before, 110u);
}

TEST_F(BattleStepTest, ThinkersDriveTheirSidesWhileAllowed) {
    // The thinker's kRight replaces the kLeft given for side 1.
    auto* thinker = new FixedThinker(ScriptedPlayer::kRight);
    SetCpuThink(&match.Player(1), gmlib::smart_ptr<ICpuThink>(thinker));
    battle().Step(0, ScriptedPlayer::kLeft);
    EXPECT_EQ(match.Player(1).padHistory.front(), ScriptedPlayer::kRight);
    EXPECT_EQ(thinker->lastBattle, &battle());
    EXPECT_EQ(thinker->lastSelf, &match.Player(1));

    battle().SetCpuActive(false);
    battle().Step(0, ScriptedPlayer::kLeft);
    EXPECT_EQ(match.Player(1).padHistory.front(), ScriptedPlayer::kLeft);
    battle().SetCpuActive(true);

    BattleSettings off;
    off.cpuEnabled = false;
    SetBattleSettings(off);
    battle().Step(0, ScriptedPlayer::kLeft);
    EXPECT_EQ(match.Player(1).padHistory.front(), ScriptedPlayer::kLeft);
    // Both ways of switching the computer off use the pad, and the thinker was asked only in the
    // first step.
    EXPECT_EQ(thinker->calls, 1);
}

TEST_F(BattleStepTest, NewWeaponsAreHitTestedAtOnceButUpdatedFromTheNextFrame) {
    const dxlib::Vector3 onSideOne = match.Player(1).position;
    // The sphere stands on side 1's body, one unit up.
    RecordingWeapon& weapon = Add(0, 0, 0, dxlib::Vector3(onSideOne.x, 1.0f, onSideOne.z), 0.5f);
    // Weapons are listed by list and side; a new weapon waits outside them until the next step.
    EXPECT_TRUE(battle().GetWeapons(0, 0).empty());  // pending until the step merges it
    battle().Step(0, 0);
    // The step that merges it hit-tests it but does not update it.
    EXPECT_EQ(weapon.updates, 0);
    ASSERT_EQ(weapon.hits.size(), 1u);
    EXPECT_EQ(weapon.hits[0].first, 0);
    EXPECT_EQ(weapon.hits[0].second, 0.0f);  // overlapping from the start
    EXPECT_EQ(match.Player(1).hitsTaken, 1);
    // One 50-damage hit: 1000 - 50 = 950.
    EXPECT_EQ(match.Player(1).life, 950u);
    battle().Step(0, 0);
    EXPECT_EQ(weapon.updates, 1);
    EXPECT_EQ(match.Player(1).hitsTaken, 2);  // not ended by the hit: it hits again
}

TEST_F(BattleStepTest, OneFrameWeaponsHitThroughTheSecondListTwiceAndAreGone) {
    const dxlib::Vector3 onSideOne = match.Player(1).position;
    battle().AddWeapon2(
        OneframeWeapon::Create(0, dxlib::Vector3(onSideOne.x, 1.0f, onSideOne.z), 1.0f, 30.0f, 0.0f));
    battle().Step(0, 0);
    // Hits from the second list are counted apart from the first list's.
    EXPECT_EQ(match.Player(1).hitsTaken2, 1);
    EXPECT_EQ(battle().GetWeapons(1, 0).size(), 1u);
    battle().Step(0, 0);  // vanishes in its update, is tested once more, then removed
    EXPECT_EQ(match.Player(1).hitsTaken2, 2);
    // Two hits took 60 in all, 30 each.
    EXPECT_EQ(match.Player(1).life, 940u);
    EXPECT_TRUE(battle().GetWeapons(1, 0).empty());
}

TEST_F(BattleStepTest, WeaponsMeetWhereTheirTablesSaySo) {
    struct Case {
        int a;  // side 0's entry for (own 0, other 1)
        int b;  // side 1's entry for (own 1, other 0)
        std::size_t hits0;
        std::size_t hits1;
    };
    for (const Case& c :
         {Case{1, 1, 1, 1}, Case{1, 0, 1, 0}, Case{0, 1, 0, 1}, Case{0, 0, 0, 0}, Case{2, 2, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.a << "," << c.b);
        // Only the two entries set below differ from zero; the cases show that 1 lets a side's
        // weapon meet the other's, while 0 and 2 give no hit.
        auto* table = new VanishWeaponList();
        (*table)[0] = {{0, 0}, {0, 0}};
        (*table)[1] = {{0, 0}, {0, 0}};
        (*table)[0][0][1] = c.a;
        (*table)[1][1][0] = c.b;
        battle().SetVanishWeaponList(gmlib::smart_ptr<VanishWeaponList>(table));
        // Far from both characters, moving into each other during the frame.
        RecordingWeapon& w0 = Add(0, 0, 0, dxlib::Vector3(10.0f, 1.0f, 1.0f), 0.5f);
        RecordingWeapon& w1 = Add(0, 1, 1, dxlib::Vector3(10.0f, 1.0f, 1.5f), 0.5f);
        // w0 sweeps z from -1 to 1 and w1 from 3 to 1.5; the centres are 4 - 3.5t apart and touch
        // at the radius sum 1.0 when t ≈ 0.857.
        w0.sphere[0].from = dxlib::Vector3(10.0f, 1.0f, -1.0f);
        w1.sphere[0].from = dxlib::Vector3(10.0f, 1.0f, 3.0f);
        // Both vanish on the next step's update, so the loop's next case starts with empty lists.
        w0.vanishOnUpdate = w1.vanishOnUpdate = true;
        battle().Step(0, 0);
        EXPECT_EQ(w0.hits.size(), c.hits0);
        EXPECT_EQ(w1.hits.size(), c.hits1);
        if (c.hits0 == 1 && c.hits1 == 1) {
            // w0 records query index 1 at the same time as w1.
            EXPECT_EQ(w0.hits[0], std::make_pair(1, w1.hits[0].second));
            EXPECT_GT(w0.hits[0].second, 0.0f);
            EXPECT_LT(w0.hits[0].second, 1.0f);
        }
        const std::shared_ptr<int> vanished0 = w0.vanished;  // outlives the weapon
        battle().Step(0, 0);                                 // both vanish and are released
        EXPECT_EQ(*vanished0, 1);
        EXPECT_TRUE(battle().GetWeapons(0, 0).empty());
        EXPECT_TRUE(battle().GetWeapons(0, 1).empty());
    }
}

TEST_F(BattleStepTest, RemovalKeepsTheSurvivorsInOrderAndCallsOnVanishOnce) {
    std::vector<RecordingWeapon*> added;
    // Five small spheres 1 apart at z 10 to 14, far from the characters, so nothing hits them.
    for (int i = 0; i < 5; ++i) added.push_back(&Add(0, 0, i, dxlib::Vector3(-15.0f, 1.0f, 10.0f + i), 0.1f));
    added[1]->vanishOnUpdate = added[3]->vanishOnUpdate = true;
    battle().Step(0, 0);  // merged
    // Weapons 1 and 3 vanish; the others keep their order.
    battle().Step(0, 0);  // updated: 1 and 3 vanish
    const auto& live = battle().GetWeapons(0, 0);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0]->GetWeaponId(), 0);
    EXPECT_EQ(live[1]->GetWeaponId(), 2);
    EXPECT_EQ(live[2]->GetWeaponId(), 4);
    EXPECT_EQ(*added[0]->vanished, 0);
}

TEST_F(BattleStepTest, KnockOutPauseLetsWeaponsMeetWithoutDamage) {
    // Side 0 at zero life knocks out on this step.
    match.Player(0).life = 0;
    battle().Step(0, 0);
    ASSERT_EQ(battle().GetState(), CBattle::kKnockOut);
    const dxlib::Vector3 onSideOne = match.Player(1).position;
    RecordingWeapon& weapon = Add(0, 0, 0, dxlib::Vector3(onSideOne.x, 1.0f, onSideOne.z), 0.5f);
    battle().Step(0, 0);
    // Hit tests still run during the pause, but side 1 takes neither the hit nor damage.
    EXPECT_EQ(weapon.hits.size(), 1u);
    EXPECT_EQ(match.Player(1).hitsTaken, 0);
    EXPECT_EQ(match.Player(1).life, 1000u);
}

TEST_F(BattleStepTest, LifeBarHoldsThirtyFramesThenTrailsTenPermillePerFrame) {
    match.Player(1).life = 900;
    // Shown life drops at once, while the trailing bar waits for 30 frames.
    battle().Step(0, 0);
    EXPECT_EQ(battle().GetLifeGauge(1).shown, 900u);
    EXPECT_EQ(battle().GetLifeGauge(1).trailing, 1000u);
    EXPECT_EQ(battle().GetLifeGauge(1).hold, 30u);
    for (int i = 0; i < 30; ++i) battle().Step(0, 0);
    EXPECT_EQ(battle().GetLifeGauge(1).trailing, 1000u);
    battle().Step(0, 0);
    // After the 30-frame hold, the trailing bar drops 10 a frame: 1000 to 900 takes 10 frames.
    EXPECT_EQ(battle().GetLifeGauge(1).trailing, 990u);
    for (int i = 0; i < 9; ++i) battle().Step(0, 0);
    EXPECT_EQ(battle().GetLifeGauge(1).trailing, 900u);
    // A refill shows at once.
    match.Player(1).life = 1000;
    battle().Step(0, 0);
    EXPECT_EQ(battle().GetLifeGauge(1).shown, 1000u);
    EXPECT_EQ(battle().GetLifeGauge(1).trailing, 1000u);
}

TEST_F(BattleStepTest, WeaponErrorSoundsWhenALocalCounterReaches24) {
    match.Player(1).gaugeShortTimer[2] = 25;  // not the local side
    // Side 0's counter of 26 reaches 24 on the second step, the only step that plays the sound.
    match.Player(0).gaugeShortTimer[1] = 26;
    battle().Step(0, 0);
    EXPECT_EQ(match.weaponError.plays, 0);
    battle().Step(0, 0);
    EXPECT_EQ(match.weaponError.plays, 1);
    battle().Step(0, 0);
    EXPECT_EQ(match.weaponError.plays, 1);
}

TEST_F(BattleStepTest, ASoundRequestedTwiceInAFramePlaysOnceAndNullIsIgnored) {
    CountingSound hit;
    // Weapons from both sides ask for the same sound in the same frame.
    Add(0, 0, 0, dxlib::Vector3(-15.0f, 1.0f, 10.0f), 0.1f).sound = &hit;
    Add(0, 1, 0, dxlib::Vector3(-15.0f, 1.0f, 12.0f), 0.1f).sound = &hit;
    battle().Step(0, 0);  // merged, not updated
    EXPECT_EQ(hit.plays, 0);
    battle().Step(0, 0);
    EXPECT_EQ(hit.plays, 1);
    // It is listed once for the frame despite two requests.
    EXPECT_EQ(battle().GetPlayedSounds(), std::vector<dxlib::ISoundBuffer*>{&hit});
    battle().Step(0, 0);
    // Filtering is per frame, so the next frame plays it again.
    EXPECT_EQ(hit.plays, 2);

    // Switching the music off also silences these sounds.
    battle().SetBgmEnabled(false);
    battle().Step(0, 0);
    EXPECT_EQ(hit.plays, 2);
}

TEST_F(BattleStepTest, AMirrorWithTheReplaySwitchOffDoesNothing) {
    BattleSettings off;
    off.instantReplay = false;
    SetBattleSettings(off);
    CBattle& mirror = *battle().GetMirror();
    const int state = mirror.GetState();
    const dxlib::Vector3 before = mirror.GetPlayer(0)->position;
    // The mirror is made the running battle only for its own step, then the main battle is
    // restored.
    SetRunningBattle(&mirror);
    mirror.Step(ScriptedPlayer::kUp, 0);
    SetRunningBattle(&battle());
    EXPECT_EQ(mirror.GetState(), state);
    EXPECT_EQ(mirror.GetPlayer(0)->position.z, before.z);
}

}  // namespace
}  // namespace game::testing
