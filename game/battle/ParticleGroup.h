// A trail of up to 30 camera-facing particles drawn in one indexed call from buffers that all
// groups share; the particle positions reach the shader as the array "vPosArray".
#pragma once

#include <array>

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "graphics/Mesh.h"

namespace game {

class CParticleGroup : public IExtra {
public:
    // Quads in the shared buffers: no group holds more particles.
    static constexpr int kMaxParticles = 30;

    CParticleGroup() = default;
    ~CParticleGroup() override = default;

    // Makes the shared buffers (releasing any first); false when the device refused one (none
    // are kept then). With a device: a character's loading thread makes them on the multithreaded one.
    static bool CreateSharedBuffers();
    static void ReleaseSharedBuffers();

    // Starts the group at (x, y, z) with `side`'s character's mesh 8 (its effect and texture; none
    // when the character has fewer meshes); capacity clamped to 1..30.
    void EmitAtPlayer(int side, float x, float y, float z, int capacity);
    // Appends a particle, first dropping the oldest while the group is full.
    void AddParticle(float x, float y, float z, float w);
    // Moves every particle the group holds by (dx, dy, dz); w is kept.
    void MoveParticles(float dx, float dy, float dz);

    void DrawAlpha() override;
    void Draw() override;
    std::uint32_t Update() override;

    int Count() const { return count; }
    // The i-th particle, oldest first.
    const D3DXVECTOR4& Particle(int i) const { return ring[(first + i) % kMaxParticles]; }

    gmlib::smart_ptr<dxlib::Mesh> mesh;
    int capacity = 1;

private:
    void DropOldest();

    std::array<D3DXVECTOR4, kMaxParticles> ring{};
    int first = 0;
    int count = 0;
};

}  // namespace game
