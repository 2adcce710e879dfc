/*
 * Stage 07's field is a yard of eight containers placed from a fixed table, with distant lamps
 * drawn as camera-facing sprites and a glare pass on top. Reset rebuilds the props, the near and
 * far layer offsets, the lamp matrices from three parameter arrays and the glare render targets.
 * LoadParam calls Reset after a successful read, so new parameters take effect at once. The class
 * also follows device loss: OnLostDevice drops the glare textures and OnResetDevice makes them
 * again. Heights come from the containers' positions in propsA, so the collision follows wherever
 * Reset placed them.
 */
#include "game/stages/Field07.h"

#include <algorithm>
#include <cmath>

#include "graphics/StandardEffect.h"
#include "graphics/TextureLoader.h"

namespace game::field07 {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kContainerTop = 1.3f;
constexpr std::size_t kGlareLevels = 2;
// The vertex layout of SpriteVertex: a position, a diffuse colour and one texture coordinate pair,
// in that order.
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Place {
    float x, z;
};
// Four containers near the corners and two pairs either side of the centre; Reset places one prop
// at each.
constexpr Place kContainers[8] = {{-15, 15},  {-15, -15},  {15, 15},  {15, -15},
                                  {-8, 1.5f}, {-8, -1.5f}, {8, 1.5f}, {8, -1.5f}};

struct SpriteVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// DrawPrimitiveUP is given this stride, so the struct has to stay at six 4-byte values in the
// order kSpriteFvf names them.
static_assert(sizeof(SpriteVertex) == 24);

struct TemplateVertex {
    float x, y, u, v;
};
// Two triangles of a unit square in the x-y plane.
constexpr TemplateVertex kSprite[6] = {{-0.5f, 0.5f, 0, 0},  {0.5f, 0.5f, 1, 0}, {-0.5f, -0.5f, 0, 1},
                                       {-0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}};

dxlib::Matrix Translation(float x, float y, float z) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

}  // namespace

CField::CField() {
    SetLight(-0.2f, 1.0f, -0.2f, 0.1f);
}

CField::~CField() {
    lampWorlds.clear();
    lightMesh = gmlib::smart_ptr<dxlib::Mesh>();
    containerMesh = gmlib::smart_ptr<dxlib::Mesh>();
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    const int damaged = LoadCommon(files,
                                   {{"sky.x", &sky},
                                    {"far.x", &far},
                                    {"floor.x", &floor},
                                    {"container.x", &containerMesh},
                                    {"light.x", &lightMesh}},
                                   {}, true);
    // LoadCommon returns early without a loader, so there is then no folder to push or pop.
    if (loader == nullptr) return damaged;
    loader->Push(L"../");
    glareEffect = LoadEffect("glare.fx");
    // With keepStageFolder set, two pops are needed here: one for "../" and one for the stage
    // folder that LoadCommon left pushed.
    loader->Pop();
    loader->Pop();
    return damaged;
}

int CField::LoadParam(IFieldFileLoader* files) {
    const int result = CFieldBase::LoadParam(files);
    // A failed read keeps the stage as it was; only a newly read parameter set is rebuilt into
    // props and lamps.
    if (result == 0) Reset();
    return result;
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    for (const Place& c : kContainers)
        propsA.push_back(MakeFieldProp({.mesh = containerMesh, .position = {c.x, 0, c.z}}));
    // Reset also makes the glare targets, so they exist before the first Draw even when no device
    // reset has happened.
    OnResetDevice();
    // Short offset arrays read 0 for what they lack.
    nearWorld = Translation(ParamEntry(kNearOffsetKey, 0), ParamEntry(kNearOffsetKey, 1),
                            ParamEntry(kNearOffsetKey, 2));
    farWorld =
        Translation(ParamEntry(kFarOffsetKey, 0), ParamEntry(kFarOffsetKey, 1), ParamEntry(kFarOffsetKey, 2));
    lampWorlds.clear();
    // Without parameters the stage has no lamps; the offsets above have already read 0 through
    // ParamEntry.
    if (!param) return;
    const std::vector<float>& xs = param->GetFloatArray(kLampXKey);
    const std::vector<float>& ys = param->GetFloatArray(kLampYKey);
    const std::vector<float>& zs = param->GetFloatArray(kLampZKey);
    // Only lamps that all three arrays place are made: a shorter array is never read past.
    const std::size_t count = std::min({xs.size(), ys.size(), zs.size()});
    lampWorlds.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // In row-vector order a sprite corner is scaled by 4, moved to the lamp's place and then
        // carried by the far layer's matrix, so the lamps follow that layer's offset; e.g. a
        // corner at x 0.5 with lamp x 10 and far offset x 100 lands at 112.
        dxlib::MatrixScaling(&lampWorlds[i], 4.0f, 4.0f, 4.0f);
        const dxlib::Matrix place = Translation(xs[i], ys[i], zs[i]);
        dxlib::MatrixMultiplyInPlace(&lampWorlds[i], &place);
        dxlib::MatrixMultiplyInPlace(&lampWorlds[i], &farWorld);
    }
}

void CField::OnLostDevice() {
    glareChain.clear();
    glareTarget = gmlib::smart_ptr<dxlib::Texture>();
}

