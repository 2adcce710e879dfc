/*
 * Stage 04: an octagonal platform with four blocks whose heights follow the frame; blocks 0 and 1
 * rise while 2 and 3 sink. Reset and Update write blockSizes and rebuild propsA from them through
 * PlaceBlocks. BlockHeight reads the same sizes, so collision follows the drawn scale. Draw sets
 * the shader pulse values, clears the target, lets the base draw, and then draws a turning crystal
 * and a mirrored, swaying ribbon at (0, 5, −80). DrawMesh2 adds a statue placed by parameters, and
 * DrawMesh3 draws the blocks.
 */
#include "game/stages/Field04.h"

#include <algorithm>
#include <cmath>

#include "graphics/Direct3D.h"

namespace game::field04 {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kTan1 = 0.41421357f;  // tan(pi/8)
constexpr float kTan3 = 2.4142137f;   // tan(3pi/8)
constexpr std::size_t kBlocks = 4;
// The blocks sit on the diagonals. The first two entries move together, and so do the last two.
constexpr float kBlockPlaces[kBlocks][2] = {{9.2f, 9.2f}, {-9.2f, -9.2f}, {9.2f, -9.2f}, {-9.2f, 9.2f}};

// v of the block phase: 0..1, resting at either end while the sine lies beyond ±0.5.
float BlockPhase(int frame, int period) {
    const int t = frame % period;
    // Dividing by period − 1 makes t = period − 1 reach a full turn.
    const float angle = kTwoPi * static_cast<float>(t) / static_cast<float>(period - 1);
    float u = (std::sin(angle) + 1.0f) * 0.5f;
    // Clamping u to 0.25..0.75 holds the result at 0 or 1 while the sine lies beyond ±0.5. For
    // period 600, t = 50 gives an angle of about 0.52, a sine of about 0.5 and a result of 1. At t
    // = 0 the result is 0.5.
    u = std::clamp(u, 0.25f, 0.75f);
    return (u - 0.25f) * 2.0f;
}

bool InsideOctagon(float x, float z, float e) {
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    // Both limits equal e on the axes, so e is the distance to each flat side. For e = 23.5 the
    // point (20, 10) gives (3.5)·2.414 ≈ 8.45 < 10, so it is outside.
    return az <= (e - ax) * kTan3 && az <= e - kTan1 * ax;
}

dxlib::Matrix Translation(float x, float y, float z) {
    // Row-major matrix with the translation in the fourth row, as _41.._43.
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

}  // namespace

CField::CField() {
    SetLight(-1.0f, 1.0f, -1.0f, 0.15f);
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    // The two textures are fed to the floor and far effects as MagicTex in Draw.
    return LoadCommon(files,
                      {{"far.x", &far},
                       {"near.x", &near},
                       {"floor.x", &floor},
                       {"crystal.x", &crystal},
                       {"statue.x", &statue},
                       {"tape.x", &ribbon},
                       {"box.x", &block}},
                      {{"tex00_a.png", &farMagic}, {"tex02_a.png", &floorMagic}}, false);
}

void CField::PlaceBlocks() {
    // propsA holds only the blocks, so it is rebuilt whenever sizes change; propsB is left alone.
    propsA.clear();
    for (std::size_t i = 0; i < kBlocks; ++i) {
        const auto& size = blockSizes[i];
        propsA.push_back(MakeFieldProp({.mesh = block,
                                        .scale = {size[0], size[1], size[2]},
                                        .position = {kBlockPlaces[i][0], 0, kBlockPlaces[i][1]}}));
    }
}

void CField::Reset() {
    frame = 0;
    blockSizes.assign(kBlocks, {0.0f, 0.0f, 0.0f});
    const float v = BlockPhase(frame, 480);
    // At frame 0 the phase is 0.5, so all four blocks start at height 0.5.
    for (std::size_t i = 0; i < kBlocks; ++i) blockSizes[i] = {2.0f, i < 2 ? v : 1.0f - v, 2.0f};
    PlaceBlocks();
}

void CField::Update() {
    if (blockSizes.size() < kBlocks) return;  // before the first Reset there are no blocks
    const float v = BlockPhase(GetFrame(), 600);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        // Heights run from 0 to 2 in opposite senses for the two pairs. The floor of 0.05 keeps a
        // block from reaching zero height.
        float h = 2.0f * (i < 2 ? v : 1.0f - v);
        if (h < 0.05f) h = 0.05f;
        blockSizes[i] = {2.0f, h, 2.0f};
    }
    PlaceBlocks();
}

