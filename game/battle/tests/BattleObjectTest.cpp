// The battle pair, its accessors, the round start and seeds, recording and playing back a match,
// the factories, the one-frame weapon and the life permille.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/OneframeWeapon.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

namespace game::testing {
namespace {

TEST(BattleObject, PairSharesTheDescriptionAndMirrorsTheLocalSide) {
    HeadlessMatch match;
    CBattle& battle = *match.battle;
    CBattle& mirror = *battle.GetMirror();
    EXPECT_FALSE(battle.IsMirror());
    EXPECT_TRUE(mirror.IsMirror());
    EXPECT_EQ(mirror.GetMirror(), nullptr);
    EXPECT_EQ(battle.GetBattleInfo(), mirror.GetBattleInfo());
    battle.SetLocalSide(0);
    EXPECT_EQ(mirror.GetLocalSide(), 1);
    battle.SetLocalSide(1);
    EXPECT_EQ(mirror.GetLocalSide(), 0);
    battle.SetGameSpeed(50);
    EXPECT_EQ(mirror.GetGameSpeed(), 50);
    EXPECT_EQ(battle.GetPlayer(2), nullptr);
    EXPECT_EQ(battle.GetPlayer(-1), nullptr);
    EXPECT_NE(mirror.GetPlayer(0), battle.GetPlayer(0));  // clones
    EXPECT_NE(mirror.GetField(), battle.GetField());
    EXPECT_EQ(battle.GetSeed(), 7u);
    EXPECT_EQ(mirror.GetSeed(), 7u);
    EXPECT_EQ(battle.GetSideRecord(2), nullptr);
    EXPECT_EQ(battle.GetSideRecord(1), &battle.GetWeapons(0, 1));
    EXPECT_TRUE(battle.GetSharedTexture(0).IsEmpty());
    EXPECT_TRUE(battle.GetSharedTexture(2).IsEmpty());
    EXPECT_EQ(battle.GetRoundCount(), 0);
    // Countdown and weapon-error sounds are shared; jingles and music stay with the main battle.
    EXPECT_EQ(mirror.GetSounds().countdown.get(), &match.countdown);
    EXPECT_TRUE(mirror.GetSounds().winJingle.IsEmpty());
    EXPECT_TRUE(mirror.GetSounds().bgm.IsEmpty());
}

TEST(BattleObject, CreationCopiesTheDescriptionHidesNamesAndRefusesAnUnreadableReplay) {
    BattleInfo info = HeadlessMatch::Description();
    info.playerName[0] = "left";
    info.playerName[1] = "right";
    info.hideNames = true;
    info.localSide = 1;
    std::unique_ptr<CBattle> battle(CreateBattle(info));
    EXPECT_EQ(battle->GetPlayerName(0), "");
    EXPECT_EQ(info.playerName[0], "left");
    EXPECT_EQ(battle->GetLocalSide(), 1);
    EXPECT_EQ(battle->GetMirror()->GetLocalSide(), 0);
    info.mode = game::kPlaybackMode;
    info.replayPath = "replay\\none\\missing.rep";
    EXPECT_EQ(CreateBattle(info), nullptr);
}

TEST(BattleObject, RoundsStartFacingEachOtherWithSeedsDrawnFromTheLastSeed) {
    HeadlessMatch first;
    HeadlessMatch second;
    first.Begin();
    second.Begin();
    CBattle& battle = *first.battle;
    EXPECT_EQ(battle.GetState(), CBattle::kIntro);
    EXPECT_EQ(battle.GetRoundIndex(), 0);
    EXPECT_EQ(battle.GetTimeLimit(), 4800u);
    for (int side = 0; side < 2; ++side) {
        const IPlayer& player = first.Player(side);
        EXPECT_EQ(player.position.z, side == 0 ? -5.0f : 5.0f);
        EXPECT_EQ(player.facingAngles.x, IPlayer::kStartPitch);
        EXPECT_EQ(player.cameraAngles.y, player.facingAngles.y);
    }
    EXPECT_EQ(first.Player(0).facingAngles.y, 0.0f);
    EXPECT_EQ(first.Player(1).facingAngles.y, -3.1415927f);
    // The round seed is the generator's next word after the description's seed.
    gmlib::CRandom expected(7);
    const std::uint32_t roundSeed = expected.Next32();
    EXPECT_EQ(battle.GetSeed(), roundSeed);
    EXPECT_EQ(battle.GetMirror()->GetSeed(), roundSeed);
    EXPECT_EQ(battle.GetMirror()->GetState(), CBattle::kIntro);
    // Two matches with one seed keep the same seeds round after round.
    for (int round = 1; round < 3; ++round) {
        battle.StartRound(round);
        second.battle->StartRound(round);
        EXPECT_EQ(battle.GetSeed(), second.battle->GetSeed());
        EXPECT_EQ(battle.GetMirror()->GetRoundIndex(), round);
    }
    EXPECT_EQ(battle.GetPicture(CBattle::kRoundPicture), "battle/round_3.png");
    battle.StartRound(3);  // no picture for a fourth round
    EXPECT_EQ(battle.GetPicture(CBattle::kRoundPicture), "");
    EXPECT_EQ(GetRunningBattle(), &battle);  // set back after the mirror's turn
}

// A match played with the scripted pads, written, then played back from the file alone: every
// frame's state is the same.
TEST(BattleObject, APlayedBackReplayRepeatsTheMatchFrameByFrame) {
    const std::filesystem::path dir = platform::test::ProcessTempFolder() / "tornelix-battle-replay";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string folder;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(dir.string()).c_str(), folder));
    const std::string path = folder + "\\match.rep";

