// A running battle for tests of characters, weapons and effects: stage heights from a function,
// players set by the test, and a record of what was played and queued. Makes itself the running
// battle for its lifetime.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "game/battle/Battle.h"
#include "game/battle/Extra.h"

namespace game::testing {

class FakeBattle final : public IBattle {
public:
    using HeightFunction = std::function<float(const dxlib::Vector3& position, float radius)>;

    // Flat floor at height 0 until a test sets heights.
    FakeBattle();
    ~FakeBattle() override;
    FakeBattle(const FakeBattle&) = delete;
    FakeBattle& operator=(const FakeBattle&) = delete;

    bool IsEndlessMode() override { return endlessMode; }
    IPlayer* GetPlayer(int side) override;
    float GetStageHeight2(const dxlib::Vector3* point, float radius) override;
    float GetStageHeight(const dxlib::Vector3* position, float radius) override;
    const dxlib::Vector3* GetCameraPos() override { return &cameraPos; }
    void PlaySound(dxlib::ISoundBuffer* sound) override;
    void AddAlphaDrawable(const dxlib::Vector3* position, IAlphaDrawable* drawable) override;
    // Moves freely: out = position + move.
    dxlib::Vector3* MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                    const dxlib::Vector3* move, float radius, bool airborne) override;
    // Keeps the effect in its owner side's list (an owner other than 0 and 1 is dropped).
    void AddExtra(const gmlib::smart_ptr<IExtra>& extra) override;

    // The live weapons of each side, set by the test.
    std::vector<gmlib::smart_ptr<IWeapon>>* GetSideRecord(int side) override;

    // GetStageHeight answers `height`; GetStageHeight2 too unless a height map is set.
    void SetStageHeight(HeightFunction height) { stageHeight = std::move(height); }
    void SetStageHeight2(HeightFunction height) { stageHeight2 = std::move(height); }

    IPlayer* players[2] = {nullptr, nullptr};
    bool endlessMode = false;
    dxlib::Vector3 cameraPos{0.0f, 0.0f, 0.0f};
    // Non-null sounds in the order they were played.
    std::vector<dxlib::ISoundBuffer*> sounds;
    std::vector<std::pair<dxlib::Vector3, IAlphaDrawable*>> alphaDrawables;
    // The (position, radius) of every GetStageHeight call.
    std::vector<std::pair<dxlib::Vector3, float>> heightQueries;
    std::vector<gmlib::smart_ptr<IWeapon>> weapons[2];
    // The effects added, per owner side, in order.
    std::vector<gmlib::smart_ptr<IExtra>> extras[2];

private:
    HeightFunction stageHeight;
    HeightFunction stageHeight2;
    IBattle* previous;
};

}  // namespace game::testing
