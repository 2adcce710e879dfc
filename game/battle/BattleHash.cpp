/*
 * Computes 64-bit FNV-1a fingerprints of the battle by feeding the byte patterns of characters,
 * weapons, effects, round counters and random state into one running hasher. HashSimulation builds
 * the shared part. HashSimulationState returns it as is, and HashBattleState continues the same
 * hasher with the camera position. Each character's own hash is folded in as one 64-bit value. The
 * order of the Add calls is part of the fingerprint, so reordering, adding or removing any of them
 * changes every hash.
 */
#include "game/battle/BattleHash.h"

#include <cstring>

#include "game/battle/BattleObject.h"
#include "game/battle/Extra.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"

namespace game {

namespace {

// FNV-1a over the value's bytes; floats by their bit pattern.
class Hasher {
public:
    // The seed becomes the running value; the callers pass the standard 64-bit FNV offset basis
    // unless they chain from an earlier hash.
    explicit Hasher(std::uint64_t seed) : hash(seed) {}
    template <class T>
    void Add(const T& value) {
        // The value is copied to a byte array before hashing, so a float is hashed by its bit
        // pattern. For example, 0.0f and -0.0f give different hashes although they compare equal.
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash ^= b;
            // This is the 64-bit FNV prime. The multiplication is on an unsigned 64-bit value, so
            // it wraps modulo 2^64 by the language rules.
            hash *= 1099511628211ull;
        }
    }
    // The vector overload hashes the three components one by one, so the result follows x, y, z in
    // that order rather than the struct's memory layout.
    void Add(const dxlib::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t hash;
};

}  // namespace

std::uint64_t HashCharacterState(IPlayer& player, std::uint64_t seed) {
    Hasher h(seed);
    h.Add(player.position);
    h.Add(player.velocity);
    h.Add(player.facingAngles);
    h.Add(player.cameraAngles);
    h.Add(player.life);
    h.Add(player.maxLife);
    for (std::uint32_t gauge : player.gauge) h.Add(gauge);
    for (std::int32_t timer : player.gaugeShortTimer) h.Add(timer);
    h.Add(player.hitAccumulation);
    h.Add(player.motion);
    h.Add(player.motionTime);
    // Only the length of the pad history goes in, not its contents: two histories of equal length
    // with different pads hash the same.
    h.Add(static_cast<std::uint64_t>(player.padHistory.size()));
    return h.hash;
}

namespace {

// Everything of the battle but its view, which follows the local side.
Hasher HashSimulation(CBattle& battle) {
    Hasher h(14695981039346656037ull);
    for (int side = 0; side < 2; ++side) {
        IPlayer* player = battle.GetPlayer(side);
        // A missing character contributes 0, so the other side's hash still lands in the same
        // position of the sequence.
        h.Add(player != nullptr ? HashCharacterState(*player) : 0ull);
    }
    for (int list = 0; list < 2; ++list) {
        for (int side = 0; side < 2; ++side) {
            const auto& weapons = battle.GetWeapons(list, side);
            // The count goes in before each list's entries, so moving a weapon from one list or
            // side to the next changes the hash even when the entries themselves match.
            h.Add(static_cast<std::uint64_t>(weapons.size()));
            for (const gmlib::smart_ptr<IWeapon>& weapon : weapons) {
                h.Add(weapon->GetWeaponId());
                h.Add(weapon->position);
                h.Add(weapon->age);
                h.Add(weapon->dead);
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        const auto& extras = battle.GetExtras(side);
        h.Add(static_cast<std::uint64_t>(extras.size()));
        for (const gmlib::smart_ptr<IExtra>& extra : extras) {
            h.Add(extra->age);
            h.Add(extra->position);
        }
        const LifeTrail& gauge = battle.GetLifeGauge(side);
        h.Add(gauge.shown);
        h.Add(gauge.trailing);
        h.Add(gauge.hold);
        h.Add(battle.GetRoundWins(side));
    }
    h.Add(battle.GetState());
    h.Add(battle.GetStateFrame());
    h.Add(battle.GetTimeLimit());
    h.Add(battle.GetStepCount());
    h.Add(battle.GetRoundIndex());
    h.Add(battle.IsFinished());
    h.Add(battle.GetSeed());
    h.Add(battle.PeekRandom());
    return h;
}

}  // namespace

std::uint64_t HashSimulationState(CBattle& battle) {
    return HashSimulation(battle).hash;
}

std::uint64_t HashBattleState(CBattle& battle) {
    // The camera is added to the simulation hasher's running state, so this value extends
    // HashSimulationState instead of being hashed separately.
    Hasher h = HashSimulation(battle);
    h.Add(*battle.GetCameraPos());
    return h.hash;
}

}  // namespace game
