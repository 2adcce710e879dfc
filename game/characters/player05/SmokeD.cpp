/*
 * Draws the smoke trail as camera-facing puffs from one program-wide set of buffers, which static
 * calls create and release. A trail keeps its points newest first; Update follows the newest and
 * trims the oldest, and DrawAlpha writes the points into the shader slots chosen by FirstSlot and
 * draws just those quads.
 */
#include "game/characters/player05/SmokeD.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "graphics/Direct3D.h"

namespace game::player05 {

namespace {

constexpr int kTexCoordQuads = 2 * SmokeD::kMaxPoints;

SmokeD::Buffers g_buffers;

void FillPuffs(void* data) {
    auto* v = static_cast<SmokeD::Vertex*>(data);
    const float p = 0.707f;
    const float c = 0.57735f;
    for (int q = 0; q < SmokeD::kMaxPoints; ++q) {
        // The colour carries the puff's slot in "vPosArray" and its fade.
        const DWORD alpha = static_cast<DWORD>((30 - q) * 255 / 30) / 2;
        const D3DCOLOR colour = D3DCOLOR_ARGB(alpha, q, q, q);
        v[4 * q + 0] = {-p, p, 0, -c, c, -c, colour};
        v[4 * q + 1] = {p, p, 0, c, c, -c, colour};
        v[4 * q + 2] = {p, -p, 0, c, -c, -c, colour};
        v[4 * q + 3] = {-p, -p, 0, -c, -c, -c, colour};
    }
}

void FillTexCoords(QuadTexCoord* t) {
    const float corners[4] = {-2.3561945f, -0.7853982f, 0.7853982f, 2.3561945f};
    for (int j = 0; j < kTexCoordQuads; ++j) {
        // Each texture quad's corners sit on a unit circle around (0.5, 0.5), turned by n × 1.2566
        // radians with n = j mod 30, so j = 31 repeats j = 1.
        const float n = static_cast<float>(j % 30);
        const float turn = n * 1.0471976f + n * 0.20943952f;
        for (int k = 0; k < 4; ++k)
            t[4 * j + k] = {0.5f + std::cos(turn + corners[k]), 0.5f + std::sin(turn + corners[k])};
    }
}

}  // namespace

void SmokeD::CreateSharedBuffers() {
    static const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    // The result is ignored; before creation the declaration is null, and DrawAlpha then draws
    // nothing.
    static_cast<void>(CreateQuadBuffers(
        {kMaxPoints, sizeof(Vertex), FillPuffs, kTexCoordQuads, FillTexCoords, D3DUSAGE_WRITEONLY, elements},
        g_buffers));
}

void SmokeD::ReleaseSharedBuffers() {
    ReleaseQuadBuffers(g_buffers);
}

const SmokeD::Buffers& SmokeD::SharedBuffers() {
    return g_buffers;
}

gmlib::smart_ptr<IExtra> SmokeD::Create(int side, const dxlib::Vector3& at, float scale) {
    auto* smoke = new SmokeD();
    gmlib::smart_ptr<IExtra> owned(smoke);
    smoke->owner = side;
    smoke->position = at;
    smoke->previousPosition = at;
    smoke->scale = scale;
    IBattle* battle = GetRunningBattle();
    IPlayer* character = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    // The mesh is taken only if the character has that slot; otherwise it stays empty and
    // DrawAlpha draws nothing.
    if (character != nullptr && character->meshes.size() > kMeshSlot)
        smoke->mesh = character->GetMesh(kMeshSlot);
    if (battle != nullptr) battle->AddExtra(owned);
    return owned;
}

void SmokeD::AddPoint(const dxlib::Vector3& at, float angle) {
    // Newest first: index 0 is the point Update follows and the one that fills the first drawn
    // slot.
    points.push_front(Point{at.x, at.y, at.z, angle});
}

std::uint32_t SmokeD::Update() {
    previousPosition = position;
    ++age;
    if (points.empty()) {
        dead = true;
        return age;
    }
    position = D3DXVECTOR3(points.front().x, points.front().y, points.front().z);
    // From age kMaxPoints on, the oldest point goes each frame, so a trail fed every frame holds
    // steady and an unfed one shrinks by one a frame until it dies; the loop then caps the length.
    if (age >= static_cast<std::uint32_t>(kMaxPoints)) points.pop_back();
    while (points.size() > static_cast<std::size_t>(kMaxPoints)) points.pop_back();
    return age;
}

void SmokeD::Draw() {
    if (!points.empty()) IExtra::Draw();
}

int SmokeD::FirstSlot() const {
    const int n = static_cast<int>(points.size());
    // A point's slot k + i tracks its age: when the trail is fed every frame from birth, k stays 0
    // and point i is i frames old; with M = kMaxPoints, after feeding stops at an age of M or
    // more, k = M − n rises as points drop.
    const int k = static_cast<int>(std::min<std::uint32_t>(age, kMaxPoints)) - n;
    return std::clamp(k, 0, std::max(kMaxPoints - n, 0));
}

void SmokeD::DrawAlpha() {
    const int n = static_cast<int>(std::min<std::size_t>(points.size(), kMaxPoints));
    if (n == 0 || g_buffers.declaration == nullptr || mesh.IsEmpty() || mesh->effect.effect == nullptr)
        return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    ID3DXEffect* effect = mesh->effect.effect;
    D3DXMATRIX view, projection, viewProjection, world, scaling;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);
    const D3DXMATRIX facing = CameraFacingMatrix(device.get());
    dxlib::MatrixScaling(&scaling, scale, scale, scale);
    dxlib::MatrixMultiplyOutOfPlace(&world, &scaling, &facing);

    const std::uint32_t phase = age % kMaxPoints;
    const int k = FirstSlot();
    device->SetVertexDeclaration(g_buffers.declaration);
    device->SetStreamSource(0, g_buffers.quads, 0, sizeof(Vertex));
    // The texture stream starts M − phase quads in; a puff moves up one slot a frame while phase
    // rises by one, so its texture quad M − phase + k + i stays the same until phase wraps.
    device->SetStreamSource(1, g_buffers.texCoords, (kMaxPoints - phase) * 4 * sizeof(QuadTexCoord),
                            sizeof(QuadTexCoord));
    device->SetIndices(g_buffers.indices);

    std::array<D3DXVECTOR4, kMaxPoints> slots{};
    for (int i = 0; i < n; ++i) {
        const Point& p = points[static_cast<std::size_t>(i)];
        slots[static_cast<std::size_t>(k + i)] = D3DXVECTOR4(p.x, p.y, p.z, p.angle);
    }
    effect->SetMatrix("mW", &world);
    effect->SetMatrix("mVP", &viewProjection);
    effect->SetVectorArray("vPosArray", slots.data(), kMaxPoints);
    if (!mesh->textures.empty()) effect->SetTexture("DecaleTex", mesh->textures[0]);
    effect->Begin(nullptr, 0);
    effect->BeginPass(kSmokePass);
    // Base vertex 4k starts the draw at quad k: 4n vertices and 2n triangles, whose colours pick
    // slots k to k+n−1.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4 * k, 0, static_cast<UINT>(4 * n), 0,
                                 static_cast<UINT>(2 * n));
    effect->EndPass();
    effect->End();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
}

}  // namespace game::player05
