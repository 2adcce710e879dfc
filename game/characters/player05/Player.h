// Character 05: gatling on the right weapon, napalm on the left, missiles on the centre. The class
// completes the player base with its three hurt spheres, its resources, its round start and its
// per-frame action (PlayerAction.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/characters/PlayerBase.h"
#include "game/characters/ReleasedWithLast.h"
#include "game/characters/player05/SmokeD.h"

namespace game::player05 {

// Param keys of the character's own weapon points (the fire points' keys are the framework's).
inline constexpr std::uint32_t kKeyLauncherBones[2] = {0x5C70A6CC, 0xA67F9BAF};
inline constexpr std::uint32_t kKeyLauncherOffsets[2] = {0x7167EEC8, 0x8B68D3AB};

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 5;
    // Skinned meshes, textures, effects, meshes, sounds, the extra common picture.
    static constexpr ResourceSlots kSlots{3, 4, 1, 7, 10, L"glass.png"};
    static constexpr std::size_t kLaunchPoints = 6;

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;

    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    // Figure (a clone of the character's model), scripts, the lists sized 3 skinned meshes, 4
    // textures, 1 effect, 7 meshes, 10 sounds, the common files, the side's colours, the weapons.
    bool LoadFiles() override;
    // PlayerDraw.cpp.
    void BindFrames() override;
    void DrawAlpha() override;
    void UpdateAction(IBattle* battle) override;

    // offset × BoneOffset(bone) × Frame(bone) × the body matrix: a model-space point at rest that
    // follows its bone. An empty bone name leaves the point on the body.
    dxlib::Vector3 BonePoint(const dxlib::Vector3& offset, const std::string& bone);
    // The six launch points: entries 0-2 from the first set of names, 3-5 from the second (at most
    // three each); unfilled entries are zero.
    void LaunchPoints(dxlib::Vector3 out[kLaunchPoints]);

private:
    // The weapon sides' fire points: the offset (not mirrored) through BonePoint.
    dxlib::Vector3 Muzzle(int muzzle) override;
    // The close-range strike's hits at the gun's end and base.
    void Strike(IBattle* battle);
    // Gun and launcher materials: the launchers show while the centre weapon fires.
    void ShowWeaponParts();

    // The smoke trails' buffers go with the last character 05.
    [[no_unique_address]] ReleasedWithLast<&SmokeD::ReleaseSharedBuffers> smokeBuffers;
};

// Meshes 3-6, sounds 4-9 (4 and 5 at -400) and skinned meshes 1-2 (break-up models) from the
// character's folder; makes the smoke trails' shared buffers and sets the gatling alternator to 0.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player05
