// The smoke trail behind character 05's missiles: the missile's last positions (up to 30, newest
// first), drawn as rotating, camera-facing puffs that fade from the newest to the oldest in one
// indexed draw from buffers that every trail shares. The missile feeds it one point a frame; once
// no longer fed, it loses a point a frame and ends when empty.
#pragma once

#include <cstdint>
#include <deque>

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "game/battle/QuadBuffers.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"
#include "platform/d3d9/D3D9.h"

namespace game::player05 {

class SmokeD final : public IExtra {
public:
    static constexpr int kMaxPoints = 30;
    static constexpr int kMeshSlot = 6;
    static constexpr int kSmokePass = 3;

    struct Point {
        float x, y, z;
        float angle;  // radians: the puff's texture turn
    };
    // One puff corner of the shared vertex buffer (stream 0).
    struct Vertex {
        float x, y, z;
        float cornerX, cornerY, cornerZ;
        D3DCOLOR colour;
    };
    // The class-wide buffers (null until made, and after a release); stream 0 holds the puffs.
    using Buffers = QuadBuffers;

    // Releases any set, then makes and fills the shared buffers on the device (none without one).
    static void CreateSharedBuffers();
    static void ReleaseSharedBuffers();
    static const Buffers& SharedBuffers();

    // A trail of `side` at `at` with mesh 6 of the side's character and the puff scale, handed to
    // the running battle; the caller keeps the pointer to feed it.
    static gmlib::smart_ptr<IExtra> Create(int side, const dxlib::Vector3& at, float scale);

    // Adds a point at the front (newest).
    void AddPoint(const dxlib::Vector3& at, float angle);
    std::uint32_t Update() override;
    // Queued only while there are points.
    void Draw() override;
    void DrawAlpha() override;

    // The first puff slot of the draw: min(age, 30) - points, kept within 0 .. 30 - points.
    int FirstSlot() const;

    gmlib::smart_ptr<dxlib::Mesh> mesh;
    float scale = 0.0f;
    std::deque<Point> points;
};

}  // namespace game::player05
