// Dangling parts (hair, tails, cloth flaps) as chains of mass points joined by springs: fourth-order
// Runge-Kutta in fixed sub-steps, then a positional pass that limits each segment's stretch and its
// bend against the previous segment. Single-precision throughout, in a fixed order of operations,
// so the same inputs give bit-identical nodes. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/Math.h"

namespace gmlib {
class IParam;
}

namespace game {

struct ChainNode {
    float mass = 0.0f;
    dxlib::Vector3 position{0.0f, 0.0f, 0.0f};  // in the root's (world) space
    dxlib::Vector3 velocity{0.0f, 0.0f, 0.0f};  // per unit of simulated time
    dxlib::Vector3 force{0.0f, 0.0f, 0.0f};     // from the last force evaluation
    // Orientation of the segment that starts here, relative to the previous node's frame (built by
    // ChainPhysics::Pose, as is the world matrix).
    dxlib::Matrix localMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // That segment in world space: z axis toward the next node, translation at this node.
    dxlib::Matrix worldMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class ChainPhysics {
public:
    // Param keys of the chain's tuning values (a character's "param.txt").
    static constexpr std::uint32_t kKeyNodeMass = 0x0cc620e0;
    static constexpr std::uint32_t kKeySpringConstant = 0x04605905;
    static constexpr std::uint32_t kKeyDamping = 0x2d6bfddd;
    static constexpr std::uint32_t kKeyGravity = 0xfeb5b488;
    static constexpr std::uint32_t kKeyTimeStep = 0x0d6804d4;
    static constexpr std::uint32_t kKeyFrameTime = 0x285c569a;
    static constexpr std::uint32_t kKeyRestLengths = 0xd322a5aa;
    static constexpr std::uint32_t kKeyMaxAngles = 0x0ca24a19;
    static constexpr std::uint32_t kKeyBendStiffness = 0x2117ee0b;
    static constexpr std::uint32_t kKeyFollowWeights = 0x6bfb2307;
    static constexpr std::uint32_t kKeyNodeCount = 0xa9b6fcd1;

    // Fills the tuning values from the keys above and calls Create with the node count (read as a
    // float, truncated toward zero).
    void LoadParams(const gmlib::IParam& param);

    // count nodes laid along +z at the rest lengths, at rest; root direction (0, 0, 1). A count
    // with fewer rest lengths than nodes leaves the chain without nodes (and so unusable).
    void Create(int count);
    // Lays the chain out straight from rootPos along rootDir, at rest, then runs one Step.
    void Reset(const dxlib::Vector3& rootPos, const dxlib::Vector3& rootDir);
    // Moves node i by followWeights[i] × the root's displacement; velocities are kept.
    void Follow(const dxlib::Vector3& rootPos, const dxlib::Vector3& rootDir);
    // Moves the whole chain rigidly from the old root frame into the new one.
    void Carry(const dxlib::Vector3& rootPos, const dxlib::Vector3& rootDir);
    // Advances by frameTime in ceil(frameTime / timeStep) sub-steps, each a Runge-Kutta step of
    // length timeStep and the segments' limits. The matrices wait for Pose.
    void Step();
    // Step of each chain in `chains` (no chain twice), up to four side by side: the same nodes as
    // stepping them one after another.
    static void StepTogether(ChainPhysics* const* chains, std::size_t count);
    // Rebuilds the matrices of nodes 0 to n-2 from the nodes as the last Step left them, once after
    // each Step: only drawing reads them, so whoever reads them calls this first.
    void Pose();

    // What a Step reads and writes (the root direction, then each node's mass, position, velocity
    // and force) appended to `out` as floats; TakeState puts such a state back (the matrices follow
    // at the next Pose) and returns what follows it in `in`.
    void AppendState(std::vector<float>& out) const;
    const float* TakeState(const float* in);

    // True when the chain can be simulated: at least two nodes, a positive time step and every list
    // as long as the node count needs. Every operation above leaves an unusable chain untouched.
    bool IsUsable() const;

    std::int32_t nodeCount = 0;
    float nodeMass = 0.0f;
    float springConstant = 0.0f;
    float damping = 0.0f;
    float gravity = 0.0f;  // along -y
    float timeStep = 0.0f;
    float frameTime = 0.0f;
    std::vector<float> restLengths;    // n entries: [i] between node i and i+1
    std::vector<float> maxAngles;      // n-1 entries, degrees
    std::vector<float> bendStiffness;  // n-1 entries: [i-1] weighs node i's straightening force
    std::vector<float> followWeights;  // n entries
    std::vector<ChainNode> nodes;
    dxlib::Vector3 rootDirection{0.0f, 0.0f, 1.0f};  // not necessarily of unit length

private:
    // Up to four chains of one node count and sub-step count during a step: two or more one a lane,
    // a lone one along the lanes (ChainPhysics.cpp).
    static constexpr int kLaneWidth = 4;
    template <bool kAlongNodes>
    struct Lanes;
    template <bool kAlongNodes>
    static void StepLanesIn(ChainPhysics* const* chains, int count, int subSteps);
    // Readies a step: the root direction normalised, the cosines. The sub-steps a step takes, or -1
    // when the chain does not step.
    int PrepareStep();
    static void StepLanes(ChainPhysics* const* chains, int count, int subSteps);
    void BuildMatrices();

    dxlib::Vector3 rootUnit{0.0f, 0.0f, 1.0f};  // during Step: the root direction normalised
    // The cosines of maxAngles and the angles they were made of, made again when those change.
    std::vector<float> cosines;
    std::vector<float> cosineAngles;
    bool posePending = false;  // a Step came after the matrices were built
};

// Spherical interpolation of two directions; t = 0 gives a and t = 1 gives b unchanged, anything
// else a unit vector.
dxlib::Vector3 Vec3Slerp(const dxlib::Vector3& a, const dxlib::Vector3& b, float t);

}  // namespace game
