// The stage's drawing passes: layers, props, flat shadows and the geometry of the height map.
#include <cmath>

#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {

// The product a × b as dxlib::MatrixMultiply forms it, returned by value so calls can nest, as in
// Product(DeviceView(), farProjection).
dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiply(&out, &a, &b);
    return out;
}

// Subset i's texture, or null when the mesh has fewer textures than subsets, so such a subset is
// drawn with no texture bound.
IDirect3DTexture9* SubsetTexture(const dxlib::Mesh& mesh, std::size_t i) {
    return i < mesh.textures.size() ? mesh.textures[i] : nullptr;
}

}  // namespace

dxlib::Matrix CFieldBase::DeviceView() {
    // Starts as identity, so without a device the caller gets an identity view and not an
    // uninitialised matrix.
    dxlib::Matrix view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (device) device->GetTransform(D3DTS_VIEW, &view);
    return view;
}

void CFieldBase::SetWorld(const dxlib::Mesh& mesh, const dxlib::Matrix& world,
                          const dxlib::Matrix& viewProjection) {
    // A mesh without an effect is left alone; mW receives the world matrix alone and mWVP the
    // world combined with the given view-projection.
    if (mesh.effect.effect == nullptr) return;
    const dxlib::Matrix wvp = Product(world, viewProjection);
    mesh.effect.effect->SetMatrix("mW", &world);
    mesh.effect.effect->SetMatrix("mWVP", &wvp);
}

void CFieldBase::SetDrawType(const dxlib::Mesh& mesh, int drawType) {
    if (mesh.effect.effect != nullptr) mesh.effect.effect->SetInt("DrawType", drawType);
}

// Draws subset i with pass i of the mesh's own effect, scaling each material's diffuse alpha by
// `alpha` (DrawProps passes 0.5, so a material alpha of 0.8 is drawn at 0.4). Colour and texture
// are set before BeginPass for every subset. It does nothing for a null handle, mesh or effect.
void CFieldBase::DrawMeshMaterial2(const gmlib::smart_ptr<dxlib::Mesh>& handle, float alpha) {
    const dxlib::Mesh* mesh = handle.get();
    if (mesh == nullptr || mesh->mesh == nullptr || mesh->effect.effect == nullptr) return;
    ID3DXEffect* effect = mesh->effect.effect;
    UINT passes = 0;
    // Begin reports how many passes the current technique has; the loop below is bounded by it.
    effect->Begin(&passes, 0);
    for (std::size_t i = 0; i < mesh->materials.size(); ++i) {
        // A subset whose pass the effect lacks is not drawn.
        if (i >= passes) break;
        const D3DCOLORVALUE& diffuse = mesh->materials[i].Diffuse;
        const dxlib::Vector4 colour(diffuse.r, diffuse.g, diffuse.b, diffuse.a * alpha);
        effect->SetVector("MaterialDiffuse", &colour);
        effect->SetTexture("DecaleTex", SubsetTexture(*mesh, i));
        effect->BeginPass(static_cast<UINT>(i));
        mesh->mesh->DrawSubset(static_cast<DWORD>(i));
        effect->EndPass();
    }
    effect->End();
}

