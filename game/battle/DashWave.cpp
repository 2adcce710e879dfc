/*
 * A dash wave copies its owner's position each frame and turns along the owner's velocity; with no
 * owner found it stays where it was. Update marks it dead once its age reaches the lifetime. Draw
 * shrinks the ring's height and its alpha together as the frames run out, drawing every material
 * subset at once with the standard effect, at draw type 4 and with depth writes off.
 */
#include "game/battle/DashWave.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/Geometry.h"
#include "game/characters/Player.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {
// Null when no battle runs or the battle has no player for `side`; callers then keep the wave's
// last pose.
IPlayer* OwnerCharacter(int side) {
    IBattle* battle = GetRunningBattle();
    return battle != nullptr ? battle->GetPlayer(side) : nullptr;
}
}  // namespace

gmlib::smart_ptr<IExtra> CDashWave::Create(int side, float size, const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    auto* wave = new CDashWave();
    wave->owner = side;
    wave->size = size;
    wave->mesh = mesh;
    if (IPlayer* character = OwnerCharacter(side)) {
        // Without a character the wave starts at the origin with yaw 0.
        wave->position = character->position;
        wave->yaw = CalcYaw(character->velocity);
    }
    // Starts equal to position, so both match until the first update.
    wave->previousPosition = wave->position;
    return gmlib::smart_ptr<IExtra>(wave);
}

std::uint32_t CDashWave::Update() {
    previousPosition = position;
    ++age;
    // With lifetime 30 the wave is marked dead on its 30th update, though it still follows its
    // owner that frame.
    if (age >= lifetime) dead = true;
    IPlayer* character = OwnerCharacter(owner);
    if (character == nullptr) return age;
    const dxlib::Vector3& v = character->velocity;
    // Below a speed of 0.01 the previous yaw is kept.
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 0.01f) yaw = CalcYaw(v);
    position = character->position;
    return age;
}

void CDashWave::Draw() {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    if (effect == nullptr || mesh.IsEmpty() || mesh->mesh == nullptr) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    // At age 15 of 30, left is 15, so the alpha factor and the height scale are both 0.5; at age
    // 30 both are 0.
    const float left = static_cast<float>(lifetime) - static_cast<float>(age);
    const float fade = left / static_cast<float>(lifetime);
    const float s = size * 4.0f;
    D3DXMATRIX world, m;
    // World is built as a half turn, then the scale, then the wave's orientation, then the move to
    // its position.
    dxlib::MatrixRotationY(&world, 3.1415927f);
    dxlib::MatrixScaling(&m, s, s * left / static_cast<float>(lifetime), s);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    dxlib::MatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    m = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &m);

    standard->SetTransform(&world);
    standard->drawType = 4;
    effect->SetInt(standard->drawTypeHandle, 4);
    effect->Begin(nullptr, 0);
    for (size_t i = 0; i < mesh->materials.size(); ++i) {
        const D3DCOLORVALUE& d = mesh->materials[i].Diffuse;
        const D3DXVECTOR4 diffuse(d.r, d.g, d.b, d.a * fade);
        effect->SetVector(standard->materialDiffuse, &diffuse);
        IDirect3DTexture9* texture = i < mesh->textures.size() ? mesh->textures[i] : nullptr;
        if (texture != nullptr) texture->AddRef();
        standard->SetTexture(texture);
        effect->BeginPass(0);
        mesh->mesh->DrawSubset(static_cast<DWORD>(i));
        effect->EndPass();
    }
    effect->End();
    // Restores depth writes; the early return above happens before they were turned off.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace game
