// D3DXMatrixMultiply and the sphere geometry of D3DXCreateSphere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3dx9/D3DXMath.h"
#include "platform/d3dx9/D3DXShapes.h"

namespace {

TEST(D3DXMatrixMultiply, IsTheRowVectorProductEvenInPlace) {
    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX b(0.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);  // scale, then move
    D3DXMATRIX out;
    EXPECT_EQ(&out, D3DXMatrixMultiply(&out, &a, &b));
    // Row 0: (1, 2, 3, 4) x b = (0.5 + 40, 4 + 80, 3 + 120, 4).
    EXPECT_EQ(40.5f, out(0, 0));
    EXPECT_EQ(84.0f, out(0, 1));
    EXPECT_EQ(123.0f, out(0, 2));
    EXPECT_EQ(4.0f, out(0, 3));
    EXPECT_EQ(16.0f * 10 + 13 * 0.5f, out(3, 0));
    // A point (x, y, z, 1) through translate-then-scale lands scaled after the move.
    const D3DXMATRIX move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    const D3DXMATRIX scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    D3DXMatrixMultiply(&out, &move, &scale);
    EXPECT_EQ(2.0f, out(3, 0));
    EXPECT_EQ(6.0f, out(3, 2));
    D3DXMATRIX inPlace = a;
    D3DXMatrixMultiply(&inPlace, &inPlace, &b);
    D3DXMATRIX separate;
    D3DXMatrixMultiply(&separate, &a, &b);
    EXPECT_EQ(0, std::memcmp(&inPlace, &separate, sizeof separate));
    inPlace = b;
    D3DXMatrixMultiply(&inPlace, &a, &inPlace);
    EXPECT_EQ(0, std::memcmp(&inPlace, &separate, sizeof separate));
}

TEST(D3DXSphere, HasTheShapesCountsAndOutwardClockwiseFaces) {
    struct Case {
        float radius;
        UINT slices, stacks;
    };
    for (const Case c : {Case{0.5f, 10, 10}, Case{2.0f, 3, 2}, Case{1.0f, 16, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.slices << " slices, " << c.stacks << " stacks");
        D3DXSphereGeometry sphere;
        ASSERT_TRUE(D3DXMakeSphereGeometry(c.radius, c.slices, c.stacks, &sphere));
        EXPECT_EQ(c.slices * (c.stacks - 1) + 2, sphere.positions.size());
        ASSERT_EQ(2 * c.slices * (c.stacks - 1) * 3, sphere.indices.size());
        for (size_t i = 0; i < sphere.positions.size(); ++i) {
            const D3DXVECTOR3& p = sphere.positions[i];
            EXPECT_NEAR(c.radius, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1e-5f);
            EXPECT_NEAR(p.x, sphere.normals[i].x * c.radius, 1e-5f);
        }
        EXPECT_EQ(c.radius, sphere.positions.front().z);
        EXPECT_EQ(-c.radius, sphere.positions.back().z);
        for (size_t t = 0; t < sphere.indices.size(); t += 3) {
            const D3DXVECTOR3& a = sphere.positions[sphere.indices[t]];
            const D3DXVECTOR3& b = sphere.positions[sphere.indices[t + 1]];
            const D3DXVECTOR3& d = sphere.positions[sphere.indices[t + 2]];
            const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const float vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
            const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const float cx = a.x + b.x + d.x, cy = a.y + b.y + d.y, cz = a.z + b.z + d.z;
            // With the left-handed axes, a face clockwise from outside has (b - a) x (c - a) outwards.
            EXPECT_GT(nx * cx + ny * cy + nz * cz, 0.0f) << "triangle " << t / 3;
        }
    }
    D3DXSphereGeometry none;
    EXPECT_FALSE(D3DXMakeSphereGeometry(1.0f, 2, 10, &none));
    EXPECT_FALSE(D3DXMakeSphereGeometry(1.0f, 10, 1, &none));
    EXPECT_FALSE(D3DXMakeSphereGeometry(1.0f, 1000, 1000, &none)) << "more vertices than 16-bit indices hold";
}

}  // namespace
