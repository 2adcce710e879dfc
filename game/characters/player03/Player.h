// Character 03: cards on the right, rolling fire bombs on the left, laser volleys in the center,
// and two short blades in its close-range motions. Its three hurt volumes sweep the head, body and
// legs over the last frame; the four blade matrices keep last frame's for the blade trails.
#pragma once

#include <cstdint>

#include "game/characters/PlayerBase.h"

namespace game::player03 {

// Keys of character 03's own in its "param.txt".
inline constexpr std::uint32_t kKeyBladeScale = 0xDD38C32A;
inline constexpr std::uint32_t kKeyBladeOffset = 0x32E21236;
inline constexpr std::uint32_t kKeyCenterShift = 0x51D47F3F;

// The frames the blades and the booster hang on.
inline constexpr const char* kRightWeaponFrame = "Frame50_rWeapon_END_END_1";
inline constexpr const char* kLeftWeaponFrame = "Frame34_lWeapon_END_END_1";
inline constexpr const char* kBoosterFrame = "Frame91_boost_END_END_1";

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 3;
    // Skinned meshes, textures, effects, meshes, sounds.
    static constexpr ResourceSlots kSlots{2, 3, 1, 8, 10};

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;

    // A copy with its own clone of the figure.
    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    // The figure (a clone of the shared model), the scripts, the shared files of "../common/", its
    // own blade and sounds, the side's colours and textures, then the weapons' resources. False when
    // the model or the scripts do not load.
    bool LoadFiles() override;
    // The base's round start; every blade matrix the stand matrix, so the first trails start where
    // the character stands.
    void ResetRound(int lifePercent, int secondPercent) override;
    void BindFrames() override { DrawCharacter(); }
    // PlayerAction.cpp.
    void UpdateAction(IBattle* battle) override;
    // PlayerDraw.cpp: booster, blades, barrier.
    void DrawAlpha() override;

    dxlib::Matrix rightWeaponTipMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dxlib::Matrix rightWeaponMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dxlib::Matrix leftWeaponTipMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dxlib::Matrix leftWeaponMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The close-range motions, in which the blades are out.
    bool IsBladeMotion() { return StrikeSideOf(GetMotion()) >= 0; }

private:
    CPlayer(const CPlayer&) = default;

    // Steps of UpdateAction.
    void MoveBlades(const dxlib::Matrix& world);
    dxlib::Vector3 CenterPoint(const dxlib::Matrix& world);
    // The center muzzle is CenterPoint's.
    dxlib::Vector3 Muzzle(int muzzle) override;
    // The magic circles of the motion's center state, if it shows them.
    void AddMagicCircles(IBattle* battle);
    void AddMagicCircles(IBattle* battle, std::uint32_t framesKey, std::uint32_t sectionKey,
                         const dxlib::Vector3& center);
    void StrikeWithBlades(IBattle* battle);
    // Trails from last frame's blade matrices (right tip, right base, left tip, left base).
    void LeaveBladeTrails(IBattle* battle, const dxlib::Matrix previous[4]);
    void PlayStartSounds(IBattle* battle);
    // Steps of DrawAlpha.
    void DrawBooster(const dxlib::Matrix& world);
    void DrawBlade(std::uint32_t boneKey, const dxlib::Matrix& world);
};

// Meshes 4-7 ("card.x", "laser.x", "magic_circle.x", "fire_particle.x"), sounds 4-7
// ("explode.wav", "shot_rw.wav" at -300, "shot_lw.wav", "shot_cw.wav") and skinned mesh 1, the
// break-up model "explode.x"; from the loader's current folder (the character's).
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player03
