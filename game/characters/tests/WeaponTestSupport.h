// Weapons in a fake running battle between two bare test characters whose scripts the tests write.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Crc32.h"
#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Weapon.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestPlayer.h"

namespace weapontest {

// The struct every test weapon reads its parameters from.
inline const std::uint32_t kWalkRw = 0x7366910Cu;

// A weapon of code 0 ("walk_rw") with one swept sphere at its place.
class TestShot : public game::IWeapon {
public:
    int GetWeaponId() override { return 0; }
    std::uint32_t GetWeaponKey() override { return kWalkRw; }
    IWeapon* Clone() override { return new TestShot(*this); }
    const game::CollisionRecord* GetCollision(int) override {
        record[0].kind = game::kCollisionSweptSphere;
        record[0].from = previousPosition;
        record[0].to = position;
        record[0].radius = GetRadius();
        return record;
    }
    game::CollisionRecord record[2];
};

class WeaponTest : public ::testing::Test {
protected:
    WeaponTest() {
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<game::testing::TestPlayer>(side);
            battle.players[side] = players[side].get();
        }
    }

    // Gives side's character the param script `text`.
    void SetScript(int side, const std::string& text) { game::testing::SetScript(*players[side], text); }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::testing::TestPlayer> players[2];
};

// Exact equality of two points, with both printed on failure.
inline ::testing::AssertionResult Same(const dxlib::Vector3& expected, const dxlib::Vector3& actual) {
    if (expected.x == actual.x && expected.y == actual.y && expected.z == actual.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") but was ("
           << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Degrees as the weapons turn them into radians.
inline float Radians(float degrees) {
    return degrees * game::kDegreesToRadians;
}

}  // namespace weapontest
