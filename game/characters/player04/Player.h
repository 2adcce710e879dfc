// Character 04: six pods in two mirrored sets of three hang at home on its back; rings on the
// right, floating mines on the left, the pods in the centre, two hand strikes and a grab. Its three
// hurt volumes sweep the body, head and feet over the last frame.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "game/battle/ParticleGroup.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/ReleasedWithLast.h"

namespace game::player04 {

// Keys of the pods at home: angles (degrees) and offsets per pod, and the bone they hang from.
inline constexpr std::uint32_t kKeyPodRoll = 0x2BC62A77;
inline constexpr std::uint32_t kKeyPodPitch = 0xC5C84B5B;
inline constexpr std::uint32_t kKeyPodYaw = 0xB2CF7BCD;
inline constexpr std::uint32_t kKeyPodX = 0xEE58C4A9;
inline constexpr std::uint32_t kKeyPodY = 0x995FF43F;
inline constexpr std::uint32_t kKeyPodZ = 0x0056A585;
inline constexpr std::uint32_t kKeyPodBone = 0x9ABFDFE6;

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 4;
    // Skinned meshes, textures, effects, meshes, sounds, the extra common picture.
    static constexpr ResourceSlots kSlots{3, 4, 1, 9, 9, L"glass.png"};
    static constexpr int kPodsPerSet = 3;

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;

    // A copy sharing the pod model and the trail, with its own clone of the figure.
    IPlayer* Clone() override { return CloneOf(*this); }
    int GetCharacterId() override { return kCharacterId; }
    // The figure, the pod model, the scripts, the shared files of "../common/", its own pods and
    // sounds, the side's colours and textures, then the weapons' resources. False when the model
    // or the scripts do not load.
    bool LoadFiles() override;
    // The base's round start; both sets at home (their transforms from the hanging bone).
    void ResetRound(int lifePercent, int secondPercent) override;
    // Gauge 2 pays only while both sets are at home; an index outside 0..2 is refused untouched.
    bool CheckGauge(int weaponSide, float cost) override;
    bool ConsumeGauge(int weaponSide, float cost) override;
    // PlayerDraw.cpp: the figure, then the pods at home.
    void BindFrames() override;
    void DrawAlpha() override { DrawBarrier(); }
    // PlayerAction.cpp.
    void UpdateAction(IBattle* battle) override;

    // The hanging bone's offset times its frame; identity without such a frame.
    dxlib::Matrix PodBoneMatrix();
    // Set 1 (first) and set 0 (second) home transforms with the given signs of yaw, pitch, roll
    // applied to each set's angles; the second set's x is mirrored.
    struct PodSigns {
        float yaw, pitch, roll;
    };
    void PlacePods(bool first, const PodSigns& signs, bool mirrored, const dxlib::Matrix& boneWorld);
    // YPR(signs × angles of pod k) × T(x mirrored or not, y, z) × boneWorld.
    dxlib::Matrix PodPose(int k, const PodSigns& signs, bool mirrored, const dxlib::Matrix& boneWorld);

    // Group 1 is the first set, group 0 the second: its three pod slots and its at-home flag.
    dxlib::Matrix* PodSlots(int group) { return group == 1 ? firstSet : secondSet; }
    bool& SetAtHome(int group) { return group == 1 ? firstSetHome : secondSetHome; }
    // The character 04 of `side` in the running battle; null when that side is another character.
    static CPlayer* OfSide(int side);

    gmlib::smart_ptr<MeshPlayer> podModel;
    bool firstSetHome = true;
    bool secondSetHome = true;
    dxlib::Matrix firstSet[kPodsPerSet];
    dxlib::Matrix secondSet[kPodsPerSet];
    gmlib::smart_ptr<IExtra> grabTrail;

private:
    // The particle groups' buffers go with the last character 04.
    [[no_unique_address]] ReleasedWithLast<&CParticleGroup::ReleaseSharedBuffers> particleBuffers;

    CPlayer(const CPlayer&) = default;

    // YPR × T of PodPose: the params alone decide them, so a set placed every frame makes them once
    // per param set, signs and mirroring.
    struct PodPlaces {
        bool made = false;
        std::shared_ptr<const gmlib::IParam> param;  // held: no other set can take its address
        PodSigns signs{};
        bool mirrored = false;
        dxlib::Matrix local[kPodsPerSet];
    };
    dxlib::Matrix PodLocal(int k, const PodSigns& signs, bool mirrored);
    // The first set's and the second set's.
    PodPlaces placed[2];

    // Steps of UpdateAction.
    void StrikeWithHand(IBattle* battle, const dxlib::Matrix& world);
    void Grab(const dxlib::Matrix& world);
};

// The particle buffers; meshes 3-5, sounds 4-8 (sound 4 at -600), skinned meshes 1-2.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player04
