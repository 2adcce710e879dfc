// Every weapon state of every character in one scripted match against the test character, from
// the built archives: the test writes side 0's pads (walking into range and out of it, then each
// stand, dash, jump, guard and side fire of the three weapon sides and each close and stance
// strike), checks that each reached its motion and created weapons, and holds the match's state
// hash of every frame to "every_weapon_hashes.txt" beside the character's tests.
// TORNELIX_WRITE_CHARACTER_HASHES=1 rewrites those lists from this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/testing/HashList.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/Weapon.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/table/testing/WeaponUses.h"

namespace game::testing {
namespace {

using Way = WeaponUse;

struct Move {
    Way way;
    int side;       // weapon side: 0 right, 1 left, 2 center
    int direction;  // dash direction index
    int motion;     // the fire motion it reaches
    const char* name;
};

// The 21 rows of the fire table (seven ways of each weapon side) and the six strike motions.
const std::vector<Move>& Moves() {
    static const std::vector<Move> moves = [] {
        std::vector<Move> all;
        const int stand[3] = {39, 58, 77}, dash[3] = {48, 67, 86}, jump[3] = {57, 76, 95};
        const int guard[3] = {96, 99, 102}, slide[3] = {97, 100, 103};
        for (int s = 0; s < 3; ++s) {
            all.push_back({Way::kStand, s, 0, stand[s], "stand"});
            all.push_back({Way::kDash, s, 0, dash[s], "dash forward"});
            all.push_back({Way::kDash, s, 3, dash[s] + 3, "dash sideways"});
            all.push_back({Way::kDash, s, 7, dash[s] + 7, "dash back"});
            all.push_back({Way::kJump, s, 0, jump[s], "jump"});
            all.push_back({Way::kGuard, s, 0, guard[s], "guard"});
            all.push_back({Way::kSide, s, 3, slide[s], "side"});
        }
        const int close[3] = {56, 75, 94}, stance[3] = {105, 106, 107};
        for (int s = 0; s < 3; ++s) all.push_back({Way::kClose, s, 0, close[s], "close strike"});
        for (int s = 0; s < 3; ++s) all.push_back({Way::kStance, s, 0, stance[s], "stance strike"});
        return all;
    }();
    return moves;
}

const char* SideName(int side) {
    static const char* names[3] = {"RW", "LW", "CW"};
    return names[side];
}

// Side 0's pads, frame by frame from what the battle shows: each move waits until the character
// stands again with a full gauge, no weapon of its own left and the opponent at the distance the
// move needs (walking there), then plays the move's presses until its motion begins.
class EveryWeaponScript {
public:
    explicit EveryWeaponScript(CBattle& battle) : battle(battle) {}

    bool Done() const { return next >= Moves().size(); }

    std::uint32_t Pad() {
        IPlayer& self = *battle.GetPlayer(0);
        Observe(self);
        while (!Done()) {
            const Move& move = Moves()[next];
            if (acting) return Act(self, move);
            if (Ready(self, move)) {
                acting = true;
                step = 0;
                return Act(self, move);
            }
            if (++waited <= kWaitLimit) return Approach(self, move);
            Give(move, "never ready");
        }
        return 0;
    }

    // Per move, the weapon codes side 0 created from its motion's start until the next move's (-1:
    // a one-frame strike).
    std::map<std::size_t, std::set<int>> created;
    std::map<std::size_t, std::string> failed;

private:
    static constexpr int kWaitLimit = 900;
    static constexpr int kActLimit = 120;
    static constexpr int kTries = 4;

    // Whether the current move reached its motion (or ran out of tries), then side 0's new weapons.
    void Observe(IPlayer& self) {
        if (acting && !Done()) {
            const Move& move = Moves()[next];
            if (self.GetMotion() == move.motion) {
                acting = false;
                started = true;
                current = next++;
                waited = 0;
                tries = 0;
            } else if (step > kActLimit) {
                acting = false;
                if (++tries >= kTries) Give(move, "motion never began");
            }
        }
        std::set<const IWeapon*> alive;
        for (int list = 0; list < 2; ++list) {
            for (const auto& weapon : battle.GetWeapons(list, 0)) {
                alive.insert(weapon.get());
                if (started && seen.count(weapon.get()) == 0) created[current].insert(weapon->GetWeaponId());
            }
        }
        seen = alive;
    }

    void Give(const Move& move, const char* why) {
        failed[next] = std::string(why) + " (" + SideName(move.side) + " " + move.name + ")";
        acting = false;
        ++next;
        waited = 0;
        tries = 0;
    }

    bool Near(const Move& move) const { return move.way == Way::kClose || move.way == Way::kStance; }

    OpponentView View(IPlayer& self) const {
        return ViewOpponent(self.position, self.facingAngles.y, battle.GetPlayer(1));
    }

