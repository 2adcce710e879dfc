// The glare pass: the stage's bright parts drawn small, squeezed diagonally into a chain of
// strips that each filter the one before, and added back onto the back buffer.
#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"
#include "graphics/RenderTargetScope.h"

namespace game {

namespace {

// Pretransformed vertices: positions are screen pixels with an rhw, plus one texture coordinate
// pair.
constexpr DWORD kScreenQuadFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

struct ScreenVertex {
    float x, y, z, rhw, u, v;
};
// Six floats; this size is the stride handed to DrawPrimitiveUP and must match the FVF above.
static_assert(sizeof(ScreenVertex) == 24);

dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiply(&out, &a, &b);
    return out;
}

IDirect3DTexture9* SubsetTexture(const dxlib::Mesh& mesh, std::size_t i) {
    return i < mesh.textures.size() ? mesh.textures[i] : nullptr;
}

}  // namespace

// Draws the bright parts into glareTarget with technique 1, then turns them into a diamond on the
// first 256 x 32 strip. Each later chain level filters the level before with its own pass of
// technique 0. Finally each level is blended over the saved render target. The render target is
// switched through `scope`, whose Restore returns to the caller's target and viewport.
void CFieldBase::DrawGlare() {
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* glare = glareEffect.effect;
    // The pass needs its target and every chain level: after a failed or pending re-creation
    // (a lost device) it is skipped.
    if (!device || glare == nullptr || glareTarget.get() == nullptr || glareTarget->surface == nullptr ||
        glareChain.empty())
        return;
    for (const auto& level : glareChain)
        if (level.get() == nullptr || level->surface == nullptr) return;

    const dxlib::Matrix view = DeviceView();
    const dxlib::Matrix farVP = Product(view, farProjection);
    const dxlib::Matrix cameraVP = Product(view, projection);
    const dxlib::RenderTargetScope scope(device.get());

    // The scene's bright parts, small.
    scope.Use(*glareTarget);
    // Cleared to opaque black, so only what is drawn below contributes glare.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    glare->SetTechnique(glare->GetTechnique(1));
    auto drawMesh = [&](const dxlib::Mesh* mesh, const dxlib::Matrix& world, const dxlib::Matrix& vp,
                        UINT pass) {
        if (mesh == nullptr || mesh->mesh == nullptr) return;
        const dxlib::Matrix wvp = Product(world, vp);
        glare->SetMatrix("mWVP", &wvp);
        glare->Begin(nullptr, 0);
        for (std::size_t i = 0; i < mesh->materials.size(); ++i) {
            const D3DCOLORVALUE& d = mesh->materials[i].Diffuse;
            const dxlib::Vector4 colour(d.r, d.g, d.b, d.a);
            glare->SetVector("MaterialDiffuse", &colour);
            glare->SetTexture("DecaleTex", SubsetTexture(*mesh, i));
            glare->BeginPass(pass);
            mesh->mesh->DrawSubset(static_cast<DWORD>(i));
            glare->EndPass();
        }
        glare->End();
    };
    // The far layer uses pass 0 and the far projection; the depth clear lets the near layer, with
    // pass 1, draw over it.
    if (IsBackgroundEnabled()) {
        drawMesh(far.get(), farWorld, farVP, 0);
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        drawMesh(near.get(), nearWorld, cameraVP, 1);
    }
    if (IsFloorEnabled()) drawMesh(floor.get(), floorWorld, cameraVP, 1);
    for (const FieldProp& prop : propsB)
        if (IsVisible(prop, view)) drawMesh(prop.mesh.get(), prop.world, cameraVP, 1);
    for (const FieldProp& prop : propsA) drawMesh(prop.mesh.get(), prop.world, cameraVP, 1);
    scope.Restore();

    // The chain. The strips have no depth surface of their size, and the back buffer's may be
    // multisampled: none is bound while they are drawn.
    glare->SetTechnique(glare->GetTechnique(0));
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetFVF(kScreenQuadFvf);
    device->SetDepthStencilSurface(nullptr);
    {
        device->SetRenderTarget(0, glareChain[0]->surface);
        const D3DVIEWPORT9 viewport{0, 0, 256, 32, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The texture's corners go to the strip's edge midpoints. UV (0,0) lands at the left
        // middle (0,16) and UV (1,1) at the right middle (256,16), so the source's diagonal is
        // laid along the strip's 256-pixel width.
        const ScreenVertex diamond[4] = {
            {0, 16, 0, 1, 0, 0}, {128, 0, 0, 1, 1, 0}, {256, 16, 0, 1, 1, 1}, {128, 32, 0, 1, 0, 1}};
        glare->Begin(nullptr, 0);
        // One texel of the 256 x 32 strip, for the effect's filter taps.
        glare->SetFloat("TextureDotX", 1.0f / 256.0f);
        glare->SetFloat("TextureDotY", 1.0f / 32.0f);
        glare->SetTexture("DecaleTex", glareTarget->texture);
        glare->BeginPass(0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, diamond, sizeof(ScreenVertex));
        glare->EndPass();
        glare->End();
    }
    // Size trace: level 1 gets s = 128, so 128 x 16; level 2 is 64 x 8; level 3 is 32 x 4. From
    // level 4 on, s falls below 32 and the strips stay 32 x 4.
    float ws = 256.0f;
    float hs = 32.0f;
    int s = 256;
    for (std::size_t i = 1; i < glareChain.size(); ++i) {
        s /= 2;
        if (s >= 32) {
            ws *= 0.5f;
            hs *= 0.5f;
        }
        device->SetRenderTarget(0, glareChain[i]->surface);
        const D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(ws), static_cast<DWORD>(hs), 0.0f, 1.0f};
        device->SetViewport(&viewport);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The -0.5 shift lines pixel centres up with texel centres under Direct3D 9's
        // rasterisation rules, across the ws x hs viewport.
        const float x1 = ws - 0.5f;
        const float y1 = hs - 0.5f;
        const ScreenVertex strip[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                                       {x1, -0.5f, 0, 1, 1, 0},
                                       {x1, y1, 0, 1, 1, 1},
                                       {-0.5f, y1, 0, 1, 0, 1}};
        glare->Begin(nullptr, 0);
        glare->SetFloat("TextureDotX", 1.0f / ws);
        glare->SetFloat("TextureDotY", 1.0f / hs);
        glare->SetTexture("DecaleTex", glareChain[i - 1]->texture);
        // The pass index equals the level index, so technique 0 needs at least as many passes as
        // the chain has levels.
        glare->BeginPass(static_cast<UINT>(i));
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, strip, sizeof(ScreenVertex));
        glare->EndPass();
        glare->End();
    }

    // Every level added back through the inverse diagonal.
    scope.Restore();
    const float w = static_cast<float>(scope.SavedViewport().Width);
    const float h = static_cast<float>(scope.SavedViewport().Height);
    // Covers the saved viewport. Screen corners sample the texture's edge midpoints, e.g. top-left
    // reads UV (0, 0.5), which undoes the diamond mapping.
    const ScreenVertex composite[4] = {
        {0, 0, 0, 1, 0, 0.5f}, {w, 0, 0, 1, 0.5f, 0}, {w, h, 0, 1, 1, 0.5f}, {0, h, 0, 1, 0.5f, 1}};
    // Each level is weighted by its own alpha and the back buffer by its destination alpha before
    // the two are summed.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    for (const auto& level : glareChain) {
        device->SetTexture(0, level->texture);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, composite, sizeof(ScreenVertex));
    }
    // Sets back the blend factors and depth states that the other drawing passes expect.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace game
