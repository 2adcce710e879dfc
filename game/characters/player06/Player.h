// Character 06: a fighter with a tail that swings on its one dangling chain and a translucent
// blade in its right hand; it fires birds (right), boomerangs (left) and scythes (center), and
// swings three melee strikes.
#pragma once

#include <cstdint>

#include "framework/SmartPtr.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game::player06 {

// Param keys of the character's script read here.
inline constexpr std::uint32_t kKeyBladeBone = 0x190FA0C0;    // string
inline constexpr std::uint32_t kKeyBladeOffset = 0x1058DA12;  // 3 floats

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 6;
    // Skinned meshes, textures, effects, meshes, sounds, the extra common picture.
    static constexpr ResourceSlots kSlots{1, 5, 1, 8, 7, L"splash.png"};
    static constexpr int kDashVolume = -950;

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;
    ~CPlayer() override;

    // Its own body, tail and chain.
    IPlayer* Clone() override;
    int GetCharacterId() override { return kCharacterId; }
    // The common scripts, then one chain from the script's chain keys.
    bool LoadScripts(common::IFileLoader* loader) override;
    // The body model (a clone of the cached one), the tail "tail.x", the scripts, the shared files
    // of "../common/", the character's own, the side's colours and pictures, the weapons' files.
    // False when the body model or the scripts do not load.
    bool LoadFiles() override;
    // The body as the shared draw makes it, then the tail posed by the chain.
    void BindFrames() override;
    void UpdateAction(IBattle* battle) override;
    // The blade (blinked as the body), then the hit barrier.
    void DrawAlpha() override;
    int GetConstant47() override { return 2; }
    int GetConstant48() override { return 3; }
    int GetConstant49() override { return 0; }

    // The second skinned model; empty when "tail.x" does not load (then nothing poses or draws it).
    gmlib::smart_ptr<SkinMeshPlayer> tail;

private:
    CPlayer(const CPlayer&) = default;

    // Three one-frame hits along the blade while a strike's window is open (PlayerAction.cpp).
    void Strike(IBattle* battle, const dxlib::Matrix& world);
    void DrawBlade(const dxlib::Matrix& world);
};

}  // namespace game::player06
