#include "game/characters/ChainPhysics.h"

#include <algorithm>
#include <cmath>

#include "framework/Param.h"
#include "game/services/Angles.h"

namespace game {

using dxlib::Matrix;
using dxlib::Vector3;

namespace {

// Every step below is one float operation in the written order; nothing is widened to double, so
// a chain replays the same on every build.
Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Mul(float s, const Vector3& v) {
    return Vector3(s * v.x, s * v.y, s * v.z);
}
float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}
Vector3 Normalized(const Vector3& v) {
    Vector3 out;
    dxlib::Vec3Normalize(&out, &v);
    return out;
}
// acos of a dot product of unit vectors, which rounding can carry just past ±1.
float Angle(float cosine) {
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

Matrix Identity() {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
Matrix Translation(const Vector3& t) {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1);
}
Matrix Inverse(const Matrix& m) {
    // A singular matrix (a zero direction) leaves the identity rather than garbage.
    Matrix out = Identity();
    dxlib::MatrixInverse(&out, &m);
    return out;
}
Matrix LookAt(const Vector3& at, const Vector3& up) {
    const Vector3 eye(0.0f, 0.0f, 0.0f);
    Matrix out;
    dxlib::MatrixLookAtLH(&out, &eye, &at, &up);
    return out;
}
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}
Vector3 TransformCoord(const Vector3& v, const Matrix& m) {
    Vector3 out;
    dxlib::Vec3TransformCoord(&out, &v, &m);
    return out;
}

// The up vector for a look along d: straight up or down looks along z, a nearly vertical direction
// uses its own horizontal offset, anything else the y axis (or `otherwise` when given).
Vector3 UpFor(const Vector3& d, const Vector3& otherwise) {
    if (d.x == 0.0f && d.z == 0.0f) return Vector3(0.0f, 0.0f, 1.0f);
    if (d.x * d.x + d.z * d.z < 0.01f) return Vector3(100.0f * d.x, 0.0f, 100.0f * d.z);
    return otherwise;
}

}  // namespace

Vector3 Vec3Slerp(const Vector3& a, const Vector3& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    const Vector3 na = Normalized(a);
    const Vector3 nb = Normalized(b);
    const float theta = Angle(Dot(na, nb));
    Vector3 r;
    if (-0.01f <= theta && theta <= 0.01f) {
        r = Add(na, Mul(t, Sub(nb, na)));
    } else {
        const float wa = std::sin((1.0f - t) * theta);
        const float wb = std::sin(t * theta);
        const float s = std::sin(theta);
        r = Vector3((na.x * wa + nb.x * wb) / s, (na.y * wa + nb.y * wb) / s, (na.z * wa + nb.z * wb) / s);
    }
    return Normalized(r);
}

void ChainPhysics::LoadParams(const gmlib::IParam& param) {
    nodeMass = param.GetFloat(kKeyNodeMass);
    springConstant = param.GetFloat(kKeySpringConstant);
    damping = param.GetFloat(kKeyDamping);
    gravity = param.GetFloat(kKeyGravity);
    timeStep = param.GetFloat(kKeyTimeStep);
    frameTime = param.GetFloat(kKeyFrameTime);
    restLengths = param.GetFloatArray(kKeyRestLengths);
    maxAngles = param.GetFloatArray(kKeyMaxAngles);
    bendStiffness = param.GetFloatArray(kKeyBendStiffness);
    followWeights = param.GetFloatArray(kKeyFollowWeights);
    const float count = param.GetFloat(kKeyNodeCount);
    // A count outside int's range is as unusable as a negative one.
    Create(count > -1.0f && count < 65536.0f ? static_cast<int>(count) : -1);
}

bool ChainPhysics::IsUsable() const {
    if (nodeCount < 2 || nodes.size() != static_cast<std::size_t>(nodeCount)) return false;
    if (!(timeStep > 0.0f)) return false;
    const std::size_t n = static_cast<std::size_t>(nodeCount);
    return restLengths.size() >= n && maxAngles.size() >= n - 1 && bendStiffness.size() >= n - 1 &&
           followWeights.size() >= n;
}

void ChainPhysics::Create(int count) {
    nodeCount = count;
    nodes.clear();
    rootDirection = Vector3(0.0f, 0.0f, 1.0f);
    if (count < 0 || restLengths.size() < static_cast<std::size_t>(count)) return;
    nodes.resize(static_cast<std::size_t>(count));
    float s = 0.0f;
    for (int i = 0; i < count; ++i) {
        nodes[i].mass = nodeMass;
        nodes[i].position = Vector3(0.0f, 0.0f, s);
        s += restLengths[i];
    }
}

void ChainPhysics::Reset(const Vector3& rootPos, const Vector3& rootDir) {
    if (!IsUsable()) return;
    const Vector3 d = Normalized(rootDir);
    float s = 0.0f;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ChainNode& node = nodes[i];
        node.mass = nodeMass;
        node.position = Add(rootPos, Mul(s, d));
        node.velocity = Vector3(0.0f, 0.0f, 0.0f);
        node.force = Vector3(0.0f, 0.0f, 0.0f);
        s += restLengths[i];
    }
    rootDirection = rootDir;
    Step();
}

