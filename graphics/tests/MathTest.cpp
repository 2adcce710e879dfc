// Every math function against a table of inputs and expected results computed outside the C++
// code (tests/fixtures/math_expected.py). Results must match bit for bit: they feed replays.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "graphics/Math.h"

namespace {

using dxlib::Matrix;
using dxlib::Plane;
using dxlib::Quaternion;
using dxlib::Vector2;
using dxlib::Vector3;
using dxlib::Vector4;

// These row types are declared before MathExpected.h is included, because its tables are arrays of
// them.
struct Vec3ScalarCase {
    Vector3 v;
    float s;
    Vector3 expected;
};
// The fields follow Vec3Lerp's argument order, which takes to before from.
struct Vec3LerpCase {
    Vector3 to, from;
    float s;
    Vector3 expected;
};
struct Vec3Case {
    Vector3 v, expected;
};
struct HermiteCase {
    Vector3 p0, t0, p1, t1;
    float s;
    Vector3 expected;
};
// One input is checked twice: expected against Vec3Transform's four components, and expectedCoord
// against Vec3TransformCoord.
struct TransformCase {
    Vector3 v;
    const Matrix* m;
    Vector4 expected;
    Vector3 expectedCoord;
};
struct QuaternionCase {
    Quaternion q, expected;
};
struct SlerpCase {
    Quaternion q0, q1;
    float t;
    Quaternion expected;
};
struct QuaternionMatrixCase {
    Quaternion q;
    Matrix expected;
};
struct PlaneCase {
    Plane p, expected;
};
// When regular is false the matrix is singular, so MatrixInverse must return null and leave its
// output as it was.
struct InverseCase {
    const Matrix* m;
    bool regular;
    Matrix expected;
};
// axis is 'x', 'y' or 'z' and selects which rotation builder the row is run through.
struct AngleCase {
    char axis;
    float angle;
    Matrix expected;
};
struct YawPitchRollCase {
    float yaw, pitch, roll;
    Matrix expected;
};
struct LookAtCase {
    Vector3 eye, at, up;
    Matrix expected;
};
// a and b are the first two arguments of both MatrixPerspectiveFovLH and MatrixOrthoLH, so one row
// type serves both tables.
struct ProjectionCase {
    float a, b, zNear, zFar;
    Matrix expected;
};
struct ShadowCase {
    Vector4 light;
    Plane plane;
    Matrix expected;
};

#include "graphics/tests/MathExpected.h"

// Compares bit patterns, so that -0 against 0 or a different last bit shows up.
::testing::AssertionResult SameFloats(std::initializer_list<float> actual,
                                      std::initializer_list<float> expected) {
    // Walks both lists in step and stops at the end of actual, so callers must pass equal lengths.
    // Comparing bit patterns makes -0 differ from 0 and lets a NaN match an identical NaN, which
    // == would not.
    auto a = actual.begin();
    auto e = expected.begin();
    for (int i = 0; a != actual.end(); ++a, ++e, ++i) {
        if (std::bit_cast<std::uint32_t>(*a) != std::bit_cast<std::uint32_t>(*e)) {
            // std::hexfloat prints every mantissa bit, so a one-ulp difference shows in the
            // message.
            return ::testing::AssertionFailure()
                   << "element " << i << ": got " << std::hexfloat << *a << ", expected " << *e;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const Vector3& a, const Vector3& e) {
    return SameFloats({a.x, a.y, a.z}, {e.x, e.y, e.z});
}
::testing::AssertionResult Same(const Vector2& a, const Vector2& e) {
    return SameFloats({a.x, a.y}, {e.x, e.y});
}
::testing::AssertionResult Same(const Vector4& a, const Vector4& e) {
    return SameFloats({a.x, a.y, a.z, a.w}, {e.x, e.y, e.z, e.w});
}
::testing::AssertionResult Same(const Quaternion& a, const Quaternion& e) {
    return SameFloats({a.x, a.y, a.z, a.w}, {e.x, e.y, e.z, e.w});
}
::testing::AssertionResult Same(const Plane& a, const Plane& e) {
    return SameFloats({a.a, a.b, a.c, a.d}, {e.a, e.b, e.c, e.d});
}
::testing::AssertionResult Same(const Matrix& a, const Matrix& e) {
    // Reads 16 floats from m[0][0] onward as one contiguous row-major block. A failure is reported
    // by flat index, e.g. element 6 is m[1][2].
    const float* x = &a.m[0][0];
    const float* y = &e.m[0][0];
    return SameFloats({x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13],
                       x[14], x[15]},
                      {y[0], y[1], y[2], y[3], y[4], y[5], y[6], y[7], y[8], y[9], y[10], y[11], y[12], y[13],
                       y[14], y[15]});
}

std::string Case(int i) {
    return "case " + std::to_string(i);
}

TEST(Math, Vector3Functions_MatchTables) {
    int i = 0;
    // Each loop counts rows in i so a failure names its row. Vec3Divide must also return its out
    // pointer.
    for (const auto& c : kVec3DivideCases) {
        Vector3 out;
        EXPECT_EQ(&out, dxlib::Vec3Divide(&out, &c.v, c.s));
        EXPECT_TRUE(Same(out, c.expected)) << "Vec3Divide " << Case(i++);
    }
    i = 0;
    for (const auto& c : kVec3LerpCases) {
        Vector3 out;
        dxlib::Vec3Lerp(&out, &c.to, &c.from, c.s);
        EXPECT_TRUE(Same(out, c.expected)) << "Vec3Lerp " << Case(i++);
    }
    i = 0;
    for (const auto& c : kVec3NormalizeCases) {
        Vector3 out = c.v;
        EXPECT_EQ(&out, dxlib::Vec3Normalize(&out, &out));  // in place, as the callers use it
        EXPECT_TRUE(Same(out, c.expected)) << "Vec3Normalize " << Case(i++);
    }
    i = 0;
    for (const auto& c : kHermiteCases) {
        Vector3 out;
        dxlib::Vec3Hermite(&out, &c.p0, &c.t0, &c.p1, &c.t1, c.s);
        // i is advanced only in the Vec2Hermite message, so both messages for one row name the
        // same case; the transform loop does the same.
        EXPECT_TRUE(Same(out, c.expected)) << "Vec3Hermite " << Case(i);
        // The two-component form is the same formula on x and y.
        const Vector2 p0(c.p0.x, c.p0.y), t0(c.t0.x, c.t0.y), p1(c.p1.x, c.p1.y), t1(c.t1.x, c.t1.y);
        Vector2 out2;
        dxlib::Vec2Hermite(&out2, &p0, &t0, &p1, &t1, c.s);
        EXPECT_TRUE(Same(out2, Vector2(c.expected.x, c.expected.y))) << "Vec2Hermite " << Case(i++);
    }
    i = 0;
    for (const auto& c : kTransformCases) {
        Vector4 out4;
        Vector3 out3;
        dxlib::Vec3Transform(&out4, &c.v, c.m);
        dxlib::Vec3TransformCoord(&out3, &c.v, c.m);
        EXPECT_TRUE(Same(out4, c.expected)) << "Vec3Transform " << Case(i);
        EXPECT_TRUE(Same(out3, c.expectedCoord)) << "Vec3TransformCoord " << Case(i++);
    }
}

TEST(Math, Vec3Normalize_GivesExactValuesForSmallAndPythagoreanInputs) {
    Vector3 out;
    const Vector3 pythagorean(3, 0, 4);
    // (3, 0, 4) has length 5, so the exact quotients are 0.6 and 0.8 rounded to float. A vector of
    // length 1e-7 must give the zero vector, not (1, 0, 0).
    EXPECT_TRUE(Same(*dxlib::Vec3Normalize(&out, &pythagorean), Vector3(0.6f, 0, 0.8f)));
    const Vector3 tiny(1e-7f, 0, 0);
    EXPECT_TRUE(Same(*dxlib::Vec3Normalize(&out, &tiny), Vector3(0, 0, 0)));
}

TEST(Math, QuaternionAndPlaneFunctions_MatchTables) {
    int i = 0;
    for (const auto& c : kQuaternionNormalizeCases) {
        Quaternion out;
        dxlib::QuaternionNormalize(&out, &c.q);
        EXPECT_TRUE(Same(out, c.expected)) << "QuaternionNormalize " << Case(i++);
    }
    i = 0;
    for (const auto& c : kSlerpCases) {
        Quaternion out;
        EXPECT_EQ(&out, dxlib::QuaternionSlerp(&out, &c.q0, &c.q1, c.t));
        EXPECT_TRUE(Same(out, c.expected)) << "QuaternionSlerp " << Case(i++);
    }
    i = 0;
    for (const auto& c : kRotationQuaternionCases) {
        Matrix out;
        dxlib::MatrixRotationQuaternion(&out, &c.q);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixRotationQuaternion " << Case(i++);
    }
    i = 0;
    for (const auto& c : kPlaneNormalizeCases) {
        Plane out;
        dxlib::PlaneNormalize(&out, &c.p);
        EXPECT_TRUE(Same(out, c.expected)) << "PlaneNormalize " << Case(i++);
    }
}

TEST(Math, QuaternionSlerp_TakesShorterArcAndBlendsNearlyEqualInputsLinearly) {
    // minusQ is q negated, the same rotation, with a dot product of -(0.01 + 0.49 + 0.01 + 0.49) =
    // -1. Taking the shorter arc flips the second input, so every t gives q, even t = 1.
    const Quaternion q(0.1f, 0.7f, -0.1f, 0.7f), minusQ(-0.1f, -0.7f, 0.1f, -0.7f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        Quaternion out;
        dxlib::QuaternionSlerp(&out, &q, &minusQ, t);
        EXPECT_TRUE(Same(out, q)) << "t = " << t;
    }
    // Dot product 0.99995: plain linear blend, so the result is not renormalised.
    const Quaternion a(0, 0, 0, 1), b(0.0099998750f, 0, 0, 0.99995f);
    Quaternion out;
    dxlib::QuaternionSlerp(&out, &a, &b, 0.5f);
    // Worked: x = 0.0099998750 * 0.5 = 0.0049999375 and w = (1 + 0.99995) * 0.5 = 0.999975.
    // Renormalising would move w to about 0.9999875, far outside EXPECT_FLOAT_EQ's four-ulp
    // tolerance.
    EXPECT_FLOAT_EQ(0.0099998750f * 0.5f, out.x);
    EXPECT_FLOAT_EQ((1.0f + 0.99995f) * 0.5f, out.w);
}

TEST(Math, PlaneNormalize_LeavesDUnscaled) {
    // The normal (0, 2, 0) has length 2 and is divided by it, while d stays 4 rather than becoming
    // 2.
    const Plane p(0, 2, 0, 4);
    Plane out;
    EXPECT_TRUE(Same(*dxlib::PlaneNormalize(&out, &p), Plane(0, 1, 0, 4)));
}

TEST(Math, MatrixArithmetic_MatchesTablesAndAllowsAliasing) {
    Matrix out;
    // Separate tables for A x B and B x A make operand order matter. MatrixMultiplyInPlace must
    // give a = a x kB and return a.
    EXPECT_TRUE(Same(*dxlib::MatrixMultiplyOutOfPlace(&out, &kA, &kB), kAtimesB));
    EXPECT_TRUE(Same(*dxlib::MatrixMultiply(&out, &kB, &kA), kBtimesA));
    Matrix a = kA;
    EXPECT_EQ(&a, dxlib::MatrixMultiplyInPlace(&a, &kB));
    EXPECT_TRUE(Same(a, kAtimesB));
    a = kA;
    // Both operands are the output here, so every input element must be read before it is
    // overwritten.
    EXPECT_TRUE(Same(*dxlib::MatrixMultiplyInPlace(&a, &a), kAtimesA)) << "A = A x A";
    Matrix b = kB;
    EXPECT_TRUE(Same(*dxlib::MatrixMultiplyOutOfPlace(&b, &kA, &b), kAtimesB))
        << "out aliases the right operand";
    EXPECT_TRUE(Same(*dxlib::MatrixAdd(&out, &kA, &kB), kAplusB));
    EXPECT_TRUE(Same(*dxlib::MatrixScale(&out, &kA, -0.3f), kAscaled));
    EXPECT_TRUE(Same(*dxlib::MatrixDivide(&out, &kA, 0.3f), kAdivided));
}

TEST(Math, MatrixInverse_MatchesTableAndRefusesSingularMatrices) {
    int i = 0;
    for (const auto& c : kInverseCases) {
        // out starts as kB so a refused inversion can be seen to leave it untouched.
        Matrix out = kB;
        Matrix* result = dxlib::MatrixInverse(&out, c.m);
        if (c.regular) {
            EXPECT_EQ(&out, result) << Case(i);
            EXPECT_TRUE(Same(out, c.expected)) << "MatrixInverse " << Case(i);
        } else {
            EXPECT_EQ(nullptr, result) << Case(i);
            EXPECT_TRUE(Same(out, kB)) << "a singular matrix leaves out unchanged, " << Case(i);
        }
        ++i;
    }
    // The permutation has a zero first pivot and still inverts, through a row swap.
    Matrix inverse, product;
    ASSERT_NE(nullptr, dxlib::MatrixInverse(&inverse, &kPermutation));
    dxlib::MatrixMultiplyOutOfPlace(&product, &kPermutation, &inverse);
    EXPECT_TRUE(Same(product, Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
}

TEST(Math, TransformBuilders_MatchTables) {
    Matrix out;
    // The factors go on the diagonal and _44 stays 1.
    EXPECT_TRUE(Same(*dxlib::MatrixScaling(&out, 2, -3, 0.5f),
                     Matrix(2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1)));
    int i = 0;
    for (const auto& c : kRotationCases) {
        if (c.axis == 'x') dxlib::MatrixRotationX(&out, c.angle);
        if (c.axis == 'y') dxlib::MatrixRotationY(&out, c.angle);
        if (c.axis == 'z') dxlib::MatrixRotationZ(&out, c.angle);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixRotation" << c.axis << " " << Case(i++);
    }
    i = 0;
    for (const auto& c : kYawPitchRollCases) {
        dxlib::MatrixRotationYawPitchRoll(&out, c.yaw, c.pitch, c.roll);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixRotationYawPitchRoll " << Case(i++);
    }
    Matrix z;
    dxlib::MatrixRotationYawPitchRoll(&out, 0, 0, 0.9f);
    EXPECT_TRUE(Same(out, *dxlib::MatrixRotationZ(&z, 0.9f))) << "roll alone is RotationZ";
    i = 0;
    for (const auto& c : kLookAtCases) {
        dxlib::MatrixLookAtLH(&out, &c.eye, &c.at, &c.up);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixLookAtLH " << Case(i++);
    }
    i = 0;
    for (const auto& c : kPerspectiveCases) {
        dxlib::MatrixPerspectiveFovLH(&out, c.a, c.b, c.zNear, c.zFar);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixPerspectiveFovLH " << Case(i++);
        // Every perspective row must also have _34 = 1 and _44 = 0, which carries view-space z
        // into w.
        EXPECT_EQ(1.0f, out._34);
        EXPECT_EQ(0.0f, out._44);
    }
    i = 0;
    for (const auto& c : kOrthoCases) {
        dxlib::MatrixOrthoLH(&out, c.a, c.b, c.zNear, c.zFar);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixOrthoLH " << Case(i++);
    }
    i = 0;
    for (const auto& c : kShadowCases) {
        dxlib::MatrixShadow(&out, &c.light, &c.plane);
        EXPECT_TRUE(Same(out, c.expected)) << "MatrixShadow " << Case(i++);
    }
}

// Conventions the rest of the game leans on: left-handed rotations and a point on the shadow plane.
TEST(Math, Conventions_RotationYTurnsZTowardsXAndShadowLandsOnPlane) {
    Matrix rotation;
    // 1.5707964f is the float nearest pi/2. The tolerances absorb that rounding, so +z must land
    // near (1, 0, 0).
    dxlib::MatrixRotationY(&rotation, 1.5707964f);
    const Vector3 forward(0, 0, 1);
    Vector3 turned;
    dxlib::Vec3TransformCoord(&turned, &forward, &rotation);
    EXPECT_NEAR(1.0f, turned.x, 1e-6f);
    EXPECT_NEAR(0.0f, turned.z, 1e-6f);

    // w = 1 makes the light a point at height 10, and the plane is y = 0.
    const Vector4 light(0, 10, 0, 1);
    const Plane ground(0, 1, 0, 0);
    Matrix shadow;
    dxlib::MatrixShadow(&shadow, &light, &ground);
    // The ray from (0, 10, 0) through (2, 5, 1) drops 5 per step and reaches y = 0 after two
    // steps, at (4, 0, 2). Only x and y are checked.
    const Vector3 point(2, 5, 1);
    Vector3 flat;
    dxlib::Vec3TransformCoord(&flat, &point, &shadow);
    EXPECT_NEAR(0.0f, flat.y, 1e-6f);
    EXPECT_NEAR(4.0f, flat.x, 1e-5f);  // projected from the light at height 10 through height 5
}

}  // namespace
