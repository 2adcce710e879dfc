// Scripted situations for the CPU thinkers: two test characters on a fake battle, the thinker's own
// character at the origin facing +z, and seeds found for the random draws a case expects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/Param.h"
#include "framework/Random.h"
#include "game/battle/CpuThinkEasy.h"
#include "game/battle/CpuThinkHard.h"
#include "game/battle/CpuThinkNormal.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Weapon.h"
#include "game/characters/testing/TestPlayer.h"

namespace cputest {

enum Level { kEasy = 0, kNormal = 1, kHard = 2 };

// (bound, value): NextInt(bound) is expected to answer value.
using Draws = std::vector<std::pair<int, int>>;

// The first seed whose generator answers `draws` in order.
inline std::uint32_t SeedFor(const Draws& draws) {
    for (std::uint32_t seed = 0; seed < 20000000u; ++seed) {
        gmlib::CRandom random(seed);
        bool all = true;
        for (const auto& [bound, value] : draws) {
            if (random.NextInt(bound) != value) {
                all = false;
                break;
            }
        }
        if (all) return seed;
    }
    ADD_FAILURE() << "no seed gives these draws";
    return 0;
}

inline std::unique_ptr<game::CCpuThinkBase> NewThinker(int level, std::uint32_t seed) {
    std::unique_ptr<game::CCpuThinkBase> thinker;
    if (level == kEasy) thinker = std::make_unique<game::CCpuThinkEasy>();
    if (level == kNormal) thinker = std::make_unique<game::CCpuThinkNormal>();
    if (level == kHard) thinker = std::make_unique<game::CCpuThinkHard>();
    thinker->SetSeed(seed);
    return thinker;
}

inline std::string Describe(const game::CpuAction& a) {
    std::ostringstream out;
    out << "{type " << a.type << " frames " << a.frames << " param " << a.param << " buttons 0x" << std::hex
        << a.buttons << "}";
    return out.str();
}

inline std::string Describe(const std::deque<game::CpuAction>& queue) {
    std::string text = "[";
    for (const game::CpuAction& a : queue) text += Describe(a);
    return text + "]";
}

// A shot of the opponent with the given collision list (copied; an end record is appended).
class FakeShot final : public game::IWeapon {
public:
    explicit FakeShot(std::vector<game::CollisionRecord> list) : records(std::move(list)) {
        records.push_back(game::CollisionRecord{});
    }
    int GetWeaponId() override { return 0; }
    std::uint32_t GetWeaponKey() override { return 0; }
    const game::CollisionRecord* GetCollision(int) override { return records.data(); }

    std::vector<game::CollisionRecord> records;
};

// Close ranges 2.0 / 3.5 / 1.0 and close times 20 / 30 / 40 for the three weapon sides.
inline constexpr char kRanges[] =
    "rw_close_range_ggprrzg 2.0\n"
    "lw_close_range_xglrcnd 3.5\n"
    "cw_close_range_lzjvuyi 1.0\n"
    "rw_close_time_sutjogn 20\n"
    "lw_close_time_skvkslk 30\n"
    "cw_close_time_vowkena 40\n";

// The motions the cases put the characters in.
inline constexpr std::uint32_t kStand = 0;        // basic
inline constexpr std::uint32_t kDashing = 11;     // dash, not basic
inline constexpr std::uint32_t kCloseRange = 56;  // reports its right-weapon close time
inline constexpr std::uint32_t kStance = 27;      // reports 0
inline constexpr std::uint32_t kJumping = 29;     // airborne
inline constexpr std::uint32_t kDown = 31;        // down

class CpuThinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        self.param.reset(gmlib::CParam::LoadFile(kRanges, sizeof kRanges - 1, &error));
        ASSERT_TRUE(self.param) << error;
        battle.players[0] = &self;
        battle.players[1] = &opponent;
        PlaceOpponent(0.0f, 5.0f);
    }

    // The opponent at `degrees` off self's facing (right positive), `distance` away, `height` up.
    void PlaceOpponent(float degrees, float distance, float height = 0.0f) {
        const double radians = degrees * 3.14159265358979 / 180.0;
        opponent.position = dxlib::Vector3(static_cast<float>(distance * std::sin(radians)), height,
                                           static_cast<float>(distance * std::cos(radians)));
    }

    void AddShot(std::vector<game::CollisionRecord> records) {
        battle.weapons[1].push_back(gmlib::smart_ptr<game::IWeapon>(new FakeShot(std::move(records))));
    }

    std::uint32_t Think(game::CCpuThinkBase& thinker) { return thinker.Think(&battle, &self); }

    game::testing::FakeBattle battle;
    game::testing::TestPlayer self{0};
    game::testing::TestPlayer opponent{1};
};

inline game::CollisionRecord Sphere(dxlib::Vector3 from, dxlib::Vector3 to, std::int32_t kind = 2) {
    game::CollisionRecord r;
    r.kind = kind;
    r.from = from;
    r.to = to;
    r.radius = 0.5f;
    return r;
}

}  // namespace cputest
