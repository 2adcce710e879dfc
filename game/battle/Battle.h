// The running battle as characters, weapons, effects and stages see it. The battle code of the game
// reaches it through the one process-wide pointer (GetRunningBattle), which names the battle whose
// code runs: the main battle, or its mirror while the mirror is stepped.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/SmartPtr.h"
#include "graphics/Math.h"

namespace dxlib {
class ISoundBuffer;
struct Texture;
}  // namespace dxlib

namespace game {

class IAlphaDrawable;
struct BattleInfo;
class IExtra;
class IPlayer;
class IWeapon;

class IBattle {
public:
    // What GetState answers.
    enum State { kIntro = 0, kFight = 1, kKnockOut = 2, kReplay = 3, kRoundEnd = 4, kMatchEnd = 5 };

    virtual ~IBattle() = default;

    // True after the pause menu has switched on endless mode.
    virtual bool IsEndlessMode() = 0;
    // The character of `side` (0 or 1), null when none is loaded.
    virtual IPlayer* GetPlayer(int side) = 0;
    // The stage height under `point` for a body of `radius`, height map included; 100.0 for a wall
    // or the outside of the stage.
    virtual float GetStageHeight2(const dxlib::Vector3* point, float radius) = 0;
    // The stage floor height under `position` for a body of `radius`; 100.0 for a wall or outside.
    virtual float GetStageHeight(const dxlib::Vector3* position, float radius) = 0;
    // The camera position of the current frame.
    virtual const dxlib::Vector3* GetCameraPos() = 0;
    // Plays the sound at most once in this frame; null is ignored.
    virtual void PlaySound(dxlib::ISoundBuffer* sound) = 0;
    // Queues `drawable` for this frame's translucent pass, sorted by its distance from the camera.
    virtual void AddAlphaDrawable(const dxlib::Vector3* position, IAlphaDrawable* drawable) = 0;
    // Writes to `out` where a body at `position` ends after moving by `move` within the stage;
    // returns out.
    virtual dxlib::Vector3* MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                            const dxlib::Vector3* move, float radius, bool airborne) = 0;

    // The match as the scenes drive it, and the rest of what characters, weapons, effects and CPU
    // opponents ask of it.
    // Appends a record of the round in progress, then writes the replay to `path` (null: the
    // automatic path).
    virtual void AddRoundRecord(const char* path) = 0;
    // The freeze report's replay: the rounds so far and the round in progress, closed as
    // AddRoundRecord would close it, written to ReplayFile::BuildFreezePath. The battle keeps its
    // records as they were, so a match that goes on writes its own replay unchanged. Any thread, while
    // the game thread may be changing the battle: it writes the battle as it stood at the end of its
    // last step or round start. True when written; false when the battle has begun no round (it is
    // loading), is a mirror or plays a replay back, or when the file cannot be written.
    virtual bool SaveFreezeReplay() = 0;
    // The match description shared by the battle and its mirror.
    virtual BattleInfo* GetBattleInfo() = 0;
    virtual int GetMode() = 0;
    // Simulated frames per 60: 60 normal, 50 slow.
    virtual void SetGameSpeed(int speed) = 0;
    virtual int GetGameSpeed() = 0;
    // The side whose view the battle takes; the mirror takes the other one.
    virtual void SetLocalSide(int side) = 0;
    virtual int GetLocalSide() = 0;
    // While set, the sides that hold a CPU thinker are driven by it.
    virtual void SetCpuActive(bool active) = 0;
    virtual bool IsCpuActive() = 0;
    // Exchanges the two pads from the next frame on, moves the CPU thinkers across and flips the
    // local side.
    virtual void SwapSides() = 0;
    virtual bool IsSidesSwapped() = 0;
    // No round clock and no knock-out from now on (there is no way back).
    virtual void SetEndlessMode() = 0;
    // The State: intro, fight, knock-out pause, instant replay, round end, match end.
    virtual int GetState() = 0;
    virtual int GetRoundWins(int side) = 0;
    // Uniform in [0, n) from the battle's generator (-1 for n < 1, drawing nothing).
    virtual int GetRandom(int n) = 0;
    // 32 bits of the battle's generator.
    virtual std::uint32_t GetRandomBits() = 0;
    // When off, neither the stage music nor the frame's sounds play.
    virtual void SetBgmEnabled(bool enabled) = 0;
    virtual bool IsBgmEnabled() = 0;
    virtual int GetRoundIndex() = 0;
    // Rounds read from the replay being played back.
    virtual int GetRoundCount() = 0;
    // The stage's floor height under `point`; 100.0 without a stage.
    virtual float GetFloorHeight(const dxlib::Vector3* point) = 0;
    // Shared texture 0 or 1 (empty for any other index or while the device made none).
    virtual gmlib::smart_ptr<dxlib::Texture> GetSharedTexture(int index) = 0;
    // The camera's look-at point of the current frame.
    virtual const dxlib::Vector3* GetCameraAt() = 0;
    // Hand a new weapon or effect to the battle: it joins its owner side's list at the next merge
    // of the frame step.
    virtual void AddWeapon(const gmlib::smart_ptr<IWeapon>& weapon) = 0;
    virtual void AddWeapon2(const gmlib::smart_ptr<IWeapon>& weapon) = 0;
    virtual void AddExtra(const gmlib::smart_ptr<IExtra>& extra) = 0;
    // The live first weapon list of `side`; null for a side other than 0 and 1.
    virtual std::vector<gmlib::smart_ptr<IWeapon>>* GetSideRecord(int side) = 0;
    // Frames drawn so far.
    virtual std::uint32_t GetFrame() = 0;
    virtual bool IsFinished() = 0;
    // Puts the loaded battle pair at round 0.
    virtual void BeginMatch() = 0;
    // Starts round `round` (from 0) on this battle and its mirror.
    virtual void StartRound(int round) = 0;
    // One frame of 1/60 s with side 0's and side 1's pad words (before any side swap).
    virtual void Step(std::uint32_t pad0, std::uint32_t pad1) = 0;
    // Restarts the stage music at the elapsed battle time (fight, knock-out pause, replay only).
    virtual void ResumeBgm() = 0;
    virtual void PauseBgm() = 0;

    // Loading (the battle's own thread, before BeginMatch).
    // Starts loading the stage, the characters and the battle's assets on the battle's thread.
    virtual void StartLoading() = 0;
    // True while the loading thread runs.
    virtual bool IsLoading() = 0;
    // Asks the loading to stop at its next check; with `wait`, also waits for its end.
    virtual void StopLoading(bool wait) = 0;
    // True when the loading made no stage or no character for a side, or one that did not load (a
    // box named its file): the match cannot be played, only released.
    virtual bool IsLoadIncomplete() = 0;

    // Drawing.
    // Draws one frame into the scene the game thread has begun; with `advanceFrame` GetFrame
    // counts it first.
    virtual void Draw(bool /*advanceFrame*/) {}
};

// The running battle, null outside a match. Set by the battle around every call into it (the
// loading thread sets it, the game thread reads it: the pointer is handed over atomically); tests
// set it to a fake.
IBattle* GetRunningBattle();
void SetRunningBattle(IBattle* battle);

}  // namespace game
