/*
 * Emit builds a fire burst, hands it to the running battle and fills it with eight particles from
 * NewParticle. Update steps every particle and ages the burst. DrawAlpha turns the live particles
 * into point sprites for DrawSprites, which sets the device state, draws, and resets point sprites
 * and blending.
 */
#include "game/characters/weapons/FireParticle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"

namespace game::weapons {

namespace {

// D3DRS_POINTSIZE takes the float's bits in a DWORD. memcpy copies the bits, where a cast would
// convert the value.
DWORD FloatBits(float value) {
    DWORD bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

FireParticle::Particle FireParticle::NewParticle(IBattle& battle, float rise, std::uint32_t lifetime) {
    std::uint32_t r[6];
    for (std::uint32_t& number : r) number = battle.GetRandomBits();
    const double angle = static_cast<double>(r[0] % 360u) * kDegreesToRadiansDouble;
    // 50 - (r mod 100) runs from -49 to 50, giving a radius from -0.098 to 0.1; a negative radius
    // mirrors the point.
    const float radius = static_cast<float>(50 - static_cast<int>(r[1] % 100u)) / 500.0f;
    // At radius 0.1 the radicand is a hair below zero in float.
    const float radicand = std::max(0.01f - radius * radius, 0.0f);
    Particle particle;
    particle.offset.x = static_cast<float>(radius * std::cos(angle));
    // Lower half of a 0.1 sphere, lifted by 0.1 plus up to 0.099. At radius 0 this gives -0.1 +
    // 0.1 + h = h.
    particle.offset.y = -std::sqrt(radicand) + static_cast<float>(r[2] % 100u) / 1000.0f + 0.1f;
    particle.offset.z = static_cast<float>(radius * std::sin(angle));
    // The low six bits of -32 - r, unsigned.
    particle.velocity.x = static_cast<float>((0u - 32u - r[3]) % 64u) / 1000.0f;
    particle.velocity.y = rise;
    particle.velocity.z = static_cast<float>((0u - 32u - r[4]) % 64u) / 1000.0f;
    // With lifetime 18 and a sixth number whose remainder mod 5 is 3, the particle dies at 15.
    particle.death = lifetime - r[5] % 5u;
    return particle;
}

void FireParticle::StepParticle(Particle& particle) {
    particle.offset.x += particle.velocity.x;
    particle.offset.y += particle.velocity.y;
    particle.offset.z += particle.velocity.z;
    // The speeds decay after the move, so the first step uses the full starting speeds.
    particle.velocity.y *= 0.98f;
    particle.velocity.x *= 0.8f;
    particle.velocity.z *= 0.8f;
}

void FireParticle::Emit(int side, const dxlib::Vector3& at, float size, float rise, int meshSlot,
                        std::uint32_t lifetime) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    auto* burst = new FireParticle();
    const gmlib::smart_ptr<IExtra> held(burst);
    burst->owner = side;
    burst->position = at;
    burst->previousPosition = at;
    IPlayer* player = battle->GetPlayer(side);
    // A negative or out-of-range slot leaves the mesh empty, and DrawSprites then binds no
    // texture.
    if (player != nullptr && meshSlot >= 0 && static_cast<std::size_t>(meshSlot) < player->meshes.size())
        burst->mesh = player->GetMesh(static_cast<std::size_t>(meshSlot));
    burst->size = size;
    burst->lifetime = lifetime;
    // The particles are added after AddExtra through the raw pointer, while held still refers to
    // the burst.
    battle->AddExtra(held);
    burst->particles.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) burst->particles.push_back(NewParticle(*battle, rise, lifetime));
}

std::uint32_t FireParticle::Update() {
    previousPosition = position;
    for (Particle& particle : particles) StepParticle(particle);
    ++age;
    // With the default lifetime of 18, the burst is dead after its 18th update.
    if (age >= lifetime) dead = true;
    return age;
}

void FireParticle::DrawAlpha() {
    SpriteVertex vertices[kParticles];
    UINT count = 0;
    const float scale = size * 3.0f;
    for (const Particle& particle : particles) {
        // death > age here, so the division below never divides by zero; the count check keeps
        // writes inside the eight slots.
        if (particle.death <= age || count == kParticles) continue;
        // The brightness falls linearly; with death 16 at age 8 it is 8 × 255 / 16 = 127.
        const std::uint32_t c = (particle.death - age) * 255u / particle.death;
        vertices[count++] = SpriteVertex{position.x + particle.offset.x * scale,
                                         position.y + particle.offset.y * scale + size * 0.5f,
                                         position.z + particle.offset.z * scale,
                                         D3DCOLOR_ARGB(255, c, c, c),
                                         0.0f,
                                         0.0f};
    }
    DrawSprites(vertices, count, scale, mesh);
}

void FireParticle::DrawSprites(const SpriteVertex* vertices, UINT count, float pointSize,
                               const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(pointSize));
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    // An identity world matrix, so the vertices are taken as world coordinates.
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &identity);
    IDirect3DTexture9* texture = !mesh.IsEmpty() && !mesh->textures.empty() ? mesh->textures[0] : nullptr;
    device->SetTexture(0, texture);
    device->SetTexture(1, nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (count > 0) device->DrawPrimitiveUP(D3DPT_POINTLIST, count, vertices, sizeof(SpriteVertex));
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace game::weapons
