// A running battle for tests of characters, weapons and effects: stage heights from a function,
// players set by the test, and a record of what was played and queued. Makes itself the running
// battle for its lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Random.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleInfo.h"
#include "graphics/Texture.h"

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
    // Moves freely (out = position + move) unless a test set a stage move.
    dxlib::Vector3* MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                    const dxlib::Vector3* move, float radius, bool airborne) override;

    // The rest of the interface answers from the public fields below; weapons
    // and effects are kept in per-side lists; Step, BeginMatch and StartRound are recorded.
    void AddRoundRecord(const char* path) override { roundRecordPaths.emplace_back(path ? path : ""); }
    bool SaveFreezeReplay() override {
        ++freezeReplays;
        return true;
    }
    BattleInfo* GetBattleInfo() override { return &info; }
    int GetMode() override { return info.mode; }
    void SetGameSpeed(int speed) override { info.gameSpeed = speed; }
    int GetGameSpeed() override { return info.gameSpeed; }
    void SetLocalSide(int side) override { localSide = side; }
    int GetLocalSide() override { return localSide; }
    void SetCpuActive(bool active) override { cpuActive = active; }
    bool IsCpuActive() override { return cpuActive; }
    void SwapSides() override { sidesSwapped = !sidesSwapped; }
    bool IsSidesSwapped() override { return sidesSwapped; }
    void SetEndlessMode() override { endlessMode = true; }
    int GetState() override { return state; }
    int GetRoundWins(int side) override { return side == 0 || side == 1 ? roundWins[side] : 0; }
    int GetRandom(int n) override { return random.NextInt(n); }
    std::uint32_t GetRandomBits() override { return random.Next32(); }
    void SetBgmEnabled(bool enabled) override { bgmEnabled = enabled; }
    bool IsBgmEnabled() override { return bgmEnabled; }
    int GetRoundIndex() override { return roundIndex; }
    int GetRoundCount() override { return roundCount; }
    // GetStageHeight's function at radius 0, unrecorded.
    float GetFloorHeight(const dxlib::Vector3* point) override { return stageHeight(*point, 0.0f); }
    gmlib::smart_ptr<dxlib::Texture> GetSharedTexture(int index) override;
    const dxlib::Vector3* GetCameraAt() override { return &cameraAt; }
    void AddWeapon(const gmlib::smart_ptr<IWeapon>& weapon) override;
    void AddWeapon2(const gmlib::smart_ptr<IWeapon>& weapon) override;
    void AddExtra(const gmlib::smart_ptr<IExtra>& extra) override;
    std::vector<gmlib::smart_ptr<IWeapon>>* GetSideRecord(int side) override;
    std::uint32_t GetFrame() override { return frame; }
    bool IsFinished() override { return finished; }
    void BeginMatch() override { ++beginMatchCalls; }
    void StartRound(int round) override { startedRounds.push_back(round); }
    void Step(std::uint32_t pad0, std::uint32_t pad1) override {
        steps.emplace_back(pad0, pad1);
        if (steps.size() == finishAtStep) finished = true;
    }
    void ResumeBgm() override { ++resumeBgmCalls; }
    void PauseBgm() override { ++pauseBgmCalls; }
    // Loading: recorded; "still loading" only when a test says so.
    void StartLoading() override { ++startLoadingCalls; }
    bool IsLoading() override { return loading; }
    void StopLoading(bool wait) override { stopLoadingCalls.push_back(wait); }
    bool IsLoadIncomplete() override { return false; }
    int startLoadingCalls = 0;
    bool loading = false;  // a test sets it to stand for a loading thread that has not stopped yet
    std::vector<bool> stopLoadingCalls;

    BattleInfo info;
    int localSide = 0;
    bool cpuActive = true;
    bool sidesSwapped = false;
    int state = IBattle::kFight;
    int roundWins[2] = {0, 0};
    gmlib::CRandom random{1};
    bool bgmEnabled = true;
    int roundIndex = 0;
    int roundCount = 0;
    dxlib::Vector3 cameraAt{0.0f, 0.0f, 0.0f};
    gmlib::smart_ptr<dxlib::Texture> sharedTextures[2];
    std::uint32_t frame = 0;
    bool finished = false;
    std::size_t finishAtStep = 0;  // the step that finishes the match; 0: none
    // Per side, in the order they were added; the owner side is read from the weapon or effect
    // (a side outside 0 and 1 is dropped).
    std::vector<gmlib::smart_ptr<IWeapon>> weapons[2];
    std::vector<gmlib::smart_ptr<IWeapon>> weapons2[2];
    std::vector<gmlib::smart_ptr<IExtra>> extras[2];
    std::vector<std::string> roundRecordPaths;
    int freezeReplays = 0;
    int beginMatchCalls = 0;
    std::vector<int> startedRounds;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
    int resumeBgmCalls = 0;
    int pauseBgmCalls = 0;

    // GetStageHeight answers `height`; GetStageHeight2 too unless a height map is set.
    void SetStageHeight(HeightFunction height) { stageHeight = std::move(height); }
    void SetStageHeight2(HeightFunction height) { stageHeight2 = std::move(height); }
    // MoveWithinStage answers move(position, movement) instead.
    using MoveFunction =
        std::function<dxlib::Vector3(const dxlib::Vector3& position, const dxlib::Vector3& move)>;
    void SetStageMove(MoveFunction move) { stageMove = std::move(move); }

    IPlayer* players[2] = {nullptr, nullptr};
    bool endlessMode = false;
    dxlib::Vector3 cameraPos{0.0f, 0.0f, 0.0f};
    // Non-null sounds in the order they were played.
    std::vector<dxlib::ISoundBuffer*> sounds;
    std::vector<std::pair<dxlib::Vector3, IAlphaDrawable*>> alphaDrawables;
    // The (position, radius) of every GetStageHeight call.
    std::vector<std::pair<dxlib::Vector3, float>> heightQueries;

private:
    HeightFunction stageHeight;
    HeightFunction stageHeight2;
    MoveFunction stageMove;
    IBattle* previous;
};

}  // namespace game::testing
