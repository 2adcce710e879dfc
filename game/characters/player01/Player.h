// Character 01: three hit capsules that follow its abdomen, head and feet over the last frame, two
// spinning booster flames, a claw on the left hand in some motions with a trail, its resources and
// its per-frame action (the fire and close-range tables).
#pragma once

#include <cstdint>

#include "game/characters/PlayerBase.h"

namespace game::player01 {

inline constexpr int kCharacterId = 1;
// The bone frames the class reads.
inline constexpr const char* kAbdomenBone = "Frame3_abdomen_1";
inline constexpr const char* kHeadBone = "Frame9_head_1";
inline constexpr const char* kRightFootBone = "Frame93_rFoot_1";
inline constexpr const char* kLeftFootBone = "Frame84_lFoot_1";
inline constexpr const char* kLeftHandBone = "Frame27_lHand_END_1";
inline constexpr const char* kLeftBoosterBone = "Frame59_lBooster_end_END_1";
inline constexpr const char* kRightBoosterBone = "Frame63_rBooster_end_END_1";
inline constexpr const char* kWeaponBone = "Frame47_weapon_END_END_1";
inline constexpr const char* kFeatherBone = "Frame33_feather_END_END_1";
// Resource slots of the player's lists.
inline constexpr std::size_t kClawMesh = 8;
inline constexpr int kSwordSound = 6;

class CPlayer final : public CPlayerBase {
public:
    // Skinned meshes, textures, effects, meshes, sounds.
    static constexpr ResourceSlots kSlots{2, 3, 1, 9, 10};

    explicit CPlayer(int side);

    // The shared model of character 01 (cloned), the scripts, the common and own resources, the
    // side's colours and pictures, and the weapons' resources. False without model or scripts.
    bool LoadFiles() override;
    // Meshes 3, 4, 7, 6, 8, skinned mesh 1 (a break-up mesh), sounds 4, 5, 7, 8, 9.
    void LoadWeaponResources();

    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    // The base's round start; the left hand's matrix in world space.
    void ResetRound(int lifePercent, int secondPercent) override;
    // The body (shared draw), then the claw on the left hand in the claw motions.
    void BindFrames() override;
    // PlayerAction.cpp.
    void UpdateAction(IBattle* battle) override;
    // Booster flames, then the barrier.
    void DrawAlpha() override;
    int GetConstant47() override { return 2; }
    int GetConstant48() override { return 3; }
    int GetConstant49() override { return 0; }

    // Motion 38 from time 90, and motions 75, 94, 106 and 107.
    bool ShowsClaw() const;
    // The booster motions; the close-range ones only while active.
    bool ShowsBoosters();

    // The left hand's world matrix as of the last frame: the claw trail starts from it.
    dxlib::Matrix leftHandMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    // The left hand's matrix times the body matrix.
    dxlib::Matrix LeftHandWorld();
    // One-frame hits of the close-range windows.
    void Strike(IBattle* battle, const dxlib::Matrix& world);
    void AddClawTrail(IBattle* battle, const dxlib::Matrix& previous);
};

}  // namespace game::player01
