#include "game/characters/player05/SmokeD.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "graphics/Direct3D.h"

namespace game::player05 {

namespace {

struct TexCoord {  // stream 1
    float u, v;
};
constexpr int kTexCoordQuads = 2 * SmokeD::kMaxPoints;

SmokeD::Buffers g_buffers;

template <class T>
void ReleaseOne(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

template <class Buffer, class Fill>
bool FillBuffer(Buffer* buffer, Fill fill) {
    void* data = nullptr;
    if (buffer->Lock(0, 0, &data, 0) != D3D_OK) return false;
    fill(data);
    buffer->Unlock();
    return true;
}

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

void FillTexCoords(void* data) {
    auto* t = static_cast<TexCoord*>(data);
    const float corners[4] = {-2.3561945f, -0.7853982f, 0.7853982f, 2.3561945f};
    for (int j = 0; j < kTexCoordQuads; ++j) {
        const float n = static_cast<float>(j % 30);
        const float turn = n * 1.0471976f + n * 0.20943952f;
        for (int k = 0; k < 4; ++k)
            t[4 * j + k] = {0.5f + std::cos(turn + corners[k]), 0.5f + std::sin(turn + corners[k])};
    }
}

void FillIndices(void* data) {
    auto* index = static_cast<WORD*>(data);
    for (int q = 0; q < SmokeD::kMaxPoints; ++q) {
        const WORD b = static_cast<WORD>(4 * q);
        const WORD quad[6] = {b,
                              static_cast<WORD>(b + 1),
                              static_cast<WORD>(b + 3),
                              static_cast<WORD>(b + 3),
                              static_cast<WORD>(b + 1),
                              static_cast<WORD>(b + 2)};
        std::memcpy(index + 6 * q, quad, sizeof quad);
    }
}

}  // namespace

void SmokeD::CreateSharedBuffers() {
    ReleaseSharedBuffers();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    static const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    Buffers made;
    const bool ok =
        device->CreateVertexBuffer(kMaxPoints * 4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                   &made.puffs, nullptr) == D3D_OK &&
        device->CreateVertexBuffer(kTexCoordQuads * 4 * sizeof(TexCoord), D3DUSAGE_WRITEONLY, 0,
                                   D3DPOOL_MANAGED, &made.texCoords, nullptr) == D3D_OK &&
        device->CreateIndexBuffer(kMaxPoints * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &made.indices, nullptr) == D3D_OK &&
        device->CreateVertexDeclaration(elements, &made.declaration) == D3D_OK &&
        FillBuffer(made.puffs, FillPuffs) && FillBuffer(made.texCoords, FillTexCoords) &&
        FillBuffer(made.indices, FillIndices);
    g_buffers = made;
    if (!ok) ReleaseSharedBuffers();
}

void SmokeD::ReleaseSharedBuffers() {
    ReleaseOne(g_buffers.puffs);
    ReleaseOne(g_buffers.texCoords);
    ReleaseOne(g_buffers.indices);
    ReleaseOne(g_buffers.declaration);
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
    if (character != nullptr && character->meshes.size() > kMeshSlot)
        smoke->mesh = character->GetMesh(kMeshSlot);
    if (battle != nullptr) battle->AddExtra(owned);
    return owned;
}

void SmokeD::AddPoint(const dxlib::Vector3& at, float angle) {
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
    if (age >= static_cast<std::uint32_t>(kMaxPoints)) points.pop_back();
    while (points.size() > static_cast<std::size_t>(kMaxPoints)) points.pop_back();
    return age;
}

void SmokeD::Draw() {
    if (!points.empty()) IExtra::Draw();
}

int SmokeD::FirstSlot() const {
    const int n = static_cast<int>(points.size());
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
    device->SetStreamSource(0, g_buffers.puffs, 0, sizeof(Vertex));
    device->SetStreamSource(1, g_buffers.texCoords, (kMaxPoints - phase) * 4 * sizeof(TexCoord),
                            sizeof(TexCoord));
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
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4 * k, 0, static_cast<UINT>(4 * n), 0,
                                 static_cast<UINT>(2 * n));
    effect->EndPass();
    effect->End();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
}

}  // namespace game::player05
