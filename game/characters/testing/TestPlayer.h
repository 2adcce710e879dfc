// The test character: the smallest complete character on the player framework, with the data of
// "player/99/" in the content. Tests of the battle, weapons and effects can fight with it.
#pragma once

#include "game/characters/PlayerBase.h"

namespace game::testing {

class TestPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 99;

    explicit TestPlayer(int side);

    // The character's loading (through LoadResources, "player/99/" current): a clone of `model`
    // as its figure when a test gave one, else the body model "output.x" and its animation image;
    // then LoadScripts, texture 0 "mark.png", sound 0 "hit.wav" and, from the side's colour folder,
    // LoadColorTable. False when the model does not load or the scripts do not.
    bool LoadFiles() override;

    // The common script loading, then two chains (the second mirrored when driven) from the
    // script's chain keys when it has them.
    bool LoadScripts(common::IFileLoader* loader) override;
    const CollisionRecord* GetCollision(int query) override;
    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    void BindFrames() override {}
    // The view-window counters (GetOpponentOffset) outside the intro, the frame counters
    // (CountDown first) and the gauges' short timers.
    void UpdateAction(IBattle* battle) override;
    void DrawAlpha() override {}
    // Fileless tests: the figure LoadFiles clones instead of loading "output.x". Not owned.
    PlayerFigure* model = nullptr;
};

}  // namespace game::testing
