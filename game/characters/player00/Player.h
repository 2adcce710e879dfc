// Character 00: a lancer whose hand weapon ("rance") changes with the weapon in use, with two
// booster flames, three swept body spheres, and the 21 weapon states of this folder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "framework/SmartPtr.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/PlayerBase.h"

namespace game::player00 {

// Frames of the figure the character reads by name.
inline constexpr const char* kRanceInnerFrame = "Frame59_rance_END_1";
inline constexpr const char* kRanceOuterFrame = "Frame61_rance_END_END_1";

// Whether `motion` lies in one of the inclusive ranges.
bool MotionIn(int motion, std::initializer_list<std::pair<int, int>> ranges);

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 0;
    // Skinned meshes, textures, effects, meshes, sounds.
    static constexpr ResourceSlots kSlots{2, 3, 1, 7, 9};
    // The dash start sound plays quieter than the others (hundredths of a decibel).
    static constexpr int kDashVolume = -950;

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;
    ~CPlayer() override;

    // Everything from "player/00/" (current): the shared model's clone as the figure, the four rance
    // parts, the scripts, the common pieces from "../common/", the sounds, the side's colours and
    // pictures, and the weapons' resources. False when the model or the scripts do not load.
    bool LoadFiles() override;

    // Shares the rance parts; animates a figure of its own.
    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    // The base's round start, then the rance at the current pose.
    void ResetRound(int lifePercent, int secondPercent) override;
    void BindFrames() override;
    void UpdateAction(IBattle* battle) override;
    void DrawAlpha() override;

    // The world matrix of the figure's frame `name`: its combined matrix × the body matrix.
    dxlib::Matrix FrameWorld(const char* name);

    gmlib::smart_ptr<MeshPlayer> ranceMesh;
    gmlib::smart_ptr<MeshPlayer> ranceShotMesh;
    gmlib::smart_ptr<MeshPlayer> ranceSlashMesh;
    gmlib::smart_ptr<MeshPlayer> ranceSlashBeamMesh;
    dxlib::Matrix ranceOuterMatrix;
    dxlib::Matrix ranceInnerMatrix;

private:
    CPlayer(const CPlayer&) = default;

    // The center muzzle at the body's own height as muzzle 3 (the ground slash's).
    dxlib::Vector3 Muzzle(int muzzle) override;
    // UpdateAction's steps.
    void StrikeWithRance(IBattle* battle, const dxlib::Matrix& body);
    // The rance part this motion shows, and whether the beam goes with it.
    MeshPlayer* RanceForMotion(bool* withBeam) const;
    void DrawBoosters();
};

// Meshes 3-6, sounds 4, 5, 7, 8 and skinned mesh 1 (the explosion, a break-up model), from the
// character's folder.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player00
