/*
 * Sets off character 02's spark bursts and crouch blast through SetOff. Sparks are drawn by
 * wrapping the base explosion's translucent draw in a destination-alpha blend.
 */
#include "game/characters/player02/Explosions.h"

#include "graphics/Direct3D.h"

namespace game::player02 {

void SparkBurst::DrawAlpha() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    // Without a device nothing is drawn, and that includes the base explosion.
    if (!device) return;
    // Only Explode's translucent draw uses destination alpha. The blend is put back to inverse
    // source alpha afterwards so that later translucent draws are not affected.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    Explode::DrawAlpha();
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void SparkSlideRW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    SetOff<SparkSlideRW>(owner, position, yaw, kSparkExplodeSkinSlot, kSparkBurstSound);
}

void SparkCrouchRW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    SetOff<SparkCrouchRW>(owner, position, yaw, kSparkExplodeSkinSlot, kSparkBurstSound);
}

void MiniSparkRW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    // Passes -1 as the sound slot, where the other sparks pass kSparkBurstSound.
    SetOff<MiniSparkRW>(owner, position, yaw, kSparkExplodeSkinSlot, -1);
}

const CollisionRecord* MiniSparkRW::GetCollision(int) {
    // One shared default record is returned on every query, for every instance.
    static const CollisionRecord kNoCollision{};
    return &kNoCollision;
}

void CrouchExplodeCW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    SetOff<CrouchExplodeCW>(owner, position, yaw, kExplodeSkinSlot, kExplodeSound);
}

}  // namespace game::player02