void ChainPhysics::Follow(const Vector3& rootPos, const Vector3& rootDir) {
    if (!IsUsable()) return;
    const Vector3 delta = Sub(rootPos, nodes[0].position);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i].position = Add(nodes[i].position, Mul(followWeights[i], delta));
    rootDirection = rootDir;
}

void ChainPhysics::Carry(const Vector3& rootPos, const Vector3& rootDir) {
    if (!IsUsable()) return;
    const Vector3 oldUp = UpFor(rootDirection, Vector3(0.0f, 1.0f, 0.0f));
    const Matrix viewOld = LookAt(rootDirection, oldUp);
    // Kept as is: a new direction that is neither vertical nor nearly so reuses the old up vector.
    const Matrix viewNew = LookAt(rootDir, UpFor(rootDir, oldUp));
    const Matrix r = Multiply(viewOld, Inverse(viewNew));
    const Vector3 origin = nodes[0].position;
    const Matrix m = Multiply(Multiply(Translation(Mul(-1.0f, origin)), r), Translation(rootPos));
    for (ChainNode& node : nodes) {
        node.position = TransformCoord(node.position, m);
        node.velocity = TransformCoord(node.velocity, r);
        node.force = TransformCoord(node.force, r);
    }
    rootDirection = rootDir;
}

void ChainPhysics::ComputeForces(std::vector<Motion>& list) {
    const int n = nodeCount;
    // First every segment's length and direction, then every bend's direction: the normalisations
    // depend on none of each other, so they overlap. Each has the operations its one use had: the
    // segment from node i-1 to node i serves node i's first spring and bend (w), node i-1's second
    // spring and node i+1's bend (u).
    for (int i = 0; i + 1 < n; ++i) {
        const Vector3 d = Sub(list[i + 1].position, list[i].position);
        segmentLengths[i] = Length(d);
        segmentDirections[i] = Normalized(d);
    }
    for (int i = 1; i < n; ++i) {
        const Vector3& u = i == 1 ? rootUnit : segmentDirections[i - 2];
        bendDirections[i - 1] = Normalized(Sub(u, segmentDirections[i - 1]));
    }
    for (int i = 1; i < n; ++i) {
        const Motion& node = list[i];
        const Vector3& u = i == 1 ? rootUnit : segmentDirections[i - 2];
        const Vector3& w = segmentDirections[i - 1];
        Vector3 f(0.0f, 0.0f, 0.0f);
        f.y -= node.mass * gravity;
        f = Sub(f, Mul(damping, node.velocity));
        f = Add(f, Mul((restLengths[i - 1] - segmentLengths[i - 1]) * springConstant, w));
        if (i <= n - 2) {
            // The second spring pulls along node - next, the next segment's direction negated: the
            // same bits, since a difference and a normalisation only change sign with their input's
            // (a zero component can turn -0, which adds to f as +0 does, f's own being +0 or not 0).
            f = Add(f, Mul((restLengths[i] - segmentLengths[i]) * springConstant,
                           Mul(-1.0f, segmentDirections[i])));
        }
        f = Add(f, Mul(bendStiffness[i - 1] * (1.0f - Dot(u, w)) * 0.5f, bendDirections[i - 1]));
        list[i].force = f;
    }
}

void ChainPhysics::Integrate() {
    const float h = timeStep;
    const float half = 0.5f * h;
    std::vector<Motion>& nodes = motion;
    ComputeForces(nodes);

    // The three intermediate states reuse their buffers from sub-step to sub-step.
    std::vector<Motion>& t1 = stages[0];
    t1 = nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Motion& n = nodes[i];
        t1[i].position = Add(n.position, Mul(half, n.velocity));
        t1[i].velocity = Add(n.velocity, Vector3(half * n.force.x / n.mass, half * n.force.y / n.mass,
                                                 half * n.force.z / n.mass));
    }
    ComputeForces(t1);

    std::vector<Motion>& t2 = stages[1];
    t2 = t1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Motion& n = nodes[i];
        const Vector3& f1 = t1[i].force;
        t2[i].position = Add(n.position, Mul(half, t1[i].velocity));
        t2[i].velocity =
            Add(n.velocity, Vector3(half * f1.x / n.mass, half * f1.y / n.mass, half * f1.z / n.mass));
    }
    ComputeForces(t2);

    std::vector<Motion>& t3 = stages[2];
    t3 = t2;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Motion& n = nodes[i];
        const Vector3& f2 = t2[i].force;
        t3[i].position = Add(n.position, Mul(h, t2[i].velocity));
        t3[i].velocity = Add(n.velocity, Vector3(h * f2.x / n.mass, h * f2.y / n.mass, h * f2.z / n.mass));
    }
    ComputeForces(t3);

    constexpr float kSixth = 0.16666667f;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Motion& n = nodes[i];
        const Vector3& v1 = t1[i].velocity;
        const Vector3& v2 = t2[i].velocity;
        const Vector3& v3 = t3[i].velocity;
        const Vector3& f0 = n.force;
        const Vector3& f1 = t1[i].force;
        const Vector3& f2 = t2[i].force;
        const Vector3& f3 = t3[i].force;
        const float hm = h / n.mass;
        const Vector3 dp(h * (n.velocity.x + 2.0f * v1.x + 2.0f * v2.x + v3.x) * kSixth,
                         h * (n.velocity.y + 2.0f * v1.y + 2.0f * v2.y + v3.y) * kSixth,
                         h * (n.velocity.z + 2.0f * v1.z + 2.0f * v2.z + v3.z) * kSixth);
        const Vector3 dv(hm * (f0.x + 2.0f * f1.x + 2.0f * f2.x + f3.x) * kSixth,
                         hm * (f0.y + 2.0f * f1.y + 2.0f * f2.y + f3.y) * kSixth,
                         hm * (f0.z + 2.0f * f1.z + 2.0f * f2.z + f3.z) * kSixth);
        n.position = Add(n.position, dp);
        n.velocity = Add(n.velocity, dv);
    }
}

