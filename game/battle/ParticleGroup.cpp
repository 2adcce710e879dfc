/*
 * Draws a trail of particles for one side as camera-facing quads, with all groups sharing one set
 * of device buffers built by CreateSharedBuffers. Particles live in a fixed ring of 30 slots
 * indexed by first and count. AddParticle appends, Update follows the newest particle and trims
 * the oldest, and DrawAlpha copies them oldest first into the shader's position array and draws
 * count quads in one call.
 */
#include "game/battle/ParticleGroup.h"

#include <algorithm>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/QuadBuffers.h"
#include "game/characters/Player.h"
#include "graphics/Direct3D.h"

namespace game {

namespace {

// Corner layout of stream 0: position at byte 0 and colour at byte 12, as the declaration in
// CreateSharedBuffers states.
struct QuadVertex {  // stream 0
    float x, y, z;
    D3DCOLOR colour;
};
// Twice the particle count; since FillTexCoords uses j % 30, quads 30 to 59 repeat the coordinates
// of quads 0 to 29.
constexpr int kTexCoordQuads = 60;

QuadBuffers g_shared;

void FillQuads(void* data) {
    auto* v = static_cast<QuadVertex*>(data);
    const float a = 0.707f;
    for (int q = 0; q < CParticleGroup::kMaxParticles; ++q) {
        // Alpha falls with the quad number and is halved after clearing the low bit: quad 0 gives
        // 255, then 254, then 127; quad 29 gives 8, then 8, then 4. Red, green and blue all hold
        // q.
        const DWORD alpha = (static_cast<DWORD>((30 - q) * 255 / 30) & ~1u) / 2;
        const D3DCOLOR colour = D3DCOLOR_ARGB(alpha, q, q, q);
        v[4 * q + 0] = {-a, a, 0, colour};
        v[4 * q + 1] = {a, a, 0, colour};
        v[4 * q + 2] = {a, -a, 0, colour};
        v[4 * q + 3] = {-a, -a, 0, colour};
    }
}

void FillTexCoords(QuadTexCoord* t) {
    const float radians = 0.017453293f;
    const float corners[4] = {-135, -45, 45, 135};
    for (int j = 0; j < kTexCoordQuads; ++j) {
        // Each quad's coordinates turn 72 degrees further than the previous quad's; the corners
        // sit at ±45 and ±135 degrees around that turn, offset by 0.5.
        const float turn = static_cast<float>((j % 30) * 72) * radians;
        for (int k = 0; k < 4; ++k) {
            const float angle = turn + corners[k] * radians;
            t[4 * j + k] = {std::cos(angle) + 0.5f, std::sin(angle) + 0.5f};
        }
    }
}

}  // namespace

bool CParticleGroup::CreateSharedBuffers() {
    static const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    return CreateQuadBuffers(
        {kMaxParticles, sizeof(QuadVertex), FillQuads, kTexCoordQuads, FillTexCoords, 0, elements}, g_shared);
}

void CParticleGroup::ReleaseSharedBuffers() {
    ReleaseQuadBuffers(g_shared);
}

void CParticleGroup::EmitAtPlayer(int side, float x, float y, float z, int groupCapacity) {
    owner = side;
    position = D3DXVECTOR3(x, y, z);
    previousPosition = position;
    IBattle* battle = GetRunningBattle();
    if (IPlayer* character = battle != nullptr ? battle->GetPlayer(side) : nullptr) {
        // When the character has 8 meshes or fewer, mesh keeps whatever it held before.
        if (character->meshes.size() > 8) mesh = character->GetMesh(8);
    }
    capacity = std::clamp(groupCapacity, 1, kMaxParticles);
}

void CParticleGroup::DropOldest() {
    first = (first + 1) % kMaxParticles;
    --count;
}

void CParticleGroup::AddParticle(float x, float y, float z, float w) {
    while (count >= capacity) DropOldest();
    ring[(first + count) % kMaxParticles] = D3DXVECTOR4(x, y, z, w);
    ++count;
}

void CParticleGroup::MoveParticles(float dx, float dy, float dz) {
    for (int i = 0; i < count; ++i) {
        D3DXVECTOR4& p = ring[(first + i) % kMaxParticles];
        p.x += dx;
        p.y += dy;
        p.z += dz;
    }
}

// From the update where age reaches capacity, the group loses its oldest particle on each update;
// with capacity 5 the drops start on the fifth update. A group that stops receiving particles
// therefore shrinks by one per update and is marked dead on the first update that finds it empty.
std::uint32_t CParticleGroup::Update() {
    previousPosition = position;
    ++age;
    if (count == 0) {
        dead = true;
        return age;
    }
    const D3DXVECTOR4& newest = Particle(count - 1);
    position = D3DXVECTOR3(newest.x, newest.y, newest.z);
    if (age >= static_cast<std::uint32_t>(capacity)) DropOldest();
    while (count > capacity) DropOldest();
    return age;
}

void CParticleGroup::Draw() {
    if (count == 0) return;
    IExtra::Draw();
}

void CParticleGroup::DrawAlpha() {
    if (count == 0 || g_shared.declaration == nullptr || mesh.IsEmpty() || mesh->effect.effect == nullptr)
        return;
    ID3DXEffect* effect = mesh->effect.effect;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    const D3DXMATRIX facing = CameraFacingMatrix(device.get());
    D3DXMATRIX view, projection, viewProjection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);

    device->SetVertexDeclaration(g_shared.declaration);
    device->SetStreamSource(0, g_shared.quads, 0, sizeof(QuadVertex));
    device->SetStreamSource(1, g_shared.texCoords, 0, sizeof(QuadTexCoord));
    device->SetIndices(g_shared.indices);

    std::array<D3DXVECTOR4, kMaxParticles> positions{};
    for (int i = 0; i < count; ++i) positions[i] = Particle(i);
    effect->SetMatrix("mW", &facing);
    effect->SetMatrix("mVP", &viewProjection);
    // Passes capacity entries, not count; the entries past count are the zeros of the fresh array.
    effect->SetVectorArray("vPosArray", positions.data(), static_cast<UINT>(capacity));
    if (!mesh->textures.empty()) effect->SetTexture("DecaleTex", mesh->textures[0]);
    {
        HalfAdditiveBlend blend(device.get());
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        // Only the first count quads are drawn, 4 corners and 2 triangles each.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(4 * count), 0,
                                     static_cast<UINT>(2 * count));
        effect->EndPass();
        effect->End();
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
}

}  // namespace game
