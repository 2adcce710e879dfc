/*
 * Spawns the grab and its hand trail. Fire builds a grab with no mesh, gives it a cloned arm whose
 * animation lasts the grab's lifetime, and adds it to the running battle. Each Update lays a
 * one-frame hit one unit above the grab while its age is inside the struct's window, advances the
 * arm and then runs the common weapon frame. Draw renders the arm with culling off. CGrapEffect
 * adds a particle group that sinks after every particle update.
 */
#include "game/characters/player04/Grab.h"

#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/Player.h"
#include "game/characters/ScaleKey.h"
#include "game/characters/player04/FloatingMine.h"
#include "graphics/Direct3D.h"

namespace game::player04 {

void GrapCW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    IBattle* battle = GetRunningBattle();
    IPlayer* player = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    auto* grab = new GrapCW();
    // The locked-on state is set before Initialize, which is called with mesh -1, so the grab has
    // no mesh of its own.
    grab->state = kStateLockedOn;
    grab->Initialize(side, &at, yaw, -1);
    // The arm exists only when the player has at least three skinned meshes. Without it, nothing
    // is animated or drawn.
    if (player != nullptr && player->skinMeshes.size() > 2) grab->arm = player->CloneSkinMesh(2);
    if (!grab->arm.IsEmpty()) {
        // The track length equals the lifetime in frames, so the animation plays once over the
        // grab's life. AnimateProp with 0 frames poses the arm at time 0 without advancing it.
        grab->arm->GetAnimation().SetTrackLength(0, FramesOf(grab->SectionFloat(kKeyWeaponLifetime)));
        AnimateProp(*grab->arm, 0);
    }
    const gmlib::smart_ptr<IWeapon> held(grab);
    if (battle != nullptr) battle->AddWeapon(held);
}

void GrapCW::Update(IBattle* battle) {
    // Signed 64 bits: a window past 2^31 or a negative one compares as written.
    const auto from = static_cast<std::int64_t>(SectionFloat(kKeyGrabFrom));
    const auto to = static_cast<std::int64_t>(SectionFloat(kKeyGrabTo));
    const auto a = static_cast<std::int64_t>(age);
    IPlayer* owner = GetOwner();
    // The window is inclusive at both ends. For example, from 10 and to 12 lay hits at ages 10, 11
    // and 12.
    if (from <= a && a <= to && owner != nullptr && battle != nullptr) {
        const dxlib::Vector3 at(position.x, position.y + 1.0f, position.z);
        battle->AddWeapon2(OneframeWeapon::Create(ownerSide, at, owner->ParamFloat(kKeyGrabHitSize),
                                                  owner->ParamFloat(kKeyGrabHit0),
                                                  owner->ParamFloat(kKeyGrabHit1)));
    }
    if (!arm.IsEmpty()) AnimateProp(*arm, 1);
    // The common frame runs last, so the age tested above is this frame's age before the
    // increment.
    IWeapon::Update(battle);
}

void GrapCW::Draw() {
    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device || arm.IsEmpty()) return;
    const float scale = SectionFloat(kKeyScale);
    dxlib::Matrix world, rotation;
    dxlib::MatrixScaling(&world, scale, scale, scale);
    dxlib::MatrixRotationYawPitchRoll(&rotation, yaw, pitch, spin);
    dxlib::MatrixMultiplyInPlace(&world, &rotation);
    // The world matrix is scale × rotation × translation: the arm is scaled, turned, then moved to
    // the grab's position.
    const dxlib::Matrix move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1);
    dxlib::MatrixMultiplyInPlace(&world, &move);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    arm->Draw();
    // Culling is restored to counter-clockwise after the arm is drawn, and texture stage 1 is
    // cleared.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetTexture(1, nullptr);
}

gmlib::smart_ptr<IExtra> CGrapEffect::Create(int side, const dxlib::Vector3& at, int capacity) {
    auto* trail = new CGrapEffect();
    trail->EmitAtPlayer(side, at.x, at.y, at.z, capacity);
    const gmlib::smart_ptr<IExtra> held(trail);
    if (IBattle* battle = GetRunningBattle()) battle->AddExtra(held);
    return held;
}

std::uint32_t CGrapEffect::Update() {
    const std::uint32_t result = CParticleGroup::Update();
    // The sink is applied after the base update, so every surviving particle drops 0.1 per frame.
    // The base result is passed through unchanged.
    MoveParticles(0.0f, -0.1f, 0.0f);
    return result;
}

}  // namespace game::player04