void CField::Draw() {
    const int now = GetFrame();
    // p pulses between 0 and 1 once every 256 frames.
    const float p = (std::sin(kTwoPi * static_cast<float>(now % 256) / 255.0f) + 1.0f) * 0.5f;
    if (floor.get() != nullptr && floor->effect.effect != nullptr) {
        // Floor and far glow range from 0.2 to 1.0; blocks use 0.5 to 1.0.
        floor->effect.effect->SetFloat("Power", 0.2f + 0.8f * p);
        floor->effect.effect->SetTexture("MagicTex",
                                         floorMagic.get() != nullptr ? floorMagic->texture : nullptr);
    }
    if (far.get() != nullptr && far->effect.effect != nullptr) {
        far->effect.effect->SetFloat("Power", 0.2f + 0.8f * p);
        far->effect.effect->SetTexture("MagicTex", farMagic.get() != nullptr ? farMagic->texture : nullptr);
    }
    if (block.get() != nullptr && block->effect.effect != nullptr)
        block->effect.effect->SetFloat("Power", 0.5f + 0.5f * p);
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    // Only the colour target is cleared; depth is left alone.
    if (device) device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);

    // The base draw comes after the effect values above are set, so it draws with them.
    CFieldBase::Draw();

    dxlib::Matrix transform;
    const dxlib::Matrix view = DeviceView();
    dxlib::MatrixMultiply(&transform, &view, &projection);
    const dxlib::Matrix centre = Translation(0.0f, 5.0f, -80.0f);
    if (crystal.get() != nullptr && crystal->effect.effect != nullptr) {
        dxlib::Matrix world;
        // The crystal turns once every 640 frames about its own y axis before it is moved to the
        // centre point.
        dxlib::MatrixRotationY(&world, kTwoPi * static_cast<float>(now % 640) / 640.0f);
        dxlib::MatrixMultiplyInPlace(&world, &centre);
        dxlib::Matrix wvp;
        dxlib::MatrixMultiply(&wvp, &world, &transform);
        crystal->effect.effect->SetMatrix("mWVP", &wvp);
        DrawMeshMaterial2(crystal, 1.0f);
    }
    // Depth writes stay off for all ribbon passes and are turned back on at the end.
    if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (ribbon.get() != nullptr && ribbon->effect.effect != nullptr) {
        dxlib::Matrix turn;
        dxlib::Matrix sway;
        dxlib::MatrixRotationY(&turn, kTwoPi * static_cast<float>(now % 480) / 480.0f);
        // The sway runs from −π/12 at p = 0 to +π/12 at p = 1.
        dxlib::MatrixRotationZ(&sway, p * kPi / 6.0f - kPi / 12.0f);
        dxlib::Matrix r;
        dxlib::MatrixMultiply(&r, &turn, &sway);
        dxlib::Matrix world;
        dxlib::MatrixMultiply(&world, &r, &centre);
        dxlib::Matrix flip;
        // The mirror copy is flipped in x before it is translated, which reverses its winding.
        dxlib::MatrixScaling(&flip, -1.0f, 1.0f, 1.0f);
        dxlib::Matrix mirror;
        dxlib::MatrixMultiply(&mirror, &r, &flip);
        dxlib::MatrixMultiplyInPlace(&mirror, &centre);
        const struct {
            const dxlib::Matrix* matrix;
            DWORD cull;
        } passes[4] = {
            {&world, D3DCULL_CW}, {&mirror, D3DCULL_CW}, {&world, D3DCULL_CCW}, {&mirror, D3DCULL_CCW}};
        for (const auto& pass : passes) {
            dxlib::Matrix wvp;
            dxlib::MatrixMultiply(&wvp, pass.matrix, &transform);
            ribbon->effect.effect->SetMatrix("mWVP", &wvp);
            if (device) device->SetRenderState(D3DRS_CULLMODE, pass.cull);
            DrawMeshMaterial2(ribbon, 1.0f);
        }
    }
    if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void CField::DrawMesh2(int drawType) {
    // The base far layers are drawn before the statue.
    CFieldBase::DrawMesh2(drawType);
    if (statue.get() == nullptr || statue->effect.effect == nullptr) return;
    // Missing statue coordinates read as 0.
    const dxlib::Matrix world =
        Translation(ParamEntry(kStatueKey, 0), ParamEntry(kStatueKey, 1), ParamEntry(kStatueKey, 2));
    dxlib::Matrix transform;
    const dxlib::Matrix view = DeviceView();
    // The statue uses the far projection, like the backdrop layers.
    dxlib::MatrixMultiply(&transform, &view, &farProjection);
    SetWorld(*statue, world, transform);
    DrawMeshMaterial2(statue, 1.0f);
}

