/*
 * Implements the test character's loading, collision and per-frame action on CPlayerBase.
 * LoadFiles picks a figure, loads the scripts and then one texture, one sound and the side's
 * colour table through the loader's path stack. GetCollision builds three stacked spheres from the
 * current position each call, and UpdateAction runs only the shared counters.
 */
#include "game/characters/testing/TestPlayer.h"

#include "framework/StringUtil.h"
#include "game/battle/Battle.h"
#include "game/characters/weapons/TwoChainScripts.h"

namespace game::testing {

TestPlayer::TestPlayer(int side) : CPlayerBase(side) {}

bool TestPlayer::LoadFiles() {
    if (model != nullptr)
        figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    else if (!LoadFigure(L"output.x"))
        return false;  // without its model the character cannot be used
    // Also catches a Clone that returns null.
    if (figure.IsEmpty() || !LoadScripts(fileLoader)) return false;
    // Each list gets slot 0 before the slot is loaded.
    textures.resize(1);
    sounds.resize(1);
    effects.resize(1);
    LoadTexture(0, L"mark.png");
    LoadSound(0, L"hit.wav");
    // Side 0 pushes "00/" and side 1 "01/"; the Pop after LoadColorTable restores the folder the
    // loader had.
    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    return true;
}

bool TestPlayer::LoadScripts(common::IFileLoader* loader) {
    // Cleared first so that reloading does not keep chains of an earlier script.
    chains.clear();
    if (!weapons::LoadTwoChainScripts(*this, loader)) return false;
    // A script without chains (most tests') leaves the character without tails.
    if (ParamFloat(ChainPhysics::kKeyNodeCount) == 0.0f) chains.clear();
    return true;
}

const CollisionRecord* TestPlayer::GetCollision(int) {
    const float radius = GetRadius();
    // Spheres of the character's radius centred at radius, 3 radius and 5 radius above the
    // position, each touching the next; from equals to, so each is a point sphere.
    for (int i = 0; i < 3; ++i) {
        const dxlib::Vector3 at(position.x, position.y + radius * static_cast<float>(2 * i + 1), position.z);
        collisionRecords[i].from = collisionRecords[i].to = at;
        collisionRecords[i].radius = radius;
    }
    return collisionRecords;
}

void TestPlayer::UpdateAction(IBattle* battle) {
    // The view-window counters, outside the intro.
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    CountFrameCounters();
    CountDownShortTimers();
}

}  // namespace game::testing
