// The running battle as characters, weapons, effects and stages see it. The battle code of the game
// reaches it through the one process-wide pointer (GetRunningBattle), which names the battle whose
// code runs: the main battle, or its mirror while the mirror is stepped.
//
// So far this declares what the character framework calls; the battle adds the rest of its
// operations (and the weapon and effect lists) where it is built.
#pragma once

#include <vector>

#include "framework/SmartPtr.h"
#include "graphics/Math.h"

namespace dxlib {
class ISoundBuffer;
}

namespace game {

class IAlphaDrawable;
class IExtra;
class IPlayer;
class IWeapon;

class IBattle {
public:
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

    // The live first weapon list of `side`; null for a side other than 0 and 1.
    virtual std::vector<gmlib::smart_ptr<IWeapon>>* GetSideRecord(int side) = 0;
    // Keeps `extra` in its owner side's effect list, updated and drawn until it dies.
    virtual void AddExtra(const gmlib::smart_ptr<IExtra>& extra) = 0;
};

// The running battle, null outside a match. Set by the battle around every call into it; tests set
// it to a fake.
IBattle* GetRunningBattle();
void SetRunningBattle(IBattle* battle);

}  // namespace game