void ChainPhysics::ConstrainSegments() {
    // The direction of segment i-1 as it stands, which is u of segment i: kept from the previous
    // segment unless that one was bent into place.
    Vector3 u = rootUnit;
    for (int i = 0; i + 1 < nodeCount; ++i) {
        const float a = maxAngles[i] * kDegreesToRadians;
        const float c = cosines[i];
        const Vector3 pi = motion[i].position;
        Vector3& next = motion[i + 1].position;

        const Vector3 d = Sub(next, pi);
        const float length = std::sqrt(Dot(d, d));
        if (length > restLengths[i])
            next = Add(pi, Vector3(d.x * restLengths[i] / length, d.y * restLengths[i] / length,
                                   d.z * restLengths[i] / length));

        Vector3 w = Normalized(Sub(next, pi));
        const float cosine = Dot(u, w);
        if (cosine < c) {
            const float theta = Angle(cosine);
            // theta > 0 here: a cosine below c <= 1 is below 1 after clamping too.
            w = Vec3Slerp(u, w, a / theta);
            next = Add(pi, Mul(restLengths[i], w));
            w = Normalized(Sub(next, pi));
        }
        u = w;
    }
}

void ChainPhysics::BuildMatrices() {
    const int n = nodeCount;
    const Vector3 d = Sub(nodes[1].position, nodes[0].position);
    Matrix view = LookAt(d, UpFor(d, Vector3(0.0f, 1.0f, 0.0f)));
    Matrix a = Inverse(view);
    Matrix& root = nodes[0].localMatrix;
    root = a;
    root._41 = nodes[0].position.x;
    root._42 = nodes[0].position.y;
    root._43 = nodes[0].position.z;
    for (int i = 1; i <= n - 2; ++i) {
        const Vector3 e = TransformCoord(Sub(nodes[i + 1].position, nodes[i].position), view);
        const Matrix b = Inverse(LookAt(e, Vector3(0.0f, 1.0f, 0.0f)));
        a = Multiply(b, a);
        // Only the next segment reads the view.
        if (i < n - 2) view = Inverse(a);
        Matrix& local = nodes[i].localMatrix;
        local = b;
        local._43 = Length(Sub(nodes[i].position, nodes[i - 1].position));
    }
    Matrix world = Identity();
    for (int i = 0; i <= n - 2; ++i) {
        world = Multiply(nodes[i].localMatrix, world);
        nodes[i].worldMatrix = world;
    }
}

void ChainPhysics::Step() {
    if (!IsUsable()) return;
    const float ratio = frameTime / timeStep;
    // A ratio beyond int's range would never end the loop.
    if (!(ratio < 1.0e6f)) return;
    motion.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        motion[i] = Motion{nodes[i].mass, nodes[i].position, nodes[i].velocity, nodes[i].force};
    // What every sub-step reads and nothing in them changes: the root's direction and the limits.
    rootUnit = Normalized(rootDirection);
    const auto segments = static_cast<std::size_t>(nodeCount - 1);
    cosines.resize(segments);
    for (std::size_t i = 0; i < segments; ++i) cosines[i] = std::cos(maxAngles[i] * kDegreesToRadians);
    segmentLengths.resize(segments);
    segmentDirections.resize(segments);
    bendDirections.resize(segments);
    for (int k = 0; static_cast<float>(k) < ratio; ++k) {
        Integrate();
        ConstrainSegments();
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].position = motion[i].position;
        nodes[i].velocity = motion[i].velocity;
        nodes[i].force = motion[i].force;
    }
    posePending = true;
}

void ChainPhysics::Pose() {
    // A chain changed from outside since (its nodes replaced) keeps the matrices it was given.
    if (!posePending || !IsUsable()) return;
    posePending = false;
    BuildMatrices();
}

}  // namespace game
