#include "graphics/Math.h"

#include <cmath>
#include <utility>

namespace dxlib {

namespace {

// The float 0.9999, widened as the comparison sees it.
constexpr double kSlerpLinearAbove = 0.9999f;

float Reciprocal(float s) {
    return static_cast<float>(1.0 / static_cast<double>(s));
}

double Dot(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(static_cast<float>(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y),
                   static_cast<float>(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z),
                   static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x));
}

// Hermite basis for p0, t0, p1, t1.
struct HermiteBasis {
    double h0, h1, h2, h3;
    explicit HermiteBasis(float sf) {
        const double s = sf;
        const double s2 = s * s;
        const double s3 = s2 * s;
        h0 = 2.0 * s3 - 3.0 * s2 + 1.0;
        h1 = s3 - 2.0 * s2 + s;
        h2 = -2.0 * s3 + 3.0 * s2;
        h3 = s3 - s2;
    }
    float Apply(float p0, float t0, float p1, float t1) const {
        return static_cast<float>(p0 * h0 + t0 * h1 + p1 * h2 + t1 * h3);
    }
};

Matrix Identity() {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

}  // namespace

Vector3* Vec3Divide(Vector3* out, const Vector3* v, float s) {
    const float r = Reciprocal(s);
    *out = Vector3(v->x * r, v->y * r, v->z * r);
    return out;
}

Vector3* Vec3Lerp(Vector3* out, const Vector3* to, const Vector3* from, float s) {
    auto lerp = [s](float t, float f) { return static_cast<float>(f + (static_cast<double>(t) - f) * s); };
    *out = Vector3(lerp(to->x, from->x), lerp(to->y, from->y), lerp(to->z, from->z));
    return out;
}

Vector3* Vec3Hermite(Vector3* out, const Vector3* p0, const Vector3* t0, const Vector3* p1, const Vector3* t1,
                     float s) {
    const HermiteBasis h(s);
    *out = Vector3(h.Apply(p0->x, t0->x, p1->x, t1->x), h.Apply(p0->y, t0->y, p1->y, t1->y),
                   h.Apply(p0->z, t0->z, p1->z, t1->z));
    return out;
}

Vector2* Vec2Hermite(Vector2* out, const Vector2* p0, const Vector2* t0, const Vector2* p1, const Vector2* t1,
                     float s) {
    const HermiteBasis h(s);
    *out = Vector2(h.Apply(p0->x, t0->x, p1->x, t1->x), h.Apply(p0->y, t0->y, p1->y, t1->y));
    return out;
}

namespace {
// Column j of (x, y, z, 1) × M, unrounded.
double TransformColumn(const Vector3& v, const Matrix& m, int j) {
    return static_cast<double>(v.x) * m.m[0][j] + static_cast<double>(v.y) * m.m[1][j] +
           static_cast<double>(v.z) * m.m[2][j] + m.m[3][j];
}
}  // namespace

Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m) {
    *out = Vector4(
        static_cast<float>(TransformColumn(*v, *m, 0)), static_cast<float>(TransformColumn(*v, *m, 1)),
        static_cast<float>(TransformColumn(*v, *m, 2)), static_cast<float>(TransformColumn(*v, *m, 3)));
    return out;
}

Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
    const double x = TransformColumn(*v, *m, 0);
    const double y = TransformColumn(*v, *m, 1);
    const double z = TransformColumn(*v, *m, 2);
    const float r = static_cast<float>(1.0 / TransformColumn(*v, *m, 3));
    *out = Vector3(static_cast<float>(x * r), static_cast<float>(y * r), static_cast<float>(z * r));
    return out;
}

Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q) {
    const double k = 1.0 / std::sqrt(static_cast<double>(q->x) * q->x + static_cast<double>(q->y) * q->y +
                                     static_cast<double>(q->z) * q->z + static_cast<double>(q->w) * q->w);
    *out = Quaternion(static_cast<float>(q->x * k), static_cast<float>(q->y * k),
                      static_cast<float>(q->z * k), static_cast<float>(q->w * k));
    return out;
}

Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* q0, const Quaternion* q1, float tf) {
    const double t = tf;
    double c = static_cast<double>(q0->x) * q1->x + static_cast<double>(q0->y) * q1->y +
               static_cast<double>(q0->z) * q1->z + static_cast<double>(q0->w) * q1->w;
    double sign = 1.0;
    if (c < 0.0) {
        c = -c;
        sign = -1.0;
    }
    double s0, s1;
    if (c > kSlerpLinearAbove) {
        s0 = 1.0 - t;
        s1 = t;
    } else {
        const double theta = std::acos(c);
        const double k = 1.0 / std::sqrt(1.0 - c * c);
        s0 = std::sin((1.0 - t) * theta) * k;
        s1 = std::sin(t * theta) * k;
    }
    s1 *= sign;  // exact: the sign of q1' folded into its weight
    *out =
        Quaternion(static_cast<float>(q0->x * s0 + q1->x * s1), static_cast<float>(q0->y * s0 + q1->y * s1),
                   static_cast<float>(q0->z * s0 + q1->z * s1), static_cast<float>(q0->w * s0 + q1->w * s1));
    return out;
}

