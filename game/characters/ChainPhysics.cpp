#include "game/characters/ChainPhysics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/Param.h"
#include "game/characters/ChainLanes.h"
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

namespace {

// Vec3Slerp of four pairs of directions, the sines and arc cosines taken only for the lanes in bits
// `lanes` (the others come out finite and meaningless).
void SlerpLanes(const lanes::F4 (&a)[3], const lanes::F4 (&b)[3], lanes::F4 t, int lanes,
                lanes::F4 (&out)[3]) {
    using namespace lanes;
    const int count = CountCovering(lanes);
    F4 na[3] = {a[0], a[1], a[2]};
    F4 nb[3] = {b[0], b[1], b[2]};
    Normalize(na, count);
    Normalize(nb, count);
    float dots[4], ts[4], wa[4] = {0.0f, 0.0f, 0.0f, 0.0f}, wb[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float s[4] = {1.0f, 1.0f, 1.0f, 1.0f}, nearly[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Store(dots, na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2]);
    Store(ts, t);
    for (int lane = 0; lane < 4; ++lane) {
        if ((lanes & (1 << lane)) == 0) continue;
        const float theta = Angle(dots[lane]);
        if (-0.01f <= theta && theta <= 0.01f) {
            nearly[lane] = 1.0f;
        } else {
            wa[lane] = std::sin((1.0f - ts[lane]) * theta);
            wb[lane] = std::sin(ts[lane] * theta);
            s[lane] = std::sin(theta);
        }
    }
    const F4 linear = Equal(Load(nearly), Splat(1.0f));
    const F4 atZero = Equal(t, Splat(0.0f)), atOne = Equal(t, Splat(1.0f));
    F4 r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = Select(linear, na[k] + t * (nb[k] - na[k]), (na[k] * Load(wa) + nb[k] * Load(wb)) / Load(s));
    Normalize(r, count);
    // t = 0 and 1 give the inputs as they are.
    for (int k = 0; k < 3; ++k) out[k] = Select(atZero, a[k], Select(atOne, b[k], r[k]));
}

}  // namespace

Vector3 Vec3Slerp(const Vector3& a, const Vector3& b, float t) {
    using lanes::Splat;
    const lanes::F4 as[3] = {Splat(a.x), Splat(a.y), Splat(a.z)};
    const lanes::F4 bs[3] = {Splat(b.x), Splat(b.y), Splat(b.z)};
    lanes::F4 out[3];
    SlerpLanes(as, bs, Splat(t), 1, out);
    float x[4], y[4], z[4];
    lanes::Store(x, out[0]);
    lanes::Store(y, out[1]);
    lanes::Store(z, out[2]);
    return Vector3(x[0], y[0], z[0]);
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

// Up to four chains of one node count side by side. Two or more go one a lane: a register holds
// node i of every chain. A lone chain lies along the lanes instead, a register holding four of its
// nodes, so that it does not fill three lanes with copies. Each node (or segment) has a slot:
// Slot(chain, i). Every slot does the operations of its node stepped alone; a slot past the chains
// repeats a node of the first chain, and slots whose node has no segment or force compute what is
// thrown away. The states 0 to 3 are the nodes and Integrate's three intermediate states;
// directions hold the root's at node 0 and segment j's (node j to j+1) at node j + 1; bends are at
// their segment's first node.
template <bool kAlongNodes>
struct ChainPhysics::Lanes {
    static constexpr int kWidth = kLaneWidth;
    static constexpr bool alongNodes = kAlongNodes;
    static constexpr int nodeStride = kAlongNodes ? 1 : kWidth;
    static constexpr int kArrays = 1 + 4 * 9 + 5 + 3 + 3;
    // Slots before and after the used ones, for the neighbours of the ends (read, never used).
    static constexpr int kMargin = kWidth;

    Lanes(ChainPhysics* const* strands, int count) : chains(strands), used(count) {
        n = chains[0]->nodeCount;
        vectors = alongNodes ? (n + kWidth - 1) / kWidth : n;
        const int slots = kWidth * vectors;
        const int stride = slots + 2 * kMargin;
        thread_local std::vector<float> buffer;
        buffer.resize(static_cast<std::size_t>(kArrays * stride));
        float* at = buffer.data() + kMargin;
        auto take = [&] {
            float* array = at;
            at += stride;
            return array;
        };
        mass = take();
        for (int s = 0; s < 4; ++s)
            for (int a = 0; a < 3; ++a) {
                position[s][a] = take();
                velocity[s][a] = take();
                force[s][a] = take();
            }
        rest = take();
        bend = take();
        angle = take();
        cosine = take();
        length = take();
        for (int a = 0; a < 3; ++a) {
            direction[a] = take();
            bendDirection[a] = take();
        }
        for (int slot = 0; slot < slots; ++slot) {
            const int lane = alongNodes ? 0 : slot % kWidth;
            const int i = alongNodes ? slot % n : slot / kWidth;
            const ChainPhysics& chain = *chains[lane < used ? lane : 0];
            const ChainNode& node = chain.nodes[i];
            mass[slot] = node.mass;
            const float values[3][3] = {{node.position.x, node.position.y, node.position.z},
                                        {node.velocity.x, node.velocity.y, node.velocity.z},
                                        {node.force.x, node.force.y, node.force.z}};
            for (int a = 0; a < 3; ++a) {
                position[0][a][slot] = values[0][a];
                velocity[0][a][slot] = values[1][a];
                // Node 0's force is never computed: every state keeps the nodes'.
                for (int s = 0; s < 4; ++s)
                    if (s == 0 || i == 0) force[s][a][slot] = values[2][a];
            }
            rest[slot] = chain.restLengths[i];
            if (i + 1 < n) {
                bend[slot] = chain.bendStiffness[i];
                angle[slot] = chain.maxAngles[i] * kDegreesToRadians;
                cosine[slot] = chain.cosines[i];
            }
        }
        float k[kWidth], d[kWidth], g[kWidth], h[kWidth], half[kWidth];
        for (int lane = 0; lane < kWidth; ++lane) {
            const ChainPhysics& chain = *chains[lane < used ? lane : 0];
            k[lane] = chain.springConstant;
            d[lane] = chain.damping;
            g[lane] = chain.gravity;
            h[lane] = chain.timeStep;
            half[lane] = 0.5f * chain.timeStep;
            const Vector3 unit = chain.rootUnit;
            root[0][lane] = unit.x;
            root[1][lane] = unit.y;
            root[2][lane] = unit.z;
        }
        spring = lanes::Load(k);
        drag = lanes::Load(d);
        gravity = lanes::Load(g);
        step = lanes::Load(h);
        halfStep = lanes::Load(half);
        usedCount = lanes::CountCovering((1 << used) - 1);
        for (int lane = 0; lane < (alongNodes ? 1 : kWidth); ++lane)
            for (int a = 0; a < 3; ++a) direction[a][Slot(lane, 0)] = root[a][lane];
    }

    int Slot(int lane, int i) const { return lane + i * nodeStride; }

    // Node (or segment) i of every lane's chain, one a lane (a lone chain's in every lane).
    lanes::F4 Gather(const float* array, int i) const {
        return alongNodes ? lanes::Splat(array[i]) : lanes::Load(array + kWidth * i);
    }
    void Scatter(float* array, int i, lanes::F4 values) const {
        if (alongNodes)
            _mm_store_ss(array + i, values.v);
        else
            lanes::Store(array + kWidth * i, values);
    }

    void WriteBack() const {
        for (int lane = 0; lane < used; ++lane) {
            ChainPhysics& chain = *chains[lane];
            for (int i = 0; i < n; ++i) {
                const int at = Slot(lane, i);
                ChainNode& node = chain.nodes[i];
                node.position = Vector3(position[0][0][at], position[0][1][at], position[0][2][at]);
                node.velocity = Vector3(velocity[0][0][at], velocity[0][1][at], velocity[0][2][at]);
                node.force = Vector3(force[0][0][at], force[0][1][at], force[0][2][at]);
            }
            chain.posePending = true;
        }
    }

    // The lanes (bits 0 to 3) of register v whose node has a segment to the next node, and so a
    // second spring: a register of nodes before the last, or of a lone chain's nodes up to n-2.
    int SegmentLanes(int v) const {
        if constexpr (!alongNodes) return v + 1 < n ? kAll : 0;
        const int left = n - 1 - kWidth * v;
        return left >= kWidth ? kAll : left > 0 ? (1 << left) - 1 : 0;
    }
    // The lanes a normalisation of register v's segments covers.
    int SegmentCount(int v) const { return alongNodes ? lanes::CountCovering(SegmentLanes(v)) : usedCount; }

    // Writes the forces of nodes 1 to n-1 of state s.
    void ComputeForces(int s) {
        using namespace lanes;
        float* const* p = position[s];
        constexpr int ns = nodeStride;
        // First every segment's length and direction, then every bend's direction, then the forces.
        // Each has the operations its one use had: the segment from node i-1 to node i serves node i's
        // first spring and bend (w), node i-1's second spring and node i+1's bend (u).
        for (int v = 0; SegmentLanes(v) != 0; ++v) {
            const int at = kWidth * v;
            F4 d[3];
            for (int a = 0; a < 3; ++a) d[a] = Load(p[a] + at + ns) - Load(p[a] + at);
            Store(length + at, Sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
            Normalize(d, SegmentCount(v));
            for (int a = 0; a < 3; ++a) Store(direction[a] + at + ns, d[a]);
        }
        for (int v = 0; SegmentLanes(v) != 0; ++v) {
            const int at = kWidth * v;
            F4 b[3];
            for (int a = 0; a < 3; ++a) b[a] = Load(direction[a] + at) - Load(direction[a] + at + ns);
            Normalize(b, SegmentCount(v));
            for (int a = 0; a < 3; ++a) Store(bendDirection[a] + at, b[a]);
        }
        const F4 zero = Splat(0.0f), one = Splat(1.0f), half = Splat(0.5f), minusOne = Splat(-1.0f);
        // One chain a lane: register 0 holds the roots, whose force is never computed. A lone chain's
        // register 0 holds its root in lane 0, whose force is kept.
        for (int v = alongNodes ? 0 : 1; v < vectors; ++v) {
            const int at = kWidth * v;
            const int j = at - ns;
            F4 vel[3], u[3], w[3], f[3];
            for (int a = 0; a < 3; ++a) {
                vel[a] = Load(velocity[s][a] + at);
                u[a] = Load(direction[a] + j);
                w[a] = Load(direction[a] + at);
            }
            f[0] = zero - drag * vel[0];
            f[1] = (zero - Load(mass + at) * gravity) - drag * vel[1];
            f[2] = zero - drag * vel[2];
            const F4 stretch = (Load(rest + j) - Load(length + j)) * spring;
            for (int a = 0; a < 3; ++a) f[a] = f[a] + stretch * w[a];
            if (const int second = SegmentLanes(v); second != 0) {
                // The second spring pulls along node - next, the next segment's direction negated:
                // the same bits, since a difference and a normalisation only change sign with their
                // input's (a zero component can turn -0, which adds to f as +0 does, f's own being +0
                // or not 0). The last node has none.
                const F4 next = (Load(rest + at) - Load(length + at)) * spring;
                for (int a = 0; a < 3; ++a) {
                    const F4 pulled = f[a] + next * (minusOne * Load(direction[a] + at + ns));
                    f[a] = second == kAll ? pulled : Select(MaskOf(second), pulled, f[a]);
                }
            }
            const F4 bendForce = (Load(bend + j) * (one - (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]))) * half;
            for (int a = 0; a < 3; ++a) {
                f[a] = f[a] + bendForce * Load(bendDirection[a] + j);
                if (alongNodes && v == 0) f[a] = Select(MaskOf(1), Load(force[s][a] + at), f[a]);
                Store(force[s][a] + at, f[a]);
            }
        }
    }

    // State s + 1: the nodes moved by `by` x state s's velocities and forces.
    void Advance(int s, lanes::F4 by) {
        using namespace lanes;
        for (int v = 0; v < vectors; ++v) {
            const int at = kWidth * v;
            const F4 m = Load(mass + at);
            for (int a = 0; a < 3; ++a) {
                Store(position[s + 1][a] + at, Load(position[0][a] + at) + by * Load(velocity[s][a] + at));
                Store(velocity[s + 1][a] + at, Load(velocity[0][a] + at) + by * Load(force[s][a] + at) / m);
            }
        }
    }

    // One Runge-Kutta sub-step of length timeStep on state 0.
    void Integrate() {
        using namespace lanes;
        ComputeForces(0);
        Advance(0, halfStep);
        ComputeForces(1);
        Advance(1, halfStep);
        ComputeForces(2);
        Advance(2, step);
        ComputeForces(3);
        constexpr float kSixth = 0.16666667f;
        const F4 two = Splat(2.0f), sixth = Splat(kSixth);
        for (int vector = 0; vector < vectors; ++vector) {
            const int at = kWidth * vector;
            const F4 hm = step / Load(mass + at);
            for (int a = 0; a < 3; ++a) {
                float* p = position[0][a] + at;
                float* v = velocity[0][a] + at;
                const F4 dp = step *
                              (Load(v) + two * Load(velocity[1][a] + at) + two * Load(velocity[2][a] + at) +
                               Load(velocity[3][a] + at)) *
                              sixth;
                const F4 dv = hm *
                              (Load(force[0][a] + at) + two * Load(force[1][a] + at) +
                               two * Load(force[2][a] + at) + Load(force[3][a] + at)) *
                              sixth;
                Store(p, Load(p) + dp);
                Store(v, Load(v) + dv);
            }
        }
    }

    // Each segment stretched no further than its rest length and bent from the one before no further
    // than its limit, root first, one chain a lane. A lane past the step is bent by nothing (never
    // written back).
    void ConstrainSegments() {
        using namespace lanes;
        float* const* p = position[0];
        // The direction of segment i-1 as it stands, which is u of segment i: kept from the previous
        // segment unless that one was bent into place.
        F4 u[3], pi[3];
        for (int a = 0; a < 3; ++a) {
            u[a] = Load(root[a]);
            pi[a] = Gather(p[a], 0);
        }
        for (int i = 0; i + 1 < n; ++i) {
            F4 next[3], d[3];
            for (int a = 0; a < 3; ++a) {
                next[a] = Gather(p[a], i + 1);
                d[a] = next[a] - pi[a];
            }
            const F4 r = Gather(rest, i);
            const F4 distance = Sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const F4 stretched = Less(r, distance);
            for (int a = 0; a < 3; ++a) next[a] = Select(stretched, pi[a] + d[a] * r / distance, next[a]);
            F4 w[3];
            for (int a = 0; a < 3; ++a) w[a] = next[a] - pi[a];
            Normalize(w, used);
            const F4 cosines = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
            const F4 bentLanes = Less(cosines, Gather(cosine, i));
            if (const int bent = Bits(bentLanes) & ((1 << used) - 1); bent != 0) {
                // theta > 0 in a bent lane: a cosine below the limit <= 1 is below 1 after clamping too.
                float thetas[kWidth], cosineOf[kWidth];
                Store(cosineOf, cosines);
                for (int lane = 0; lane < kWidth; ++lane)
                    thetas[lane] = (bent & (1 << lane)) != 0 ? Angle(cosineOf[lane]) : 1.0f;
                F4 turned[3], along[3];
                SlerpLanes(u, w, Gather(angle, i) / Load(thetas), bent, turned);
                F4 moved[3];
                for (int a = 0; a < 3; ++a) {
                    moved[a] = pi[a] + r * turned[a];
                    along[a] = moved[a] - pi[a];
                }
                Normalize(along, CountCovering(bent));
                for (int a = 0; a < 3; ++a) {
                    next[a] = Select(bentLanes, moved[a], next[a]);
                    w[a] = Select(bentLanes, along[a], w[a]);
                }
            }
            for (int a = 0; a < 3; ++a) {
                Scatter(p[a], i + 1, next[a]);
                u[a] = w[a];
                pi[a] = next[a];
            }
        }
    }

    static constexpr int kAll = (1 << kWidth) - 1;
    // All bits set in the lanes of `bits`.
    static lanes::F4 MaskOf(int bits) {
        return {_mm_castsi128_ps(_mm_set_epi32((bits & 8) != 0 ? -1 : 0, (bits & 4) != 0 ? -1 : 0,
                                               (bits & 2) != 0 ? -1 : 0, (bits & 1) != 0 ? -1 : 0))};
    }

    ChainPhysics* const* chains;
    int used;
    int n = 0;
    int vectors = 0;
    int usedCount = kWidth;  // the lanes a normalisation covers, one chain a lane
    float* mass;
    float* position[4][3];
    float* velocity[4][3];
    float* force[4][3];
    float* rest;
    float* bend;
    float* angle;   // maxAngles in radians
    float* cosine;  // their cosines
    float* length;
    float* direction[3];
    float* bendDirection[3];
    lanes::F4 spring, drag, gravity, step, halfStep;
    float root[3][kWidth];  // each lane's root direction, normalised
};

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

int ChainPhysics::PrepareStep() {
    if (!IsUsable()) return -1;
    const float ratio = frameTime / timeStep;
    // A ratio beyond int's range would never end the loop.
    if (!(ratio < 1.0e6f)) return -1;
    int subSteps = 0;
    while (static_cast<float>(subSteps) < ratio) ++subSteps;
    // What every sub-step reads and nothing in them changes: the root's direction and the limits.
    rootUnit = Normalized(rootDirection);
    if (cosineAngles != maxAngles) {
        cosines.resize(maxAngles.size());
        for (std::size_t i = 0; i < maxAngles.size(); ++i)
            cosines[i] = std::cos(maxAngles[i] * kDegreesToRadians);
        cosineAngles = maxAngles;
    }
    return subSteps;
}

template <bool kAlongNodes>
void ChainPhysics::StepLanesIn(ChainPhysics* const* chains, int count, int subSteps) {
    Lanes<kAlongNodes> lanes(chains, count);
    for (int k = 0; k < subSteps; ++k) {
        lanes.Integrate();
        lanes.ConstrainSegments();
    }
    lanes.WriteBack();
}

void ChainPhysics::StepLanes(ChainPhysics* const* chains, int count, int subSteps) {
    // The double-precision normalisations take two lanes at a time: two chains fill them as well as
    // one chain's nodes would.
    if (count == 1)
        StepLanesIn<true>(chains, count, subSteps);
    else
        StepLanesIn<false>(chains, count, subSteps);
}

void ChainPhysics::Step() {
    ChainPhysics* self = this;
    StepTogether(&self, 1);
}

void ChainPhysics::StepTogether(ChainPhysics* const* chains, std::size_t count) {
    // Chains go side by side when they have the same node count and sub-steps, in the order given.
    struct Waiting {
        ChainPhysics* chain;
        int subSteps;
        bool done;
    };
    thread_local std::vector<Waiting> waiting;
    waiting.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (const int subSteps = chains[i]->PrepareStep(); subSteps >= 0)
            waiting.push_back({chains[i], subSteps, false});
    for (std::size_t first = 0; first < waiting.size(); ++first) {
        if (waiting[first].done) continue;
        ChainPhysics* group[kLaneWidth];
        int used = 0;
        for (std::size_t i = first; i < waiting.size() && used < kLaneWidth; ++i) {
            Waiting& other = waiting[i];
            if (other.done || other.subSteps != waiting[first].subSteps ||
                other.chain->nodeCount != waiting[first].chain->nodeCount)
                continue;
            other.done = true;
            group[used++] = other.chain;
        }
        StepLanes(group, used, waiting[first].subSteps);
    }
}

void ChainPhysics::AppendState(std::vector<float>& out) const {
    out.insert(out.end(), {rootDirection.x, rootDirection.y, rootDirection.z});
    for (const ChainNode& node : nodes)
        out.insert(out.end(), {node.mass, node.position.x, node.position.y, node.position.z, node.velocity.x,
                               node.velocity.y, node.velocity.z, node.force.x, node.force.y, node.force.z});
}

const float* ChainPhysics::TakeState(const float* in) {
    rootDirection = Vector3(in[0], in[1], in[2]);
    in += 3;
    for (ChainNode& node : nodes) {
        node.mass = in[0];
        node.position = Vector3(in[1], in[2], in[3]);
        node.velocity = Vector3(in[4], in[5], in[6]);
        node.force = Vector3(in[7], in[8], in[9]);
        in += 10;
    }
    posePending = true;
    return in;
}

void ChainPhysics::Pose() {
    // A chain changed from outside since (its nodes replaced) keeps the matrices it was given.
    if (!posePending || !IsUsable()) return;
    posePending = false;
    BuildMatrices();
}

}  // namespace game
