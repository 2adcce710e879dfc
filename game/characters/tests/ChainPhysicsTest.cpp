/*
 * Tests ChainPhysics: node layout on Create, settling under gravity within the angle limits,
 * bit-identical reruns, rounding of the sub-step count, deferred Pose, the Follow and Carry moves,
 * the guard on unusable chains, Vec3Slerp and LoadParams. The last group hashes every frame of
 * swung chains against recorded values and checks that StepTogether gives each chain the same
 * bytes as stepping it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "game/characters/ChainPhysics.h"

namespace {

using dxlib::Vector3;
using game::ChainPhysics;

// Degrees; MakeChain gives every joint this limit and the settling test checks against it.
constexpr float kMaxAngle = 30.0f;

// Rest lengths and follow weights are per node, angle limits and bend stiffness per joint between
// segments (count - 1). Frame time over time step gives 4 sub-steps a frame. Create comes last so
// the nodes are built from these lists.
ChainPhysics MakeChain(int count = 5) {
    ChainPhysics chain;
    chain.nodeMass = 1.0f;
    chain.springConstant = 400.0f;
    chain.damping = 4.0f;
    chain.gravity = 9.8f;
    chain.timeStep = 1.0f / 240.0f;
    chain.frameTime = 1.0f / 60.0f;
    chain.restLengths.assign(count, 0.1f);
    chain.maxAngles.assign(count - 1, kMaxAngle);
    chain.bendStiffness.assign(count - 1, 1.0f);
    chain.followWeights.assign(count, 1.0f);
    chain.Create(count);
    return chain;
}

float Distance(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

float AngleDegrees(Vector3 a, Vector3 b) {
    const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    // Clamped because rounding can put the cosine just outside [-1, 1], where acos gives NaN;
    // 57.29578 converts radians to degrees.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * 57.29578f;
}

// Needs i + 1 < nodeCount.
Vector3 Segment(const ChainPhysics& chain, int i) {
    const Vector3& a = chain.nodes[i].position;
    const Vector3& b = chain.nodes[i + 1].position;
    return Vector3(b.x - a.x, b.y - a.y, b.z - a.z);
}

TEST(ChainPhysics, Create_LaysNodesAlongZ) {
    ChainPhysics chain = MakeChain(4);
    chain.restLengths = {0.5f, 0.25f, 1.0f, 7.0f};
    // Node z is the sum of the rest lengths before it: 0, 0.5, 0.5 + 0.25 = 0.75, 0.75 + 1.0 =
    // 1.75; the fourth length (7.0) is never used with four nodes.
    chain.Create(4);
    ASSERT_EQ(4u, chain.nodes.size());
    const float z[] = {0.0f, 0.5f, 0.75f, 1.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1.0f, chain.nodes[i].mass);
        EXPECT_EQ(0.0f, chain.nodes[i].position.x);
        EXPECT_EQ(z[i], chain.nodes[i].position.z);
        EXPECT_EQ(1.0f, chain.nodes[i].worldMatrix._11);
    }
    EXPECT_EQ(1.0f, chain.rootDirection.z);
}

TEST(ChainPhysics, ReleasedFromHorizontal_SettlesBelowRootWithinLimits) {
    ChainPhysics chain = MakeChain();
    const Vector3 root(1.0f, 2.0f, 3.0f);
    const Vector3 along(1.0f, 0.0f, 0.0f);
    chain.Reset(root, along);
    // 600 frames is 10 seconds at frameTime 1/60, enough to settle; node 0 must stay pinned to the
    // root every frame.
    for (int i = 0; i < 600; ++i) {
        chain.Follow(root, along);
        chain.Step();
        ASSERT_EQ(root.x, chain.nodes[0].position.x) << "node 0 moved in step " << i;
        ASSERT_EQ(root.y, chain.nodes[0].position.y);
    }
    // One more frame after settling must move each node less than 1e-4.
    std::vector<game::ChainNode> before = chain.nodes;
    chain.Follow(root, along);
    chain.Step();
    for (int i = 1; i < chain.nodeCount; ++i) {
        EXPECT_LT(chain.nodes[i].position.y, root.y) << "node " << i;
        EXPECT_LT(Distance(before[i].position, chain.nodes[i].position), 1e-4f)
            << "node " << i << " still moves";
        EXPECT_LE(Distance(chain.nodes[i - 1].position, chain.nodes[i].position), 0.1f + 1e-6f);
    }
    // Every segment bends from the one before (the first from the root direction) by at most its
    // limit, and the chain does bend down to the limit under gravity.
    EXPECT_LE(AngleDegrees(along, Segment(chain, 0)), kMaxAngle + 0.01f);
    // The lower bound shows gravity pulls the first segment to within a degree of the limit, so
    // the limit is what holds it.
    EXPECT_GT(AngleDegrees(along, Segment(chain, 0)), kMaxAngle - 1.0f);
    for (int i = 1; i + 1 < chain.nodeCount; ++i)
        EXPECT_LE(AngleDegrees(Segment(chain, i - 1), Segment(chain, i)), kMaxAngle + 0.01f)
            << "segment " << i;

    // Bone matrices: z axis along each segment, translation at its node.
    chain.Pose();
    for (int i = 0; i + 1 < chain.nodeCount; ++i) {
        const dxlib::Matrix& m = chain.nodes[i].worldMatrix;
        const Vector3 z(m._31, m._32, m._33);
        // Matrix rows 3 and 4 are the z axis and the translation.
        EXPECT_LT(AngleDegrees(z, Segment(chain, i)), 0.05f) << "segment " << i;
        EXPECT_NEAR(chain.nodes[i].position.x, m._41, 1e-5) << "segment " << i;
        EXPECT_NEAR(chain.nodes[i].position.y, m._42, 1e-5) << "segment " << i;
    }
}

TEST(ChainPhysics, SameInputs_BitIdenticalNodes) {
    auto run = [] {
        ChainPhysics chain = MakeChain(6);
        chain.Reset({0.0f, 1.0f, 0.0f}, {0.0f, 0.3f, 1.0f});
        for (int i = 0; i < 120; ++i) {
            const float t = static_cast<float>(i) * 0.05f;
            const Vector3 root(std::sin(t), 1.0f, 0.5f * t);
            const Vector3 dir(std::cos(t), 0.1f, std::sin(t));
            // Frames 5, 15, 25 and so on carry instead of follow, so both moves take part in the
            // rerun.
            if (i % 10 == 5)
                chain.Carry(root, dir);
            else
                chain.Follow(root, dir);
            chain.Step();
        }
        return chain.nodes;
    };
    const std::vector<game::ChainNode> a = run();
    const std::vector<game::ChainNode> b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(&a[i], &b[i], sizeof(game::ChainNode))) << "node " << i;
        // Guards against two runs that match only because both turned to NaN.
        EXPECT_TRUE(std::isfinite(a[i].position.y));
    }
}

TEST(ChainPhysics, SubStepsRoundUp) {
    // 4.5 time steps run 5 sub-steps: the same nodes as exactly 5, unlike 4.
    auto run = [](float steps) {
        ChainPhysics chain = MakeChain();
        // frameTime / timeStep of 4.5 must match 5 exactly and differ from 4, so the count is
        // rounded up, not truncated.
        chain.frameTime = steps * chain.timeStep;
        chain.Reset({0, 0, 0}, {1, 0, 0});
        return chain.nodes[4].position;
    };
    const Vector3 four = run(4.0f), fourHalf = run(4.5f), five = run(5.0f);
    EXPECT_EQ(five.y, fourHalf.y);
    EXPECT_EQ(five.x, fourHalf.x);
    EXPECT_NE(four.y, fourHalf.y);
}

TEST(ChainPhysics, ZeroAngleLimit_ContinuesTheIncomingDirection) {
    ChainPhysics chain = MakeChain();
    // Four joints in a five-node chain.
    chain.maxAngles.assign(4, 0.0f);
    // A root direction of length 2 must still lay the nodes on the z axis; with zero limits
    // gravity never moves them off it in 30 steps.
    const Vector3 dir(0.0f, 0.0f, 2.0f);
    chain.Reset({0, 0, 0}, dir);
    for (int i = 0; i < 30; ++i) chain.Step();
    for (int i = 1; i < chain.nodeCount; ++i) {
        EXPECT_EQ(0.0f, chain.nodes[i].position.x) << i;
        EXPECT_EQ(0.0f, chain.nodes[i].position.y) << i;
    }
}

// The matrices wait for Pose: posed once after many steps they are those of posing after each, and
// they stand until the next step.
TEST(ChainPhysics, Pose_BuildsTheLastStepsMatricesOnce) {
    ChainPhysics eager = MakeChain();
    ChainPhysics lazy = MakeChain();
    for (ChainPhysics* chain : {&eager, &lazy}) chain->Reset({0, 1, 0}, {1, 0, 0});
    for (int i = 0; i < 20; ++i) {
        for (ChainPhysics* chain : {&eager, &lazy}) {
            chain->Follow({0.01f * static_cast<float>(i), 1, 0}, {1, 0, 0.1f * static_cast<float>(i)});
            chain->Step();
        }
        eager.Pose();
    }
    const dxlib::Matrix untouched = lazy.nodes[1].worldMatrix;
    // Step alone leaves the lazy chain's matrices as they were, so they differ from the eagerly
    // posed ones.
    EXPECT_NE(0, std::memcmp(&untouched, &eager.nodes[1].worldMatrix, sizeof untouched));
    lazy.Pose();
    for (int i = 0; i + 1 < lazy.nodeCount; ++i) {
        EXPECT_EQ(0, std::memcmp(&eager.nodes[i].worldMatrix, &lazy.nodes[i].worldMatrix, sizeof untouched))
            << i;
        EXPECT_EQ(0, std::memcmp(&eager.nodes[i].localMatrix, &lazy.nodes[i].localMatrix, sizeof untouched))
            << i;
    }
    // A second Pose with no Step in between keeps this edit, so Pose does nothing until the next
    // step.
    lazy.nodes[0].worldMatrix._41 = 42.0f;
    lazy.Pose();
    EXPECT_EQ(42.0f, lazy.nodes[0].worldMatrix._41);
}

TEST(ChainPhysics, HangingStraightDown_LooksAlongZUp) {
    ChainPhysics chain = MakeChain(3);
    // With the chain straight down, the default up vector would be parallel to it, so (0, 0, 1) is
    // used as up.
    chain.Reset({0, 5, 0}, {0, -1, 0});
    chain.Pose();
    const dxlib::Matrix& m = chain.nodes[0].worldMatrix;
    // z axis down; with the up vector (0, 0, 1) the y axis is +z.
    EXPECT_NEAR(-1.0f, m._32, 1e-6);
    EXPECT_NEAR(1.0f, m._23, 1e-6);
    EXPECT_EQ(5.0f, m._42);
}

TEST(ChainPhysics, Follow_WeightsShareTheRootsDisplacement) {
    ChainPhysics chain = MakeChain(3);
    // Root moved by (1, 2, 3): node 1 (weight 1) moves by the same x and z, node 2 (weight 0)
    // stays.
    chain.followWeights = {1.0f, 1.0f, 0.0f};
    chain.Reset({0, 0, 0}, {0, 0, 1});
    const std::vector<game::ChainNode> before = chain.nodes;
    chain.Follow({1, 2, 3}, {1, 0, 0});
    EXPECT_EQ(before[1].position.x + 1.0f, chain.nodes[1].position.x);
    EXPECT_EQ(before[1].position.z + 3.0f, chain.nodes[1].position.z);
    EXPECT_EQ(before[2].position.x, chain.nodes[2].position.x);
    EXPECT_EQ(1.0f, chain.rootDirection.x);
}

TEST(ChainPhysics, Carry_MovesTheChainRigidly) {
    ChainPhysics chain = MakeChain(3);
    chain.Reset({0, 0, 0}, {0, 0, 1});
    // Turn from +z to +x about the vertical and move the root.
    chain.Carry({5, 1, 0}, {1, 0, 0});
    EXPECT_NEAR(5.0f, chain.nodes[0].position.x, 1e-6);
    EXPECT_NEAR(1.0f, chain.nodes[0].position.y, 1e-6);
    EXPECT_NEAR(5.1f, chain.nodes[1].position.x, 1e-5);
    EXPECT_NEAR(0.0f, chain.nodes[1].position.z, 1e-5);
}

TEST(ChainPhysics, UnusableChains_AreLeftAlone) {
    struct Case {
        const char* what;
        void (*spoil)(ChainPhysics&);
    };
    // Each case spoils one input of a five-node chain: node count below 2, a time step not above
    // zero, or a list shorter than the count needs (rest lengths 5, angles and bends 4, follow
    // weights 5).
    const Case cases[] = {
        {"one node", [](ChainPhysics& c) { c.Create(1); }},
        {"no nodes", [](ChainPhysics& c) { c.Create(0); }},
        {"negative count", [](ChainPhysics& c) { c.Create(-3); }},
        {"zero time step", [](ChainPhysics& c) { c.timeStep = 0.0f; }},
        {"negative time step", [](ChainPhysics& c) { c.timeStep = -1.0f; }},
        {"short rest lengths", [](ChainPhysics& c) { c.restLengths.resize(2); }},
        {"count beyond the rest lengths", [](ChainPhysics& c) { c.Create(9); }},
        {"short angle list", [](ChainPhysics& c) { c.maxAngles.resize(3); }},
        {"short bend list", [](ChainPhysics& c) { c.bendStiffness.clear(); }},
        {"short follow list", [](ChainPhysics& c) { c.followWeights.resize(4); }},
    };
    for (const Case& c : cases) {
        ChainPhysics chain = MakeChain();
        c.spoil(chain);
        EXPECT_FALSE(chain.IsUsable()) << c.what;
        const std::vector<game::ChainNode> before = chain.nodes;
        chain.Reset({1, 1, 1}, {1, 0, 0});
        chain.Follow({2, 2, 2}, {1, 0, 0});
        chain.Carry({3, 3, 3}, {0, 1, 0});
        chain.Step();
        ASSERT_EQ(before.size(), chain.nodes.size()) << c.what;
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(0, std::memcmp(&before[i], &chain.nodes[i], sizeof(game::ChainNode))) << c.what;
    }
}

TEST(ChainPhysics, Slerp) {
    const Vector3 a(2, 0, 0), b(0, 3, 0);
    EXPECT_EQ(2.0f, game::Vec3Slerp(a, b, 0.0f).x);  // t = 0 and 1 give the inputs unnormalised
    EXPECT_EQ(3.0f, game::Vec3Slerp(a, b, 1.0f).y);
    // Between directions of lengths 2 and 3 the midpoint is of unit length: (0.7071, 0.7071, 0).
    const Vector3 half = game::Vec3Slerp(a, b, 0.5f);
    EXPECT_NEAR(0.70710677f, half.x, 1e-6);
    EXPECT_NEAR(0.70710677f, half.y, 1e-6);
    // Equal inputs put the acos argument at 1 after rounding; the result must be the unit
    // direction, not NaN.
    const Vector3 same = game::Vec3Slerp(a, a, 0.5f);  // acos input at 1 after rounding
    EXPECT_NEAR(1.0f, same.x, 1e-6);
}

}  // namespace

namespace {

TEST(ChainPhysics, LoadParams_ReadsTheKeysAndTruncatesTheCount) {
    // The keys are read by their names as written here.
    const std::string script =
        "node_mass_kcypogu 2\nspring_kcldirc 100\ndamping_powyopa 1\nchain_gravity_flvysvc 9.5\n"
        "time_step_gnmhleh 0.01\nframe_time_ssziiwy 0.02\nrest_length_kolvmaq 0.5, 0.25, 0.125\n"
        "max_angle_kxkaxtb 20, 25\nbend_vwjumji 1, 2\nfollow_swujmena 1, 0.5, 0\nnode_count_lmawgfi 3.9\n";
    std::string error;
    std::unique_ptr<gmlib::CParam> param(
        gmlib::CParam::LoadFile(script.data(), static_cast<unsigned>(script.size()), &error));
    ASSERT_TRUE(param) << error;
    game::ChainPhysics chain;
    chain.LoadParams(*param);
    // Node count 3.9 truncates to 3.
    EXPECT_EQ(3, chain.nodeCount);
    EXPECT_EQ(2.0f, chain.nodeMass);
    EXPECT_EQ(100.0f, chain.springConstant);
    EXPECT_EQ(9.5f, chain.gravity);
    EXPECT_EQ(0.02f, chain.frameTime);
    EXPECT_EQ(25.0f, chain.maxAngles[1]);
    EXPECT_EQ(2.0f, chain.bendStiffness[1]);
    EXPECT_EQ(0.5f, chain.followWeights[1]);
    ASSERT_EQ(3u, chain.nodes.size());
    // Node 2 lies at 0.5 + 0.25 = 0.75 and every node takes the script's mass 2.
    EXPECT_EQ(0.75f, chain.nodes[2].position.z);
    EXPECT_EQ(2.0f, chain.nodes[2].mass);
    EXPECT_TRUE(chain.IsUsable());

    // A script without the keys gives a chain that is skipped.
    const std::string none = "life 1\n";
    std::unique_ptr<gmlib::CParam> empty(
        gmlib::CParam::LoadFile(none.data(), static_cast<unsigned>(none.size()), &error));
    ASSERT_TRUE(empty);
    game::ChainPhysics unused;
    unused.LoadParams(*empty);
    EXPECT_FALSE(unused.IsUsable());
}

}  // namespace

namespace {

// FNV-1a over the bits of every node's mass, position, velocity and force.
std::uint64_t HashNodes(const ChainPhysics& chain, std::uint64_t hash) {
    // The floats are copied to bytes, so their exact bit patterns are hashed; the hash runs on
    // from the value passed in, across frames.
    for (const game::ChainNode& node : chain.nodes) {
        const float values[] = {node.mass,       node.position.x, node.position.y, node.position.z,
                                node.velocity.x, node.velocity.y, node.velocity.z, node.force.x,
                                node.force.y,    node.force.z};
        unsigned char bytes[sizeof values];
        std::memcpy(bytes, values, sizeof values);
        // FNV-1a step: xor in the byte, then multiply by the 64-bit FNV prime.
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

// Chains of every length around the widths the steps work in, stretched, bent to their limits, with
// segments of no length and nodes of their own masses.
struct ChainCase {
    int count;
    float subSteps;  // frameTime / timeStep
    float maxAngle;
    float restLength;  // every segment's; the second is 0 when negative
    bool ownMasses;
    std::uint64_t hash;  // of every frame's nodes when swung with phase 0
};
// Recorded hashes; any change to the step arithmetic, even in the last bit of one float in one
// frame, changes them. Case 7 has 3.5 sub-steps, case 9 zero angle limits and case 7 a zero-length
// second segment.
const ChainCase kChainCases[] = {
    {2, 4.0f, 30.0f, 0.1f, false, 10599604858251477489ull},
    {3, 2.0f, 12.0f, 0.2f, false, 6477118021283222115ull},
    {4, 4.0f, 30.0f, 0.15f, true, 17797580563884559769ull},
    {5, 1.0f, 5.0f, 0.1f, false, 14166162982676506864ull},
    {6, 2.0f, 30.0f, 0.12f, false, 914828538777571512ull},
    {6, 4.0f, 12.0f, 0.2f, true, 2041769874781234436ull},
    {7, 3.5f, 60.0f, -0.1f, false, 16667877398412792861ull},
    {9, 4.0f, 20.0f, 0.1f, true, 647468379031932060ull},
    {10, 2.0f, 0.0f, 0.3f, false, 16792702045530326399ull},
};

ChainPhysics MakeCaseChain(const ChainCase& c) {
    ChainPhysics chain = MakeChain(c.count);
    // MakeChain already created the nodes; the lists are replaced and Create called again so the
    // nodes match them.
    chain.restLengths.assign(c.count, std::fabs(c.restLength));
    if (c.restLength < 0.0f) chain.restLengths[1] = 0.0f;
    chain.maxAngles.assign(c.count - 1, c.maxAngle);
    // Stiffness falls by 0.1 per joint: 1.2, 1.1 and so on, down to 0.4 at joint 8 of the ten-node
    // chain.
    for (int i = 0; i + 1 < c.count; ++i) chain.bendStiffness[i] = 1.2f - 0.1f * static_cast<float>(i);
    chain.frameTime = c.subSteps * chain.timeStep;
    chain.Create(c.count);
    chain.Reset({0.0f, 1.5f, 0.0f}, {0.2f, -0.4f, 1.0f});
    if (c.ownMasses)
        for (int i = 0; i < c.count; ++i) chain.nodes[i].mass = 0.5f + 0.25f * static_cast<float>(i);
    return chain;
}

// The root of frame `frame` swinging the chain, carried every 50 frames, before its step.
void Swing(ChainPhysics& chain, int frame, float phase) {
    const float t = static_cast<float>(frame) * 0.07f + phase;
    const Vector3 root(1.5f * std::sin(t), 1.5f + 0.3f * std::sin(3.0f * t), std::cos(0.5f * t));
    const Vector3 dir(std::cos(t), -0.5f + std::sin(2.0f * t), std::sin(t));
    // Carries on frames 25, 75, 125 and so on, follows on the rest; the phase shifts the whole
    // swing so chains of one case differ.
    if (frame % 50 == 25)
        chain.Carry(root, dir);
    else
        chain.Follow(root, dir);
}

constexpr int kSwingFrames = 300;

// Every frame's nodes as recorded, each chain stepped alone.
TEST(ChainPhysics, StepsAsRecorded) {
    for (const ChainCase& c : kChainCases) {
        ChainPhysics chain = MakeCaseChain(c);
        // The FNV-1a offset basis; each frame's nodes are folded into the hash, so a difference in
        // any frame shows in the end.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (int frame = 0; frame < kSwingFrames; ++frame) {
            Swing(chain, frame, 0.0f);
            chain.Step();
            hash = HashNodes(chain, hash);
        }
        for (const game::ChainNode& node : chain.nodes)
            ASSERT_TRUE(std::isfinite(node.position.y)) << c.count;
        EXPECT_EQ(c.hash, hash) << c.count << " nodes, " << c.subSteps << " sub-steps";
    }
}

// Five to seven chains of each case, swung apart, all stepped together each frame (side by side
// where node and sub-step counts agree: a group of four fills, and one of one, two or three lanes
// follows): every frame the nodes of each stepped alone.
TEST(ChainPhysics, StepTogether_SameNodesAsEachAlone) {
    std::vector<ChainPhysics> together, alone;
    std::vector<float> phases;
    // Cases 0 to 8 get 5, 6, 7, 5, 6, 7, 5, 6, 7 chains, with phases 0, 0.9, 1.8 and so on.
    for (std::size_t kind = 0; kind < std::size(kChainCases); ++kind)
        for (std::size_t k = 0; k < 5 + kind % 3; ++k) {
            together.push_back(MakeCaseChain(kChainCases[kind]));
            alone.push_back(MakeCaseChain(kChainCases[kind]));
            phases.push_back(0.9f * static_cast<float>(k));
        }
    // Pointers are taken only after together is fully filled, so no reallocation can move the
    // chains under them.
    std::vector<ChainPhysics*> all;
    for (ChainPhysics& chain : together) all.push_back(&chain);
    for (int frame = 0; frame < kSwingFrames; ++frame) {
        for (std::size_t i = 0; i < together.size(); ++i) {
            const float phase = phases[i];
            Swing(together[i], frame, phase);
            Swing(alone[i], frame, phase);
            alone[i].Step();
        }
        // Every frame, after all swings, the one call steps every chain of every case.
        ChainPhysics::StepTogether(all.data(), all.size());
        for (std::size_t i = 0; i < together.size(); ++i)
            for (int n = 0; n < together[i].nodeCount; ++n)
                ASSERT_EQ(0, std::memcmp(&together[i].nodes[n], &alone[i].nodes[n], sizeof(game::ChainNode)))
                    << "chain " << i << " node " << n << " frame " << frame;
    }
    // The swings differ, so the lanes did not all hold the same chain.
    EXPECT_NE(together[0].nodes[1].position.x, together[1].nodes[1].position.x);
}

}  // namespace