    BattleInfo info = HeadlessMatch::Description();
    info.characterId[0] = 3;
    info.characterId[1] = 5;
    const PadScript script = [](int frame) {
        const std::uint32_t wander = (frame / 30) % 3 == 0 ? ScriptedPlayer::kLeft : ScriptedPlayer::kRight;
        return std::make_pair(ScriptedPlayer::kUp | ScriptedPlayer::kAttack | wander,
                              frame % 90 < 30 ? ScriptedPlayer::kDown | ScriptedPlayer::kAttack : wander);
    };
    std::vector<std::uint64_t> hashes;
    {
        HeadlessMatch original(info);
        original.Begin();
        ASSERT_GT(original.StepUntil(script,
                                     [&] {
                                         hashes.push_back(HashBattleState(*original.battle));
                                         return original.battle->IsFinished();
                                     }),
                  0);
        EXPECT_EQ(original.battle->GetRoundRecords().size(), 2u);
        original.battle->SaveReplay(path.c_str());
    }

    info.mode = game::kPlaybackMode;
    info.replayPath = path;
    HeadlessMatch playback(info);
    ASSERT_NE(playback.battle, nullptr);
    EXPECT_EQ(playback.battle->GetRoundCount(), 2);
    EXPECT_EQ(playback.battle->GetCharacterId(1), 5);
    playback.Begin();
    std::size_t frame = 0;
    playback.StepUntil(Idle, [&] {
        EXPECT_EQ(HashBattleState(*playback.battle), hashes[frame]) << frame;
        ++frame;
        return playback.battle->IsFinished() || frame == hashes.size() || HasFailure();
    });
    EXPECT_EQ(frame, hashes.size());
    EXPECT_TRUE(playback.battle->IsFinished());
    std::filesystem::remove_all(dir);
}

TEST(BattleObject, RestartingPlaybackAtARoundRestoresItsSeedWinsAndPads) {
    HeadlessMatch match;
    RoundRecord record;
    record.seed = 1234;
    record.wins[0] = 1;
    record.wins[1] = 0;
    record.padLog[0] = {0x1, 0x2, 0x4};
    record.padLog[1] = {0x8};
    match.battle->GetPlaybackRecords() = {RoundRecord{}, record};
    match.Begin();
    match.battle->StartRound(1);
    EXPECT_EQ(match.battle->GetSeed(), 1234u);
    EXPECT_EQ(match.battle->GetMirror()->GetSeed(), 1234u);
    EXPECT_EQ(match.battle->GetRoundWins(0), 1);
    EXPECT_EQ(match.battle->GetMirror()->GetRoundWins(0), 1);
    EXPECT_EQ(match.battle->GetRoundCount(), 2);
    // The intro drops one queued word per frame: the character sees pad 0, the queue moves on.
    match.battle->Step(0, 0);
    EXPECT_EQ(match.Player(0).padHistory.front(), 0u);
}

TEST(BattleObject, LifePermilleRoundsDownButKeepsALivingSideAboveZero) {
    struct Case {
        std::uint32_t life;
        std::uint32_t maxLife;
        std::uint32_t permille;
    };
    for (const Case& c : {Case{1000, 1000, 1000}, Case{999, 1000, 999}, Case{1, 1000, 1}, Case{1, 100000, 1},
                          Case{0, 1000, 0}, Case{50, 1000, 50}, Case{4000000000u, 4000000000u, 1000},
                          Case{3000000000u, 4000000000u, 750}, Case{0, 0, 0}, Case{5, 0, 1000}}) {
        EXPECT_EQ(LifePermille(c.life, c.maxLife), c.permille) << c.life << "/" << c.maxLife;
    }
}

