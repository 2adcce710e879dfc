// The program's own vector, matrix and quaternion functions. Their results feed the simulation,
// so they are deterministic: every formula runs with its factors in the written order, in double
// precision, and is rounded to float only when stored.
//
// Conventions: row vectors multiplied on the left (v' = v × M), translation in _41 _42 _43,
// A × B applies A first, left-handed coordinates, angles in radians, quaternions (x, y, z, w).
// Every function writes its output argument and returns it; none allocates.
#pragma once

#include <cmath>

#include "graphics/MatrixProduct.h"
#include "platform/d3dx9/D3DXMath.h"

namespace dxlib {

using Vector2 = D3DXVECTOR2;
using Vector3 = D3DXVECTOR3;
using Vector4 = D3DXVECTOR4;
using Quaternion = D3DXQUATERNION;
using Plane = D3DXPLANE;
using Matrix = D3DXMATRIX;

// out = v × (1/s), the reciprocal rounded to float first.
Vector3* Vec3Divide(Vector3* out, const Vector3* v, float s);
// out = from + (to − from) × s. Note the order: the target comes first.
Vector3* Vec3Lerp(Vector3* out, const Vector3* to, const Vector3* from, float s);
// out = v / |v|, or (0, 0, 0) when |v| < 1e-6. out may be v. Inline: the dangling chains call it
// in their innermost loop, and independent calls overlap their square roots and divisions.
inline Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
    const double length = std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y +
                                    static_cast<double>(v->z) * v->z);
    // The float 0.000001, widened as the comparison sees it.
    if (length < static_cast<double>(0.000001f)) {
        *out = Vector3(0.0f, 0.0f, 0.0f);
        return out;
    }
    const double k = 1.0 / length;
    *out = Vector3(static_cast<float>(v->x * k), static_cast<float>(v->y * k), static_cast<float>(v->z * k));
    return out;
}
// Cubic Hermite between p0 and p1 with tangents t0 and t1.
Vector3* Vec3Hermite(Vector3* out, const Vector3* p0, const Vector3* t0, const Vector3* p1, const Vector3* t1,
                     float s);
Vector2* Vec2Hermite(Vector2* out, const Vector2* p0, const Vector2* t0, const Vector2* p1, const Vector2* t1,
                     float s);
// (x, y, z, 1) × M, all four components.
Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m);
// (x, y, z, 1) × M, divided by the resulting w (its reciprocal rounded to float first).
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);

// q / |q|; a zero quaternion gives non-finite values (no guard, as callers never pass one).
Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q);
// Spherical interpolation along the shorter arc; nearly equal inputs blend linearly.
Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* q0, const Quaternion* q1, float t);

// (a, b, c) scaled to unit length; d is copied unchanged.
Plane* PlaneNormalize(Plane* out, const Plane* p);

// a = a × b; b may be a.
inline Matrix* MatrixMultiplyInPlace(Matrix* a, const Matrix* b) {
    matrix_product::Product(a, *a, *b);
    return a;
}
// out = a × b; out may be a or b.
inline Matrix* MatrixMultiplyOutOfPlace(Matrix* out, const Matrix* a, const Matrix* b) {
    matrix_product::Product(out, *a, *b);
    return out;
}
// out = a, then out = out × b; out must not be b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* MatrixAdd(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* MatrixScale(Matrix* out, const Matrix* m, float s);
// Every element × (1/s), the reciprocal rounded to float first.
Matrix* MatrixDivide(Matrix* out, const Matrix* m, float s);
// Gauss-Jordan without pivot search (a row swap only for a zero pivot). Returns null and leaves
// out unchanged when m is singular.
Matrix* MatrixInverse(Matrix* out, const Matrix* m);

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q);
// RotationZ(roll) × RotationX(pitch) × RotationY(yaw).
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll);
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
// Depth maps zNear..zFar to 0..1; _34 = 1 and _44 = 0.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar);
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar);
// Flattens geometry onto `plane` away from `light` (w = 0 directional, w = 1 point light).
Matrix* MatrixShadow(Matrix* out, const Vector4* light, const Plane* plane);

}  // namespace dxlib
