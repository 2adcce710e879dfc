#include "game/characters/player02/Spark.h"

#include "game/characters/Player.h"
#include "game/characters/ScaleKey.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player02 {

void BuildSparkQuad(std::uint32_t age, float side, SparkVertex out[4]) {
    const std::uint32_t f = age % 4;
    const float cu = 0.5f * static_cast<float>(f % 2);
    const float cv = 0.5f * static_cast<float>(f / 2);
    const float h = side / 2.0f;
    out[0] = SparkVertex{-h, h, 0.0f, cu, cv};
    out[1] = SparkVertex{h, h, 0.0f, cu + 0.5f, cv};
    out[2] = SparkVertex{h, -h, 0.0f, cu + 0.5f, cv + 0.5f};
    out[3] = SparkVertex{-h, -h, 0.0f, cu, cv + 0.5f};
}

void DrawSparkQuad(const IWeapon& weapon, IPlayer* owner, float side) {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device || owner == nullptr || owner->effects.empty() || owner->effects[0].effect == nullptr) return;
    ID3DXEffect* effect = owner->effects[0].effect;
    SparkVertex quad[4];
    BuildSparkQuad(weapon.age, side, quad);
    dxlib::Matrix view;
    device->GetTransform(D3DTS_VIEW, &view);
    view._41 = view._42 = view._43 = 0.0f;
    dxlib::Matrix world;
    dxlib::MatrixInverse(&world, &view);
    world._41 = weapon.position.x;
    world._42 = weapon.position.y;
    world._43 = weapon.position.z;
    dxlib::Matrix wvp;
    dxlib::MatrixMultiplyOutOfPlace(&wvp, &world, &dxlib::StandardEffect::GetInstance()->viewProjection);
    const gmlib::smart_ptr<dxlib::Texture> picture =
        owner->textures.size() > 3 ? owner->GetTexture(3) : gmlib::smart_ptr<dxlib::Texture>();
    effect->SetTexture("DecaleTex", picture.IsEmpty() ? nullptr : picture->texture);
    effect->SetMatrix("mWVP", &wvp);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(SparkVertex));
    effect->EndPass();
    effect->End();
}

void Spark::DrawAlpha() {
    DrawSparkQuad(*this, GetOwner(), SectionFloat(kKeyScale) * kSparkQuadScale);
}

}  // namespace game::player02