TEST(BattleObject, WeaponTableLookupAnswersZeroOutsideTheTable) {
    VanishWeaponList list;
    list[0] = {{0, 1}, {1, 0}};
    list[1] = {{1}};
    EXPECT_EQ(LookupVanishWeapon(list, 0, 0, 1), 1);
    EXPECT_EQ(LookupVanishWeapon(list, 0, 1, 1), 0);
    EXPECT_EQ(LookupVanishWeapon(list, 1, 0, 0), 1);
    for (const auto& [side, row, column] : {std::tuple{0, -1, 0}, std::tuple{0, 0, -1}, std::tuple{0, 2, 0},
                                            std::tuple{0, 0, 2}, std::tuple{1, 0, 1}, std::tuple{2, 0, 0}})
        EXPECT_EQ(LookupVanishWeapon(list, side, row, column), 0) << side << row << column;
}

TEST(BattleObject, FactoriesMakeNothingOutsideZeroToSeven) {
    for (int number : {-1, 8, 99, -2147483647 - 1}) {
        EXPECT_TRUE(CreatePlayer(number, 0).IsEmpty()) << number;
        EXPECT_TRUE(CreateField(number).IsEmpty()) << number;
    }
    // Without a table installed no number is creatable; an installed table makes each line's
    // character for the side asked, a new one each time, and nothing for a null line.
    EXPECT_TRUE(CreatePlayer(3, 0).IsEmpty());
    CharacterTable table{};
    table[3] = [](int side) { return gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(side)); };
    SetCharacterTable(table);
    for (int side : {0, 1}) {
        const gmlib::smart_ptr<IPlayer> made = CreatePlayer(3, side);
        ASSERT_FALSE(made.IsEmpty());
        EXPECT_EQ(made->side, side);
        EXPECT_NE(made.get(), CreatePlayer(3, side).get()) << "a new character each time";
        EXPECT_TRUE(CreatePlayer(2, side).IsEmpty());
    }
    // The tests' seam answers first where it makes something, the table elsewhere.
    SetPlayerCreatorForTests(
        [](int number, int side) -> IPlayer* { return number == 2 ? new ScriptedPlayer(side) : nullptr; });
    EXPECT_FALSE(CreatePlayer(2, 1).IsEmpty());
    EXPECT_FALSE(CreatePlayer(3, 1).IsEmpty());
    EXPECT_TRUE(CreatePlayer(8, 1).IsEmpty());  // the range holds for tests too
    SetPlayerCreatorForTests(nullptr);
    EXPECT_TRUE(CreatePlayer(2, 1).IsEmpty());
    SetCharacterTable({});
    EXPECT_TRUE(CreatePlayer(3, 1).IsEmpty());
}

TEST(BattleObject, OneFrameWeaponIsOneSphereOfHalfItsSizeFacingAsItsOwner) {
    FakeBattle fake;
    ScriptedPlayer owner(1);
    owner.facingAngles.y = 1.25f;
    fake.players[1] = &owner;
    const gmlib::smart_ptr<IWeapon> weapon =
        OneframeWeapon::Create(1, dxlib::Vector3(1.0f, 2.0f, 3.0f), 0.8f, 40.0f, 7.0f);
    EXPECT_EQ(weapon->ownerSide, 1);
    EXPECT_EQ(weapon->yaw, 1.25f);
    EXPECT_EQ(weapon->GetWeaponId(), -1);
    EXPECT_EQ(weapon->GetRadius(), 0.4f);
    EXPECT_EQ(weapon->Clone(), nullptr);
    const CollisionRecord* list = weapon->GetCollision(0);
    EXPECT_EQ(list[0].kind, kCollisionSweptSphere);
    EXPECT_EQ(list[0].radius, 0.4f);
    EXPECT_EQ(list[0].from.y, 2.0f);
    EXPECT_EQ(list[0].to.z, 3.0f);
    EXPECT_EQ(list[1].kind, kCollisionEnd);
    HitInfo hit;
    EXPECT_EQ(weapon->GetHitInfo(&hit), &hit);
    EXPECT_EQ(hit.damage, 40.0f);
    EXPECT_EQ(hit.stun, 7.0f);
    weapon->OnHit(0, 0.5f);
    EXPECT_EQ(weapon->dead, 0);
    weapon->Update(&fake);
    EXPECT_NE(weapon->dead, 0);
    // Without a battle it still works, facing 0.
    SetRunningBattle(nullptr);
    EXPECT_EQ(OneframeWeapon::Create(0, dxlib::Vector3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f)->yaw, 0.0f);
    SetRunningBattle(&fake);
}

TEST(BattleObject, TheRunningBattleSetOnTheLoadingThreadIsSeenOnTheGameThread) {
    FakeBattle fake;
    SetRunningBattle(nullptr);
    std::atomic<bool> seen{false};
    std::thread game([&] {
        while (GetRunningBattle() == nullptr) std::this_thread::yield();
        seen = GetRunningBattle() == &fake;
    });
    std::thread loading([&] { SetRunningBattle(&fake); });
    loading.join();
    game.join();
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace game::testing