void CField::DrawMesh3(int drawType) {
    dxlib::Matrix transform;
    const dxlib::Matrix view = DeviceView();
    dxlib::MatrixMultiply(&transform, &view, &projection);
    for (const FieldProp& prop : propsA) {
        if (prop.mesh.get() == nullptr) continue;
        SetDrawType(*prop.mesh, drawType);
        dxlib::Matrix world = prop.world;
        // For these unrotated props, _22 is the y scale, which is the block height h.
        const float h = world._22;
        world._22 = 2.0f;
        // The mesh is drawn at y scale 2 and lowered by 2 − h. For h = 0.5 it is drawn at scale 2
        // and 1.5 lower, rather than squashed to 0.5.
        world._42 -= 2.0f - h;
        SetWorld(*prop.mesh, world, transform);
        DrawMeshMaterial2(prop.mesh, 1.0f);
    }
}

bool CField::BlockHeight(float x, float z, float r, float* height) const {
    // Blocks are 2 square, so their half-size is 1, grown by r.
    const float e = r + 1.0f;
    // The count is capped by blockSizes, which is empty before the first Reset; then no block is
    // found.
    const std::size_t count = std::min(blockSizes.size(), kBlocks);
    for (std::size_t i = 0; i < count; ++i) {
        const float bx = kBlockPlaces[i][0];
        const float bz = kBlockPlaces[i][1];
        if (bx - e <= x && x <= bx + e && bz - e <= z && z <= bz + e) {
            *height = blockSizes[i][1];
            return true;
        }
    }
    return false;
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    if (!InsideOctagon(pos.x, pos.z, 23.5f - r)) return kFieldWall;
    float height = 0.0f;
    return BlockHeight(pos.x, pos.z, r, &height) ? height : 0.0f;
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    if (!(-outerWidth / 2 < x && x < outerWidth / 2 && -outerDepth / 2 < z && z < outerDepth / 2))
        return kFieldWall;
    float height = 0.0f;
    // Blocks are tested before the octagon.
    if (BlockHeight(x, z, r, &height)) return height;
    // Beyond the platform but inside the outer rectangle the result is −100, a drop rather than
    // the +100 wall.
    if (!InsideOctagon(x, z, 23.5f - r)) return -100.0f;
    if (InsideOctagon(x, z, 23.0f - r)) return 0.0f;
    // A 0.5-wide rim between the 23 − r and 23.5 − r octagons stands at 0.18.
    return 0.18f;
}

}  // namespace game::field04
