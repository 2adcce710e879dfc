// The shadow-map pass: a screen-space mask of the arena darkened by each character's shadow from a
// light camera fitted around it and by the props' planar shadows, softened and multiplied onto the
// back buffer.
#include <algorithm>
#include <array>

#include "game/stages/FieldBase.h"
#include "game/stages/ShadowCover.h"
#include "graphics/Direct3D.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {

constexpr float kFloatMax = 3.4028235e38f;
// Depth bias of the receivers' comparison against the light depth map.
constexpr float kShadowOffset = 0.005f;
// One pixel of the 640 x 480 virtual screen.
constexpr float kVirtualDotX = 0.0015625f;
constexpr float kVirtualDotY = 0.0020833334f;
constexpr DWORD kScreenQuadFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiply(&out, &a, &b);
    return out;
}

// The light's orthographic window of 4000 x 4000 units, near 2 and far 10.
dxlib::Matrix WideLightProjection() {
    return dxlib::Matrix(0.0005f, 0, 0, 0, 0, 0.0005f, 0, 0, 0, 0, 0.125f, 0, 0, 0, -0.25f, 1);
}

// Draws every subset of `mesh` with pass `pass` of `effect` (no material, no texture).
void DrawSubsets(ID3DXEffect* effect, const dxlib::Mesh& mesh, UINT pass) {
    if (mesh.mesh == nullptr) return;
    effect->Begin(nullptr, 0);
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        effect->BeginPass(pass);
        mesh.mesh->DrawSubset(static_cast<DWORD>(i));
        effect->EndPass();
    }
    effect->End();
}

// A prop laid flat along the light onto the ground at its own base height.
dxlib::Matrix PlanarWorld(const FieldProp& prop, const dxlib::Matrix& flatten) {
    dxlib::Matrix base = prop.world;
    base._42 = 0.0f;
    const dxlib::Matrix lift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, prop.world._42, 0, 1);
    dxlib::Matrix world = Product(base, flatten);
    dxlib::MatrixMultiplyInPlace(&world, &lift);
    return world;
}

struct ScreenVertex {
    float x, y, z, rhw, u, v;
};
static_assert(sizeof(ScreenVertex) == 24);

}  // namespace

void CFieldBase::FitLightProjection(const dxlib::Matrix& lightView, dxlib::Matrix* lightProjection,
                                    const dxlib::Vector3 points[8]) {
    const dxlib::Matrix m = Product(lightView, *lightProjection);
    float minX = kFloatMax;
    float maxX = -kFloatMax;
    float minY = kFloatMax;
    float maxY = -kFloatMax;
    float maxZ = 0.0f;
    for (int i = 0; i < 8; ++i) {
        dxlib::Vector4 p;
        dxlib::Vec3Transform(&p, &points[i], &m);
        const float x = p.x / p.w;
        const float y = p.y / p.w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        maxZ = std::max(maxZ, p.z);
    }
    minX = std::clamp(minX, -1.0f, 1.0f);
    maxX = std::clamp(maxX, -1.0f, 1.0f);
    minY = std::clamp(minY, -1.0f, 1.0f);
    maxY = std::clamp(maxY, -1.0f, 1.0f);
    const float f = maxZ * 50.0f + 4.0f + 1.5f;
    *lightProjection = dxlib::Matrix(0.0005f, 0, 0, 0, 0, 0.0005f, 0, 0, 0, 0, 1.0f / (f - 4.0f), 0, 0, 0,
                                     4.0f / (4.0f - f), 1);
    // A crop of no width would divide by zero; the window is kept uncropped along that axis.
    const float sx = maxX > minX ? 2.0f / (maxX - minX) : 1.0f;
    const float sy = maxY > minY ? 2.0f / (maxY - minY) : 1.0f;
    const float ox = maxX > minX ? (minX + maxX) * -0.5f * sx : 0.0f;
    const float oy = maxY > minY ? (minY + maxY) * -0.5f * sy : 0.0f;
    const dxlib::Matrix crop(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, ox, oy, 0, 1);
    dxlib::MatrixMultiplyInPlace(lightProjection, &crop);
}

dxlib::Matrix CFieldBase::LightViewProjection(const dxlib::Vector3& p) const {
    dxlib::Vector3 points[8];
    int n = 0;
    for (float dy : {0.0f, 2.0f})
        for (float dx : {-1.2f, 1.2f})
            for (float dz : {-1.2f, 1.2f}) points[n++] = dxlib::Vector3(p.x + dx, p.y + dy, p.z + dz);
    const dxlib::Vector3 target(p.x, p.y + 1.0f, p.z);
    const dxlib::Vector3 eye(target.x + 8.0f * light[0], target.y + 8.0f * light[1],
                             target.z + 8.0f * light[2]);
    const dxlib::Vector3 up(0.0f, 1.0f, 0.0f);
    dxlib::Matrix lightView;
    dxlib::MatrixLookAtLH(&lightView, &eye, &target, &up);
    dxlib::Matrix lightProjection = WideLightProjection();
    FitLightProjection(lightView, &lightProjection, points);
    return Product(lightView, lightProjection);
}

