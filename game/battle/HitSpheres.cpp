/*
 * Draws swept-sphere collision records as green spheres, all from one shared sphere mesh one unit
 * across. The mesh lives in a function-local static and is created lazily on the device that is
 * current at draw time. It is released and rebuilt when that device changes, or after
 * ReleaseHitSphereMesh clears it.
 */
#include "game/battle/HitSpheres.h"

#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"
#include "platform/d3dx9/D3DXShapes.h"

namespace game {

namespace {

struct SphereMesh {
    ID3DXMesh* mesh = nullptr;
    IDirect3DDevice9* device = nullptr;  // the device it was made on (not held)
};

SphereMesh& Sphere() {
    static SphereMesh sphere;
    return sphere;
}

}  // namespace

void ReleaseHitSphereMesh() {
    SphereMesh& sphere = Sphere();
    if (sphere.mesh != nullptr) sphere.mesh->Release();
    // Resetting the record also forgets the device, so the next draw creates a new mesh.
    sphere = SphereMesh{};
}

void DrawHitSpheres(const CollisionRecord* list) {
    if (list == nullptr) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    if (!device || effect == nullptr) return;
    SphereMesh& sphere = Sphere();
    if (sphere.mesh != nullptr && sphere.device != device.get()) ReleaseHitSphereMesh();
    if (sphere.mesh == nullptr) {
        // If creation fails, nothing is drawn this frame and the next draw tries again.
        if (FAILED(D3DXCreateSphere(device.get(), 0.5f, 10, 10, &sphere.mesh, nullptr))) return;
        sphere.device = device.get();
    }
    const D3DXVECTOR4 green(0.0f, 1.0f, 0.0f, 1.0f);
    for (const CollisionRecord* record = list; record->kind != kCollisionEnd; ++record) {
        if (record->kind != kCollisionSweptSphere) continue;
        // The mesh has radius 0.5, so scaling by 2 x radius gives the record's radius: radius 3
        // scales by 6.
        const float scale = record->radius * 2.0f;
        const D3DXMATRIX world(scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, record->to.x, record->to.y,
                               record->to.z, 1);
        standard->SetTransform(&world);
        effect->SetVector(standard->materialDiffuse, &green);
        effect->SetInt(standard->drawTypeHandle, 0);
        UINT passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        sphere.mesh->DrawSubset(0);
        effect->EndPass();
        effect->End();
    }
}

}  // namespace game