void CField::OnResetDevice() {
    // A texture the device fails to create leaves an empty slot rather than a shorter chain.
    glareChain.assign(kGlareLevels, gmlib::smart_ptr<dxlib::Texture>());
    dxlib::TextureLoader textures;
    dxlib::Texture* target = textures.CreateRenderTarget(256, 256, true);
    glareTarget =
        target != nullptr ? gmlib::smart_ptr<dxlib::Texture>(target) : gmlib::smart_ptr<dxlib::Texture>();
    UINT w = 256;
    for (std::size_t k = 0; k < kGlareLevels; ++k) {
        dxlib::Texture* level = textures.CreateTexture(w, w / 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                       D3DPOOL_DEFAULT, false);
        if (level != nullptr) glareChain[k] = gmlib::smart_ptr<dxlib::Texture>(level);
        // Each level halves in width down to a floor of 32 and is an eighth as tall as it is wide:
        // 256 x 32, then 128 x 16.
        w = std::max<UINT>(w / 2, 32);
    }
}

void CField::Draw() {
    CFieldBase::Draw();
    // The glare is added after the whole base drawing, and only when the settings ask for it.
    if (GetFieldSettings().glare) DrawGlare();
}

int CField::LampLevel(std::size_t i) const {
    // Lamp i runs 10 frames ahead of lamp i - 1 in a 120-frame cycle; e.g. at frame 115 lamp 1
    // sits at q = 125 % 120 = 5.
    const unsigned q = (static_cast<unsigned>(GetFrame()) + 10u * static_cast<unsigned>(i)) % 120u;
    const float w = (std::sin(kTwoPi * static_cast<float>(q) / 119.0f) + 1.0f) * 0.5f;
    // Dividing by 119 puts q = 0 and q = 119 on the same sine value; q = 0 gives 127, and q = 30
    // gives almost 1, which truncates to 254.
    return static_cast<int>(255.0f * w);
}

void CField::DrawMesh2(int drawType) {
    CFieldBase::DrawMesh2(drawType);
    const std::size_t n = lampWorlds.size();
    // With no lamps, neither the device nor the effect is touched.
    if (n == 0) return;
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    if (!device || effect == nullptr) return;

    // The sprites turn to face the camera.
    dxlib::Matrix turn = DeviceView();
    // Dropping the view's translation leaves only its rotation, whose inverse turns the unit
    // square to face the camera.
    turn._41 = 0.0f;
    turn._42 = 0.0f;
    turn._43 = 0.0f;
    dxlib::Matrix billboard;
    dxlib::MatrixInverse(&billboard, &turn);
    dxlib::Vector3 corners[6];
    for (int k = 0; k < 6; ++k) {
        const dxlib::Vector3 p(kSprite[k].x, kSprite[k].y, 0.0f);
        dxlib::Vec3TransformCoord(&corners[k], &p, &billboard);
    }
    // Six vertices per lamp, two triangles each, all sent in one draw call.
    std::vector<SpriteVertex> vertices(6 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<D3DCOLOR>(LampLevel(i));
        // The same grey in red, green and blue, with full alpha; e.g. level 127 gives 0xFF7F7F7F.
        const D3DCOLOR colour = 0xFF000000u | (c << 16) | (c << 8) | c;
        for (int k = 0; k < 6; ++k) {
            dxlib::Vector3 p;
            dxlib::Vec3TransformCoord(&p, &corners[k], &lampWorlds[i]);
            vertices[6 * i + k] = {p.x, p.y, p.z, colour, kSprite[k].u, kSprite[k].v};
        }
    }
    device->SetFVF(kSpriteFvf);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Depth tests and depth writes are both off, so the sprites show through everything and hide
    // nothing.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    const dxlib::Matrix identity = Translation(0, 0, 0);
    // The vertices are already in world space, so the world is the identity and
    // world-view-projection is the view-projection alone.
    effect->SetMatrix(standard->world, &identity);
    effect->SetMatrix(standard->worldViewProjection, &standard->viewProjection);
    const dxlib::Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    effect->SetVector(standard->materialDiffuse, &white);
    const dxlib::Mesh* lamp = lightMesh.get();
    effect->SetTexture(standard->decaleTexture,
                       lamp != nullptr && !lamp->textures.empty() ? lamp->textures[0] : nullptr);
    effect->SetInt(standard->drawTypeHandle, 6);
    // The destination factor becomes the destination alpha for this draw only; it is set back to
    // inverse source alpha once the sprites are drawn, and both depth states are restored with it.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * n), vertices.data(),
                            sizeof(SpriteVertex));
    effect->EndPass();
    effect->End();
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

float CField::ContainerHeight(float x, float z, float r) const {
    // A container's footprint is taken as 3 x 3 around its translation, widened by r; e.g. r = 0.5
    // at the prop (8, 1.5) covers x 6..10 and z -0.5..3.5, where the answer is 1.3.
    const float e = r + 1.5f;
    for (const FieldProp& prop : propsA) {
        const float px = prop.world._41;
        const float pz = prop.world._43;
        if (px - e <= x && x <= px + e && pz - e <= z && z <= pz + e) return kContainerTop;
    }
    return 0.0f;
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    // Walls come first: a body within r of the inner edge gets 100, whatever stands there.
    if (!InsideWalls(pos.x, pos.z, r)) return kFieldWall;
    return ContainerHeight(pos.x, pos.z, r);
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    if (!InsideOuter(pos.x, pos.z)) return kFieldWall;
    // In the band between the inner and outer rectangles the height comes from the height map
    // instead of the containers.
    if (InsideInner(pos.x, pos.z)) return ContainerHeight(pos.x, pos.z, r);
    return LookupHeightMap(pos.x, pos.z);
}

}  // namespace game::field07