    bool InPlace(IPlayer& self, const Move& move) const {
        const float distance = View(self).dist;
        if (Near(move)) return distance <= 0.6f * self.GetSideParam(move.side);
        return distance >= 1.5f * self.GetSideParam(3) + 1.0f;
    }

    bool Ready(IPlayer& self, const Move& move) const {
        if (self.GetMotion() > 10 || self.IsAirborne()) return false;
        if (self.gauge[move.side] < IPlayer::kGaugeFull) return false;
        const bool armed = !battle.GetWeapons(0, 0).empty() || !battle.GetWeapons(1, 0).empty();
        if (armed && waited < kWaitLimit / 2) return false;
        return InPlace(self, move);
    }

    // Walks toward the opponent for a close move, away from it otherwise; stands once in place.
    std::uint32_t Approach(IPlayer& self, const Move& move) const {
        if (self.GetMotion() > 10 || InPlace(self, move)) return 0;
        return Toward(View(self).angle + (Near(move) ? 0.0f : 3.1415927f));
    }

    // The presses of the move's step-th frame.
    std::uint32_t Act(IPlayer& self, const Move& move) {
        return UsePad(move.way, move.side, move.direction, step++, self.GetMotion());
    }

    CBattle& battle;
    std::size_t next = 0;
    std::size_t current = 0;
    bool started = false;
    bool acting = false;
    int step = 0;
    int waited = 0;
    int tries = 0;
    std::set<const IWeapon*> seen;
};

std::string HashListOf(int character) {
    return FormatString(CHARACTERS_DIR "/player%02d/tests/fixtures/every_weapon_hashes.txt", character);
}

class EveryWeaponMatch : public ContentTest {
protected:
    // Character `number` on side 0 against the test character on side 1 (through the table's
    // test seam, under number 0), in endless mode once the fight begins; side 1 stands.
    void Play(int number) {
        TestCharacterOn(false, true);
        BattleInfo info = HeadlessMatch::Description(1);
        info.characterId[0] = number;
        info.characterId[1] = 0;
        HeadlessMatch match(LoadBattle(info));
        ASSERT_NE(match.battle->GetPlayer(0), nullptr);
        ASSERT_NE(match.battle->GetPlayer(1), nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        match.Begin();
        std::vector<std::uint64_t> hashes;
        const auto record = [&] {
            hashes.push_back(HashBattleState(*match.battle));
            return false;
        };
        const auto none = [](int) { return std::make_pair(0u, 0u); };
        match.StepUntil(none, [&] { return record() || match.battle->GetState() != IBattle::kIntro; });
        match.battle->SetEndlessMode();
        EveryWeaponScript script(*match.battle);
        const auto pads = [&](int) { return std::make_pair(script.Pad(), 0u); };
        const auto ended = [&] { return record() || script.Done(); };
        ASSERT_GT(match.StepUntil(pads, ended, 20000), 0) << "the script did not end";
        // The last weapons play out (the script notes them and presses nothing more).
        match.StepUntil(pads, record, 120);

        // Each move reached its motion and created weapons, and together they created every weapon
        // state's code (0-6 right, 7-13 left, 14-20 center; -1 is a strike's one-frame weapon).
        std::set<int> all;
        std::string made;
        for (std::size_t i = 0; i < Moves().size(); ++i) {
            const Move& move = Moves()[i];
            SCOPED_TRACE(FormatString("%s %s", SideName(move.side), move.name));
            EXPECT_EQ(script.failed.count(i), 0u) << script.failed[i];
            EXPECT_FALSE(script.created[i].empty()) << "no weapon created";
            made += FormatString("%s %s:", SideName(move.side), move.name);
            for (int code : script.created[i]) made += FormatString(" %d", code);
            made += "\n";
            all.insert(script.created[i].begin(), script.created[i].end());
        }
        for (int code = 0; code <= 20; ++code) EXPECT_EQ(all.count(code), 1u) << code << "\n" << made;

        const std::string list = HashListOf(number);
        if (RewriteHashLists("TORNELIX_WRITE_CHARACTER_HASHES")) {
            EXPECT_TRUE(WriteHashList(list, hashes)) << list;
            return;
        }
        const std::vector<std::uint64_t> expected = ReadHashList(list);
        ASSERT_FALSE(expected.empty())
            << list << " is missing: record it with TORNELIX_WRITE_CHARACTER_HASHES=1";
        EXPECT_EQ("", CompareHashes(expected, hashes)) << list;
    }
};

class EveryWeaponOf : public EveryWeaponMatch, public ::testing::WithParamInterface<int> {};

TEST_P(EveryWeaponOf, FiresEveryWeaponStateAndHashesAsCheckedIn) {
    Play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Characters, EveryWeaponOf, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return FormatString("Player%02d", info.param);
                         });

}  // namespace
}  // namespace game::testing