Plane* PlaneNormalize(Plane* out, const Plane* p) {
    const double k = 1.0 / std::sqrt(static_cast<double>(p->a) * p->a + static_cast<double>(p->b) * p->b +
                                     static_cast<double>(p->c) * p->c);
    *out =
        Plane(static_cast<float>(p->a * k), static_cast<float>(p->b * k), static_cast<float>(p->c * k), p->d);
    return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    *out = *a;
    return MatrixMultiplyInPlace(out, b);
}

Matrix* MatrixAdd(Matrix* out, const Matrix* a, const Matrix* b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = a->m[i][j] + b->m[i][j];
    return out;
}

Matrix* MatrixScale(Matrix* out, const Matrix* m, float s) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = m->m[i][j] * s;
    return out;
}

Matrix* MatrixDivide(Matrix* out, const Matrix* m, float s) {
    return MatrixScale(out, m, Reciprocal(s));
}

Matrix* MatrixInverse(Matrix* out, const Matrix* m) {
    float block[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            block[i][j] = m->m[i][j];
            block[i][j + 4] = i == j ? 1.0f : 0.0f;
        }
    }
    for (int j = 0; j < 4; ++j) {
        if (block[j][j] == 0.0f) {
            int r = j + 1;
            while (r < 4 && block[r][j] == 0.0f) ++r;
            if (r == 4) return nullptr;
            for (int k = 0; k < 8; ++k) std::swap(block[j][k], block[r][k]);
        }
        const float pivot = block[j][j];
        for (int k = 0; k < 8; ++k) block[j][k] = block[j][k] / pivot;
        for (int i = 0; i < 4; ++i) {
            const float f = block[i][j];
            if (i == j || f == 0.0f) continue;
            for (int k = 0; k < 8; ++k)
                block[i][k] = static_cast<float>(block[i][k] - static_cast<double>(block[j][k]) * f);
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = block[i][j + 4];
    return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
    *out = Matrix(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

namespace {
// The identity with the plane of axes i and j turned: (i, i) = (j, j) = cos, (i, j) = sin,
// (j, i) = -sin.
Matrix* PlaneRotation(Matrix* out, float angle, int i, int j) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    *out = Identity();
    out->m[i][i] = c;
    out->m[i][j] = s;
    out->m[j][i] = -s;
    out->m[j][j] = c;
    return out;
}
}  // namespace

Matrix* MatrixRotationX(Matrix* out, float angle) {
    return PlaneRotation(out, angle, 1, 2);
}
Matrix* MatrixRotationY(Matrix* out, float angle) {
    return PlaneRotation(out, angle, 2, 0);
}
Matrix* MatrixRotationZ(Matrix* out, float angle) {
    return PlaneRotation(out, angle, 0, 1);
}

Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q) {
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    auto f = [](double v) { return static_cast<float>(v); };
    *out = Matrix(f(1.0 - 2.0 * (y * y + z * z)), f(2.0 * (x * y + z * w)), f(2.0 * (x * z - y * w)), 0.0f,
                  f(2.0 * (x * y - z * w)), f(1.0 - 2.0 * (x * x + z * z)), f(2.0 * (y * z + x * w)), 0.0f,
                  f(2.0 * (x * z + y * w)), f(2.0 * (y * z - x * w)), f(1.0 - 2.0 * (x * x + y * y)), 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll) {
    Matrix pitchMatrix, yawMatrix;
    MatrixRotationZ(out, roll);
    MatrixMultiplyInPlace(out, MatrixRotationX(&pitchMatrix, pitch));
    return MatrixMultiplyInPlace(out, MatrixRotationY(&yawMatrix, yaw));
}

Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
    Vector3 z(at->x - eye->x, at->y - eye->y, at->z - eye->z);
    Vec3Normalize(&z, &z);
    Vector3 x = Cross(*up, z);
    Vec3Normalize(&x, &x);
    const Vector3 y = Cross(z, x);
    *out = Matrix(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f,
                  static_cast<float>(-Dot(x, *eye)), static_cast<float>(-Dot(y, *eye)),
                  static_cast<float>(-Dot(z, *eye)), 1.0f);
    return out;
}

Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
    const double h = 1.0 / std::tan(static_cast<double>(fovY) / 2.0);
    const double depth = static_cast<double>(zFar) - zNear;
    *out = Matrix(static_cast<float>(h / aspect), 0, 0, 0, 0, static_cast<float>(h), 0, 0, 0, 0,
                  static_cast<float>(zFar / depth), 1, 0, 0,
                  static_cast<float>(-static_cast<double>(zNear) * zFar / depth), 0);
    return out;
}

Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar) {
    *out = Matrix(static_cast<float>(2.0 / width), 0, 0, 0, 0, static_cast<float>(2.0 / height), 0, 0, 0, 0,
                  static_cast<float>(1.0 / (static_cast<double>(zFar) - zNear)), 0, 0, 0,
                  static_cast<float>(zNear / (static_cast<double>(zNear) - zFar)), 1);
    return out;
}

Matrix* MatrixShadow(Matrix* out, const Vector4* light, const Plane* plane) {
    Plane p;
    PlaneNormalize(&p, plane);
    const double d = static_cast<double>(p.a) * light->x + static_cast<double>(p.b) * light->y +
                     static_cast<double>(p.c) * light->z + static_cast<double>(p.d) * light->w;
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light->x, light->y, light->z, light->w};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double e = -static_cast<double>(pv[i]) * lv[j];
            out->m[i][j] = static_cast<float>(i == j ? e + d : e);
        }
    }
    return out;
}

}  // namespace dxlib
