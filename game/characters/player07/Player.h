// Character 07: two booster flames, a jointed tail drawn along each of its two chains, fireballs on
// the right weapon, bombs on the left and a sword on the center; three strikes, the third with fire
// bursts from both hands.
#pragma once

#include <cstdint>

#include "framework/SmartPtr.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game::player07 {

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 7;
    // Skinned meshes, textures, effects, meshes, sounds, the extra common picture.
    static constexpr ResourceSlots kSlots{2, 4, 1, 10, 9, L"glass.png"};
    // The tail's mesh slot (the weapons' are in Weapons.h).
    static constexpr std::size_t kMeshTail = 8;

    explicit CPlayer(int side);
    ~CPlayer() override;
    CPlayer& operator=(const CPlayer&) = default;

    IPlayer* Clone() override;
    int GetCharacterId() override { return kCharacterId; }
    // The body model (a clone of the shared one), the tail, the scripts, "player/common/", the own
    // meshes and sounds, the side's colours and textures, then the weapons. False when the body
    // model or the scripts do not load.
    bool LoadFiles() override;
    // Character 02's scripts with two chains.
    bool LoadScripts(common::IFileLoader* loader) override;
    void UpdateAction(IBattle* battle) override;
    // The body, then the tail once per chain of two or more nodes.
    void BindFrames() override;
    // The boosters (in the motions that show them) and the barrier.
    void DrawAlpha() override;
    int GetConstant47() override { return 2; }
    int GetConstant48() override { return 3; }
    int GetConstant49() override { return 0; }

    // Whether motion `m` shows the booster flames (the strikes only while aiming).
    bool ShowsBoosters(int m);

    gmlib::smart_ptr<SkinMeshPlayer> tail;

private:
    CPlayer(const CPlayer& other) = default;
    // The point `local` in the frame `bone` of the body, in the world.
    dxlib::Vector3 BonePoint(const char* bone, const dxlib::Vector3& local);
    // One-frame strikes of motions 56, 75, 94 and their second forms, and the fire bursts of 94/107.
    void Strike(IBattle* battle);
    // A booster flame in the frame `bone`, turned by `angle` degrees about its depth axis.
    void DrawBooster(const char* bone, float angle, const dxlib::Matrix& world);
};

// A burst of eight fire particles of `side` at `position` (the character's mesh 9, lifetime 9).
void SpawnFireParticles(int side, const dxlib::Vector3& position, float size, float rise);

}  // namespace game::player07
