/*
 * Implements the fake battle's answers that need more than a field read: stage heights and moves
 * through functions a test sets, records of played sounds, alpha drawables and height queries, and
 * per-side weapon and effect lists. Construction installs the fake as the running battle and
 * destruction restores the one that was running before, so nested fakes must be destroyed in
 * reverse order of creation.
 */
#include "game/battle/testing/FakeBattle.h"

#include "game/battle/Extra.h"
#include "game/characters/Weapon.h"

namespace game::testing {

// `previous` is read in the initializer list, before the body replaces the running battle; the
// default height function answers 0 for every point and radius.
FakeBattle::FakeBattle()
    : stageHeight([](const dxlib::Vector3&, float) { return 0.0f; }), previous(GetRunningBattle()) {
    SetRunningBattle(this);
}

FakeBattle::~FakeBattle() {
    SetRunningBattle(previous);
}

IPlayer* FakeBattle::GetPlayer(int side) {
    // Sides other than 0 and 1 give nullptr instead of reading past `players`.
    return side == 0 || side == 1 ? players[side] : nullptr;
}

float FakeBattle::GetStageHeight2(const dxlib::Vector3* point, float radius) {
    // Not recorded in heightQueries; falls back to the GetStageHeight function only while no
    // second function is set.
    return stageHeight2 ? stageHeight2(*point, radius) : stageHeight(*point, radius);
}

float FakeBattle::GetStageHeight(const dxlib::Vector3* position, float radius) {
    heightQueries.emplace_back(*position, radius);
    return stageHeight(*position, radius);
}

void FakeBattle::PlaySound(dxlib::ISoundBuffer* sound) {
    if (sound != nullptr) sounds.push_back(sound);
}

void FakeBattle::AddAlphaDrawable(const dxlib::Vector3* position, IAlphaDrawable* drawable) {
    alphaDrawables.emplace_back(*position, drawable);
}

dxlib::Vector3* FakeBattle::MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                            const dxlib::Vector3* move, float, bool) {
    if (stageMove) {
        *out = stageMove(*position, *move);
        return out;
    }
    *out = dxlib::Vector3(position->x + move->x, position->y + move->y, position->z + move->z);
    return out;
}

// Weapons, effects and shared textures of the fake.

namespace {
bool IsSide(int side) {
    return side == 0 || side == 1;
}
}  // namespace

gmlib::smart_ptr<dxlib::Texture> FakeBattle::GetSharedTexture(int index) {
    return IsSide(index) ? sharedTextures[index] : gmlib::smart_ptr<dxlib::Texture>();
}

void FakeBattle::AddWeapon(const gmlib::smart_ptr<IWeapon>& weapon) {
    // Empty pointers and owners outside 0 and 1 are ignored rather than indexing past the two
    // lists.
    if (!weapon.IsEmpty() && IsSide(weapon->ownerSide)) weapons[weapon->ownerSide].push_back(weapon);
}

void FakeBattle::AddWeapon2(const gmlib::smart_ptr<IWeapon>& weapon) {
    if (!weapon.IsEmpty() && IsSide(weapon->ownerSide)) weapons2[weapon->ownerSide].push_back(weapon);
}

void FakeBattle::AddExtra(const gmlib::smart_ptr<IExtra>& extra) {
    if (!extra.IsEmpty() && IsSide(extra->owner)) extras[extra->owner].push_back(extra);
}

std::vector<gmlib::smart_ptr<IWeapon>>* FakeBattle::GetSideRecord(int side) {
    // Only the AddWeapon lists are reachable here, not the AddWeapon2 ones.
    return IsSide(side) ? &weapons[side] : nullptr;
}

}  // namespace game::testing
