/*
 * Sets up, advances and draws character 01's homing laser. Initialize does the common shot launch,
 * takes the start pitch and yaw from the script's angle tables at the volley index, and fills the
 * trail with the start place. Each Update runs the shot frame, then pushes the new place onto the
 * trail, keeping 16 entries with the newest first. Draw passes the trail to BuildLaserStrip and
 * renders the strip immediately with the standard effect, then puts back the render states it
 * changed.
 */
#include "game/characters/player01/HomingLaser.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/player01/LaserStrip.h"
#include "game/characters/weapons/RandomTurnSpark.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player01 {

namespace {

constexpr float kSparkSize = 3.0f;

}  // namespace

void HomingLaser::Initialize(int side, const dxlib::Vector3& at, float facing, int index) {
    NormalShot::Initialize(side, &at, kMeshSlot, kSoundSlot, facing);
    const std::size_t entry = static_cast<std::size_t>(index);
    // Table angles are in degrees, converted with kDegreesToRadiansShort. A negative index leaves
    // the laser pointing along `facing`.
    pitch = index < 0 ? 0.0f : SectionElement(kKeyLaserPitches, entry) * kDegreesToRadiansShort;
    yaw = facing + (index < 0 ? 0.0f : SectionElement(kKeyLaserYaws, entry) * kDegreesToRadiansShort);
    // The trail is full from the start, so Draw's size check passes on the first frame.
    trail.assign(kTrailLength, position);
}

void HomingLaser::AdvanceTrail() {
    // The empty check keeps pop_back defined. With 16 entries the size stays 16.
    if (!trail.empty()) trail.pop_back();
    trail.push_front(position);
}

void HomingLaser::Update(IBattle* battle) {
    NormalShot::Update(battle);
    AdvanceTrail();
}

void HomingLaser::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, kSparkTexture, kSparkSize);
}

void HomingLaser::Draw() {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    // BuildLaserStrip reads entries 0 to 15, so a shorter trail draws nothing.
    if (effect == nullptr || battle == nullptr || !device || trail.size() < kTrailLength) return;

    // Starts as identity, so the forward axis is (0, 0, 1) if GetTransform leaves it unchanged.
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->GetTransform(D3DTS_VIEW, &view);
    StripVertex strip[kStripVertices];
    // The view matrix's third column is the camera's forward axis in world space. The half width
    // is half the script scale.
    BuildLaserStrip(trail, SectionFloat(kKeyScale) * 0.5f, *battle->GetCameraPos(),
                    dxlib::Vector3(view._13, view._23, view._33), strip);

    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    standard->SetTransform(nullptr);
    // Uses the first texture of the laser's mesh, or none if the mesh is empty or has no textures.
    IDirect3DTexture9* texture = !mesh.IsEmpty() && !mesh->textures.empty() ? mesh->textures[0] : nullptr;
    if (texture != nullptr) texture->AddRef();  // SetTexture takes one reference over
    standard->SetTexture(texture);
    standard->drawType = 4;
    effect->SetInt(standard->drawTypeHandle, 4);
    const D3DXVECTOR4 white(1, 1, 1, 1);
    effect->SetVector(standard->materialDiffuse, &white);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    // 34 vertices form 32 strip triangles.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, kStripVertices - 2, strip, sizeof(StripVertex));
    effect->EndPass();
    effect->End();
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace game::player01
