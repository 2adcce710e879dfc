// A pod's draw in the weapon pass: its mesh turned half a turn, then its trail of low meshes with
// the pod's picture, faded by the struct's factor, without depth writes.
#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "game/characters/player04/Funnel.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player04 {

namespace {

// A mesh that can be drawn here: its effect, a material and a first picture.
bool Drawable(const gmlib::smart_ptr<dxlib::Mesh>& m) {
    return !m.IsEmpty() && m->mesh != nullptr && m->effect.effect != nullptr && !m->materials.empty() &&
           !m->textures.empty() && m->textures[0] != nullptr;
}

// RotY(pi) × pose × the standard effect's view-projection.
dxlib::Matrix TurnedWvp(const dxlib::Matrix& pose) {
    dxlib::Matrix wvp;
    dxlib::MatrixRotationY(&wvp, 3.1415927f);
    dxlib::MatrixMultiplyInPlace(&wvp, &pose);
    dxlib::MatrixMultiplyInPlace(&wvp, &dxlib::StandardEffect::GetInstance()->viewProjection);
    return wvp;
}

}  // namespace

void BaseFunnel::Draw() {
    if (!Drawable(mesh)) return;
    const dxlib::Matrix wvp = TurnedWvp(pose);
    mesh->effect.effect->SetMatrix("mWVP", &wvp);
    DrawMeshTextured(mesh);

    IPlayer* owner = GetOwner();
    if (owner == nullptr || owner->meshes.size() <= kPodTrailMesh || trail.empty()) return;
    const gmlib::smart_ptr<dxlib::Mesh> low = owner->meshes[kPodTrailMesh];
    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!Drawable(low) || !device) return;
    ID3DXEffect* effect = low->effect.effect;
    const D3DCOLORVALUE& d = low->materials[0].Diffuse;
    const D3DXVECTOR4 diffuse(d.r, d.g, d.b, d.a * SectionFloat(kKeyTrailAlpha));
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    effect->SetVector("MaterialDiffuse", &diffuse);
    effect->SetTexture("DecaleTex", mesh->textures[0]);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    for (const dxlib::Matrix& past : trail) {
        const dxlib::Matrix m = TurnedWvp(past);
        effect->SetMatrix("mWVP", &m);
        effect->CommitChanges();
        low->mesh->DrawSubset(0);
    }
    effect->EndPass();
    effect->End();
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace game::player04