// An explicit `effect` overrides the mesh's own. Passes are reused in turn: with 3 passes and 5
// subsets the subsets use passes 0, 1, 2, 0, 1. The stored vertexDeclaration is set again for
// every subset, after its BeginPass.
void CFieldBase::DrawMeshMaterial(const dxlib::Mesh& mesh, ID3DXEffect* effect) {
    if (effect == nullptr) effect = mesh.effect.effect;
    if (effect == nullptr || mesh.mesh == nullptr) return;
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    UINT passes = 0;
    effect->Begin(&passes, 0);
    // An effect without passes draws nothing (and must not be taken modulo).
    for (std::size_t i = 0; passes > 0 && i < mesh.materials.size(); ++i) {
        const D3DCOLORVALUE& diffuse = mesh.materials[i].Diffuse;
        const dxlib::Vector4 colour(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
        effect->SetVector("MaterialDiffuse", &colour);
        effect->SetTexture("DecaleTex", SubsetTexture(mesh, i));
        effect->BeginPass(static_cast<UINT>(i % passes));
        if (device) device->SetVertexDeclaration(vertexDeclaration);
        mesh.mesh->DrawSubset(static_cast<DWORD>(i));
        effect->EndPass();
    }
    effect->End();
}

void CFieldBase::DrawMesh(int drawType) {
    // The sky is translated to the camera position after skyWorld is applied, so it stays centred
    // on the viewer; without a host it is centred on the origin.
    if (sky.get() == nullptr || sky->effect.effect == nullptr) return;
    SetDrawType(*sky, drawType);
    const IFieldHost* host = GetFieldHost();
    const dxlib::Vector3 camera = host != nullptr ? host->GetCameraPos() : dxlib::Vector3(0.0f, 0.0f, 0.0f);
    dxlib::Matrix world = skyWorld;
    dxlib::Matrix translation(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, camera.x, camera.y, camera.z, 1);
    dxlib::MatrixMultiplyInPlace(&world, &translation);
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    // The sky writes no depth, so everything drawn after it lands in front whatever its distance;
    // depth writes are switched back on below.
    if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetWorld(*sky, world, Product(DeviceView(), farProjection));
    DrawMeshMaterial2(sky, 1.0f);
    if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// The far layer uses farWorld with the far projection and keeps depth writes on; Draw clears the
// depth buffer after it.
void CFieldBase::DrawMesh2(int drawType) {
    if (far.get() == nullptr) return;
    SetDrawType(*far, drawType);
    SetWorld(*far, farWorld, Product(DeviceView(), farProjection));
    DrawMeshMaterial2(far, 1.0f);
}

// propsA with the near projection and the caller's draw type, each drawn at full alpha.
void CFieldBase::DrawMesh3(int drawType) {
    const dxlib::Matrix nearVP = Product(DeviceView(), projection);
    for (const FieldProp& prop : propsA) {
        if (prop.mesh.get() == nullptr) continue;
        SetDrawType(*prop.mesh, drawType);
        SetWorld(*prop.mesh, prop.world, nearVP);
        DrawMeshMaterial2(prop.mesh, 1.0f);
    }
}

// Takes the prop's translation row as its centre and moves it into view space. A prop with `cull`
// set is hidden when behind the camera. Otherwise the points `radius` to its right and left are
// projected, and the prop is visible if its right edge is not left of the screen and its left edge
// is not right of it. For example, r.x / |r.w| = -1.2 means hidden. Only the horizontal extent is
// tested; |w| keeps the sign of x for points behind the camera.
bool CFieldBase::IsVisible(const FieldProp& prop, const dxlib::Matrix& view) const {
    const dxlib::Vector3 position(prop.world._41, prop.world._42, prop.world._43);
    dxlib::Vector4 p;
    dxlib::Vec3Transform(&p, &position, &view);
    if (prop.cull && p.z < 0.0f) return false;
    const dxlib::Vector3 right(p.x + prop.radius, p.y, p.z);
    const dxlib::Vector3 left(p.x - prop.radius, p.y, p.z);
    dxlib::Vector4 r;
    dxlib::Vector4 l;
    dxlib::Vec3Transform(&r, &right, &projection);
    dxlib::Vec3Transform(&l, &left, &projection);
    return r.x / std::fabs(r.w) >= -1.0f && l.x / std::fabs(l.w) <= 1.0f;
}

// The order is sky, far layer, depth clear, near layer, floor, flat shadows, propsB, propsA, and
// the shadow-map pass last. Each step draws over what came before.
void CFieldBase::Draw() {
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    const dxlib::Matrix view = DeviceView();
    const dxlib::Matrix farVP = Product(view, farProjection);
    const dxlib::Matrix nearVP = Product(view, projection);
    const bool shadowMap = GetFieldSettings().drawShadow == 2;
    // Draw type 0 for the floor and propsA when the shadow-map pass runs, 1 otherwise.
    const int t = shadowMap ? 0 : 1;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    standard->viewProjection = farVP;

    if (sky.get() != nullptr) DrawMesh(1);
    if (IsBackgroundEnabled() && far.get() != nullptr) {
        DrawMesh2(1);
        // The far layer's depth comes from a different projection; clearing it keeps it from
        // hiding the near layer and the props.
        if (device) device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    standard->viewProjection = nearVP;
    if (IsBackgroundEnabled() && near.get() != nullptr) {
        SetDrawType(*near, 1);
        SetWorld(*near, nearWorld, nearVP);
        DrawMeshMaterial2(near, 1.0f);
    }
    if (IsFloorEnabled() && floor.get() != nullptr) {
        SetDrawType(*floor, t);
        SetWorld(*floor, floorWorld, nearVP);
        DrawMeshMaterial2(floor, 1.0f);
    }

    if (!shadowMap) {
        // A light vector with w = 0 makes MatrixShadow flatten along a direction onto the plane y
        // = 0. The lift then raises the flattened shadow by 0.05 so it does not share the ground's
        // depth.
        const dxlib::Vector4 lightVector(light[0], light[1], light[2], 0.0f);
        const dxlib::Plane ground(0.0f, 1.0f, 0.0f, 0.0f);
        dxlib::Matrix shadow;
        dxlib::MatrixShadow(&shadow, &lightVector, &ground);
        const dxlib::Matrix lift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.05f, 0, 1);
        dxlib::MatrixMultiplyInPlace(&shadow, &lift);
        standard->viewProjection = nearVP;
        if (standard->effect.effect != nullptr) {
            const dxlib::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
            standard->effect.effect->SetVector(standard->materialDiffuse, &black);
            standard->drawType = 0;
            standard->effect.effect->SetInt(standard->drawTypeHandle, 0);
            // Shadows write no depth, so the props drawn after them are not hidden by their own
            // shadows.
            if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            auto drawShadow = [&](const FieldProp& prop) {
                if (prop.mesh.get() == nullptr) return;
                const dxlib::Matrix world = Product(prop.world, shadow);
                standard->SetTransform(&world);
                standard->DrawMesh(*prop.mesh, 0);
            };
            for (const FieldProp& prop : propsA) drawShadow(prop);
            // All of propsA cast shadows; propsB cast them only while IsVisible passes.
            for (const FieldProp& prop : propsB)
                if (IsVisible(prop, view)) drawShadow(prop);
            if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        }
    }

    for (const FieldProp& prop : propsB) {
        // propsB always use draw type 1, whatever the shadow setting, and are skipped when off
        // screen.
        if (prop.mesh.get() == nullptr || !IsVisible(prop, view)) continue;
        SetDrawType(*prop.mesh, 1);
        SetWorld(*prop.mesh, prop.world, nearVP);
        DrawMeshMaterial2(prop.mesh, 1.0f);
    }
    DrawMesh3(t);
    // Runs after all scene geometry, since that pass multiplies its mask onto the finished back
    // buffer.
    if (shadowMap) DrawShadowMap();
}

void CFieldBase::DrawProps() {
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    const dxlib::Matrix nearVP = Product(DeviceView(), projection);
    const int t = GetFieldSettings().drawShadow == 2 ? 0 : 1;
    // Clockwise faces are culled while the half-transparent props are drawn, then the usual
    // counter-clockwise culling is set back.
    if (device) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    for (const FieldProp& prop : propsA) {
        if (prop.mesh.get() == nullptr) continue;
        SetDrawType(*prop.mesh, t);
        SetWorld(*prop.mesh, prop.world, nearVP);
        DrawMeshMaterial2(prop.mesh, 0.5f);
    }
    if (device) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The far, near and floor layers and every propsB mesh; the sky and propsA are left out, as are
// entries without a D3DX mesh. Each item points at this object's own world matrices, so the list
// is valid only while those members stay unchanged.
std::vector<CFieldBase::GeometryItem> CFieldBase::GeometryItems() const {
    std::vector<GeometryItem> items;
    auto add = [&](const dxlib::Mesh* mesh, const dxlib::Matrix& world) {
        if (mesh != nullptr && mesh->mesh != nullptr) items.push_back({mesh, &world});
    };
    add(far.get(), farWorld);
    add(near.get(), nearWorld);
    add(floor.get(), floorWorld);
    for (const FieldProp& prop : propsB) add(prop.mesh.get(), prop.world);
    return items;
}

// Draws every item's subsets with pass 0 under `viewProjection`, which must not be null. The
// Release at the end drops one reference on `effect`, so the caller hands one over with the call;
// a null effect returns before that.
void CFieldBase::DrawGeometry(const dxlib::Matrix* viewProjection, ID3DXEffect* effect) {
    if (effect == nullptr) return;
    for (const GeometryItem& item : GeometryItems()) {
        const dxlib::Matrix wvp = Product(*item.world, *viewProjection);
        effect->SetMatrix("mWVP", &wvp);
        effect->Begin(nullptr, 0);
        for (std::size_t i = 0; i < item.mesh->materials.size(); ++i) {
            effect->BeginPass(0);
            item.mesh->mesh->DrawSubset(static_cast<DWORD>(i));
            effect->EndPass();
        }
        effect->End();
    }
    effect->Release();
}

}  // namespace game