void CFieldBase::DrawShadowMap() {
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    IFieldHost* host = GetFieldHost();
    if (!device || host == nullptr) return;
    dxlib::Texture* depthMap = host->GetSharedTexture(0);
    dxlib::Texture* mask = host->GetSharedTexture(1);
    ID3DXEffect* shadow = shadowEffect.effect;
    ID3DXEffect* soft = softEffect.effect;
    // Without both targets (a lost device, or shadows off) or the effects there is nothing to draw.
    if (depthMap == nullptr || depthMap->surface == nullptr || mask == nullptr || mask->surface == nullptr ||
        shadow == nullptr || soft == nullptr)
        return;

    const dxlib::Matrix view = DeviceView();
    const dxlib::Matrix cameraVP = Product(view, projection);
    const bool casters = GetFieldSettings().drawCharacters;
    dxlib::Matrix lightVP[2];
    if (casters)
        for (int side = 0; side < 2; ++side)
            lightVP[side] = LightViewProjection(host->GetPlayerPosition(side));
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    const bool planar = standard->effect.effect != nullptr;
    const dxlib::Vector4 lightVector(light[0], light[1], light[2], 0.0f);
    const dxlib::Plane ground(0.0f, 1.0f, 0.0f, 0.0f);
    dxlib::Matrix flatten;
    dxlib::MatrixShadow(&flatten, &lightVector, &ground);

    // The mask pixels each darkening draw can reach; the prepass lays the mask's depth only where
    // one of them will test against it, and the softened mask is laid only over them.
    const unsigned maskWidth = mask->levelDesc.Width, maskHeight = mask->levelDesc.Height;
    auto receiverPixels = [&](const dxlib::Mesh& mesh, const dxlib::Matrix& world, int side) {
        return WindowPixels(mesh, Product(world, lightVP[side]), Product(world, cameraVP), maskWidth,
                            maskHeight);
    };
    auto planarPixels = [&](const FieldProp& prop) {
        return DrawnPixels(*prop.mesh, Product(PlanarWorld(prop, flatten), cameraVP), maskWidth, maskHeight);
    };
    ShadowCover cover(maskWidth, maskHeight);
    for (int side = 0; casters && side < 2; ++side) {
        if (IsFloorEnabled() && floor.get() != nullptr) cover.Add(receiverPixels(*floor, floorWorld, side));
        for (const FieldProp& prop : propsA)
            if (prop.mesh.get() != nullptr) cover.Add(receiverPixels(*prop.mesh, prop.world, side));
    }
    for (const FieldProp& prop : propsA)
        if (planar && prop.mesh.get() != nullptr) cover.Add(planarPixels(prop));
    for (const FieldProp& prop : propsB)
        if (planar && prop.mesh.get() != nullptr && IsVisible(prop, view)) cover.Add(planarPixels(prop));

    const dxlib::RenderTargetScope scope(device.get());
    // The caller's scissor comes back at the end.
    DWORD scissorTest = FALSE;
    device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissorTest);
    RECT callerScissor{};
    device->GetScissorRect(&callerScissor);
    auto keepTo = [&](const PixelRect& pixels) {
        const RECT rect{pixels.left, pixels.top, std::max(pixels.left, pixels.right),
                        std::max(pixels.top, pixels.bottom)};
        device->SetScissorRect(&rect);
    };

    shadow->SetTexture("ShadowTex", depthMap->texture);
    shadow->SetFloat("offset", kShadowOffset);

    auto drawCamera = [&](const dxlib::Mesh* mesh, const dxlib::Matrix& world, UINT pass) {
        if (mesh == nullptr) return;
        const dxlib::Matrix wvp = Product(world, cameraVP);
        shadow->SetMatrix("mWVP", &wvp);
        DrawSubsets(shadow, *mesh, pass);
    };

    // The light depth map of one side, from that side's caster.
    auto drawCaster = [&](int side) {
        scope.Use(*depthMap);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        host->DrawShadowCaster(side, lightVP[side]);
    };
    // The first side's depth map comes before the prepass, so that the mask is drawn into from its
    // clear to the first side's receivers without the device switching targets in between.
    if (casters) drawCaster(0);

    // Camera depth prepass: the mask's depth buffer, the mask itself white (as cleared).
    scope.Use(*mask);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    keepTo(cover.Bounds());
    for (const FieldProp& prop : propsB)
        if (IsVisible(prop, view)) drawCamera(prop.mesh.get(), prop.world, 4);
    if (IsFloorEnabled()) drawCamera(floor.get(), floorWorld, 3);
    if (IsBackgroundEnabled() && propsReady) drawCamera(near.get(), nearWorld, 2);
    for (const FieldProp& prop : propsA) drawCamera(prop.mesh.get(), prop.world, 2);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    if (casters) {
        const float wl = static_cast<float>(depthMap->levelDesc.Width);
        const float hl = static_cast<float>(depthMap->levelDesc.Height);
        const dxlib::Matrix textureBias(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0.5f + 0.5f / wl,
                                        0.5f + 0.5f / hl, 0, 1);
        for (int side = 0; side < 2; ++side) {
            const dxlib::Matrix lightVPB = Product(lightVP[side], textureBias);
            if (side > 0) drawCaster(side);

            scope.Use(*mask);
            device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
            auto drawReceiver = [&](const dxlib::Mesh* mesh, const dxlib::Matrix& world, UINT pass) {
                if (mesh == nullptr) return;
                const dxlib::Matrix wlp = Product(world, lightVP[side]);
                const dxlib::Matrix wlpb = Product(world, lightVPB);
                const dxlib::Matrix wvp = Product(world, cameraVP);
                shadow->SetMatrix("mWLP", &wlp);
                shadow->SetMatrix("mWLPB", &wlpb);
                shadow->SetMatrix("mWVP", &wvp);
                // Outside the light's window the receivers leave the mask as it is.
                keepTo(receiverPixels(*mesh, world, side));
                DrawSubsets(shadow, *mesh, pass);
            };
            if (IsFloorEnabled()) drawReceiver(floor.get(), floorWorld, 1);
            for (const FieldProp& prop : propsA) drawReceiver(prop.mesh.get(), prop.world, 0);
            device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        }
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    // Planar shadows of the props, each laid at its own base height.
    if (planar) {
        standard->viewProjection = cameraVP;
        const dxlib::Vector4 shade(light[3], light[3], light[3], 1.0f);
        standard->effect.effect->SetVector(standard->materialDiffuse, &shade);
        standard->drawType = 0;
        standard->effect.effect->SetInt(standard->drawTypeHandle, 0);
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        auto drawPlanar = [&](const FieldProp& prop) {
            if (prop.mesh.get() == nullptr) return;
            const dxlib::Matrix world = PlanarWorld(prop, flatten);
            keepTo(planarPixels(prop));
            standard->SetTransform(&world);
            standard->DrawMesh(*prop.mesh, 0);
        };
        for (const FieldProp& prop : propsA) drawPlanar(prop);
        for (const FieldProp& prop : propsB)
            if (IsVisible(prop, view)) drawPlanar(prop);
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    }

    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    scope.Restore();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);

    // The softened mask multiplies the back buffer.
    device->SetFVF(kScreenQuadFvf);
    D3DVIEWPORT9 screen{};
    device->GetViewport(&screen);
    const float x0 = static_cast<float>(screen.X) - 0.5f;
    const float y0 = static_cast<float>(screen.Y) - 0.5f;
    const float x1 = x0 + static_cast<float>(screen.Width);
    const float y1 = y0 + static_cast<float>(screen.Height);
    const ScreenVertex quad[4] = {
        {x0, y0, 0, 1, 0, 0}, {x1, y0, 0, 1, 1, 0}, {x1, y1, 0, 1, 1, 1}, {x0, y1, 0, 1, 0, 1}};
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    soft->SetFloat("TextureDotX", kVirtualDotX);
    soft->SetFloat("TextureDotY", kVirtualDotY);
    soft->SetTexture("DecaleTex", mask->texture);
    soft->Begin(nullptr, 0);
    soft->BeginPass(0);
    // Only where the softened mask can be other than white: elsewhere the product is the pixel.
    std::array<PixelRect, ShadowCover::kMaxRects> pieces;
    const std::size_t count =
        cover.ScreenRects(static_cast<LONG>(screen.X), static_cast<LONG>(screen.Y),
                          static_cast<LONG>(screen.Width), static_cast<LONG>(screen.Height), pieces);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    for (std::size_t i = 0; i < count; ++i) {
        device->SetScissorRect(&pieces[i]);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    }
    device->SetScissorRect(&callerScissor);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, scissorTest);
    soft->EndPass();
    soft->End();
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace game
