/*
 * Makes afterimage extras, ages them and draws them. Create stores the four corners and sets
 * position to their mean, Update counts frames until the lifetime marks the extra dead, and
 * DrawAlpha draws the corners as a triangle strip through the standard effect, fading as frames
 * run out.
 */
#include "game/battle/Afterimage.h"

#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

gmlib::smart_ptr<IExtra> CAfterimage::Create(int side, D3DCOLOR colour, const D3DXVECTOR3& p0,
                                             const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                                             const D3DXVECTOR3& p3) {
    auto* image = new CAfterimage();
    image->owner = side;
    image->colour = colour;
    image->points = {p0, p1, p2, p3};
    image->position = D3DXVECTOR3((p0.x + p1.x + p2.x + p3.x) / 4.0f, (p0.y + p1.y + p2.y + p3.y) / 4.0f,
                                  (p0.z + p1.z + p2.z + p3.z) / 4.0f);
    image->previousPosition = image->position;
    return gmlib::smart_ptr<IExtra>(image);
}

std::uint32_t CAfterimage::Update() {
    ++age;
    // With the default lifetime of 30, the 30th Update sets dead.
    if (age >= lifetime) dead = true;
    return age;
}

void CAfterimage::DrawAlpha() {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    // Fewer than three points form no triangle.
    if (effect == nullptr || points.size() < 3) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    device->SetFVF(D3DFVF_XYZ);
    standard->SetTransform(nullptr);
    const float left = static_cast<float>(lifetime) - static_cast<float>(age);
    // The D3DCOLOR is unpacked as ARGB, and its alpha is scaled by the frames left: alpha 0xFF at
    // age 15 of 30 gives 0.5.
    const D3DXVECTOR4 diffuse(
        static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
        static_cast<float>(colour & 0xFF) / 255.0f,
        static_cast<float>(colour >> 24) / 255.0f * left / static_cast<float>(lifetime));
    effect->SetVector(standard->materialDiffuse, &diffuse);
    standard->drawType = 0;
    effect->SetInt(standard->drawTypeHandle, 0);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    // A strip of n points makes n − 2 triangles, so four corners make two.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(points.size() - 2), points.data(),
                            sizeof(D3DXVECTOR3));
    effect->EndPass();
    effect->End();
}

}  // namespace game
