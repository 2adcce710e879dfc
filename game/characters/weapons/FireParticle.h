// The fire-particle burst: eight particles from the battle's random numbers that drift, slow and
// fade as point sprites, with their own life and mesh. It has no effect on play; flames build their
// particles with the same recipe.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"
#include "platform/d3d9/D3D9Types.h"

namespace game {
class IBattle;
}

namespace game::weapons {

class FireParticle : public IExtra {
public:
    static constexpr int kParticles = 8;

    struct Particle {
        dxlib::Vector3 offset{0.0f, 0.0f, 0.0f};    // from the owner's position
        dxlib::Vector3 velocity{0.0f, 0.0f, 0.0f};  // added to the offset each frame
        std::uint32_t death = 0;                    // drawn while the owner's age is below it
    };

    // One particle from six of the battle's random numbers, in order: angle, radius, height, two
    // sideways speeds, and the death frame lifetime - (sixth mod 5) (a flame sets its own death).
    static Particle NewParticle(IBattle& battle, float rise, std::uint32_t lifetime);
    // One frame of a particle: the offset moves, the rise slows by 0.98, the sideways speeds by 0.8.
    static void StepParticle(Particle& particle);

    // One point sprite: position, colour, texture coordinate (XYZ | DIFFUSE | TEX1).
    struct SpriteVertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    // The fire's point-sprite pass: `count` sprites of `pointSize` with the first texture of `mesh`,
    // blended onto destination alpha, from the world origin; no draw call for none. Point sprites
    // off and inverse-source-alpha blending again after it.
    static void DrawSprites(const SpriteVertex* vertices, UINT count, float pointSize,
                            const gmlib::smart_ptr<dxlib::Mesh>& mesh);

    // A burst of `side` at `at` drawn with the character's mesh `meshSlot`, lasting `lifetime`
    // updates, handed to the running battle; nothing without one.
    static void Emit(int side, const dxlib::Vector3& at, float size, float rise, int meshSlot,
                     std::uint32_t lifetime);

    // Every particle steps; dead after `lifetime` updates.
    std::uint32_t Update() override;
    // The live particles as point sprites of size × 3, fading from white to black.
    void DrawAlpha() override;

    gmlib::smart_ptr<dxlib::Mesh> mesh;
    float size = 0.0f;
    std::vector<Particle> particles;
    std::uint32_t lifetime = 18;
};

}  // namespace game::weapons
