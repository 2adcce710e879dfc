/*
 * Answers the beam's collision query and draws the beam as a camera-facing textured strip.
 * DrawBeam reads the running battle's camera position and the view's forward axis. BuildBeamStrip
 * turns the segment into eight vertices in a plane that contains the beam and faces the camera.
 * DrawStrip renders them as six triangles through the standard effect, with culling off and a
 * blend guard around the draw. BeamCollision returns a list holding only the end record to the
 * character query once the beam has hit.
 */
#include "game/characters/weapons/LaserBeam.h"

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::weapons {

namespace {

// The end record alone: a list that meets nothing.
const CollisionRecord kNoCollision{kCollisionEnd, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};

dxlib::Vector3 Cross(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

dxlib::Vector3 Along(const dxlib::Vector3& p, const dxlib::Vector3& x, float hx, const dxlib::Vector3& y,
                     float hy) {
    return dxlib::Vector3(p.x + hx * x.x + hy * y.x, p.y + hx * x.y + hy * y.y, p.z + hx * x.z + hy * y.z);
}

}  // namespace

const CollisionRecord* BeamCollision(const CollisionRecord* list, bool hit, int query) {
    // Only the character query is silenced; other queries still get the swept segment after a hit.
    if (query == 0 && hit) return &kNoCollision;
    return list;
}

void BuildBeamStrip(const dxlib::Vector3& a, const dxlib::Vector3& b, const dxlib::Vector3& camera,
                    const dxlib::Vector3& viewAxis, float width, BeamVertex out[8]) {
    const float h = width * 0.5f;
    dxlib::Vector3 v;
    dxlib::Vec3Normalize(&v, &viewAxis);
    // This is the normal of the plane through the beam and the camera.
    const dxlib::Vector3 n = Cross(dxlib::Vector3(b.x - a.x, b.y - a.y, b.z - a.z),
                                   dxlib::Vector3(camera.x - a.x, camera.y - a.y, camera.z - a.z));
    // This axis is perpendicular to both the view axis and that normal, so it runs along the beam
    // as seen on screen.
    dxlib::Vector3 y = Cross(v, n);
    dxlib::Vec3Normalize(&y, &y);
    // Since y and v are unit vectors at right angles, x is already unit length and points across
    // the beam on screen.
    const dxlib::Vector3 x = Cross(y, v);
    const struct {
        const dxlib::Vector3& end;
        float across, back, u, v;
    } corners[8] = {{a, -h, h, 0.0f, 0.0f},         {a, h, h, 0.0f, 0.5f},
                    {a, -h, 0.0f, 0.203125f, 0.0f}, {a, h, 0.0f, 0.203125f, 0.5f},
                    {b, -h, 0.0f, 0.796875f, 0.0f}, {b, h, 0.0f, 0.796875f, 0.5f},
                    {b, -h, -h, 1.0f, 0.0f},        {b, h, -h, 1.0f, 0.5f}};
    for (int i = 0; i < 8; ++i) {
        const dxlib::Vector3 p = Along(corners[i].end, x, corners[i].across, y, corners[i].back);
        out[i] = BeamVertex{p.x, p.y, p.z, corners[i].u, corners[i].v};
    }
}

// Returns before changing any device state when the effect or the device is missing.
void DrawStrip(const BeamVertex* strip, unsigned triangles, const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (effect == nullptr || !device) return;

    // The vertex format matches BeamVertex: three position floats, then two texture floats.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    standard->SetTransform(nullptr);
    // No mesh, or a mesh without textures, draws untextured.
    IDirect3DTexture9* texture = !mesh.IsEmpty() && !mesh->textures.empty() ? mesh->textures[0] : nullptr;
    if (texture != nullptr) texture->AddRef();
    standard->SetTexture(texture);
    // The draw type is stored on the wrapper and in the effect, so both agree.
    standard->drawType = 4;
    effect->SetInt(standard->drawTypeHandle, 4);
    const D3DXVECTOR4 white(1, 1, 1, 1);
    effect->SetVector(standard->materialDiffuse, &white);
    // Culling is off so the strip shows whichever way its triangles wind.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    {
        // The inner block confines the blend guard to the draw itself, before culling is restored.
        HalfAdditiveBlend blend(device.get());
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, strip, sizeof(BeamVertex));
        effect->EndPass();
        effect->End();
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void DrawBeam(const dxlib::Vector3& a, const dxlib::Vector3& b, float width,
              const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (dxlib::StandardEffect::GetInstance()->effect.effect == nullptr || battle == nullptr || !device)
        return;

    // Starts as identity, so a failed GetTransform still leaves a usable matrix.
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->GetTransform(D3DTS_VIEW, &view);
    BeamVertex strip[8];
    // The third column of a Direct3D view matrix is the camera's forward axis in world space.
    BuildBeamStrip(a, b, *battle->GetCameraPos(), dxlib::Vector3(view._13, view._23, view._33), width, strip);
    // Eight vertices of a triangle strip make six triangles.
    DrawStrip(strip, 6, mesh);
}

}  // namespace game::weapons
