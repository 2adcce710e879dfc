/*
 * Tests d3dx::AnimationController with two still poses and a sentinel matrix. The TwoTracks
 * fixture puts pose A on track 0 and pose B on track 1. It registers two outputs, and the sets
 * drive only one of them. Written matrices are compared either with a closed-form scaled yaw or,
 * byte for byte, with the sentinel, which proves nothing was written. Each test builds its own
 * controller and calls AdvanceTime to make it sample and write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/AnimationController.h"
#include "graphics/Math.h"
#include "graphics/tests/AnimationTestSupport.h"

namespace {

using namespace animation_test;

constexpr double kPi = 3.14159265358979323846;

// Its entries are distinct, so any write to an output changes its bytes; outputs start as this
// matrix and are checked with SameBits.
const D3DXMATRIX kSentinel(9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6);

bool SameBits(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Each element must be within 1e-6, and a failure is tagged with its row and column.
void ExpectNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(expected.m[i][j], actual.m[i][j], 1e-6) << i << "," << j;
}

// Still poses: A is the rest pose, B is scale 2, 90 degrees about y, moved by (4, 0, 0).
std::shared_ptr<d3dx::KeyframedAnimationSet> PoseA() {
    // Every channel has one key at time 0, so the pose is the same at any position.
    return MakeSet("A", 4800, {{"bone", {{V(0, 1, 1, 1)}, {YawKey(0, 0)}, {V(0, 0, 0, 0)}}}});
}
std::shared_ptr<d3dx::KeyframedAnimationSet> PoseB() {
    return MakeSet("B", 4800, {{"bone", {{V(0, 2, 2, 2)}, {YawKey(0, 90)}, {V(0, 4, 0, 0)}}}});
}

// The controller keeps the addresses of bone and other, so a TwoTracks must stay where it was
// constructed.
struct TwoTracks {
    std::shared_ptr<d3dx::AnimationController> controller;
    D3DXMATRIX bone = kSentinel;
    D3DXMATRIX other = kSentinel;

    TwoTracks(float w0, float w1, bool enable1 = true) {
        d3dx::AnimationController::Create(2, &controller);
        controller->RegisterOutput("bone", &bone);
        controller->RegisterOutput("other", &other);
        const auto a = PoseA(), b = PoseB();
        controller->AddAnimationSet(a);
        controller->AddAnimationSet(b);
        controller->SetTrackAnimationSet(0, a);
        controller->SetTrackAnimationSet(1, b);
        controller->SetTrackWeight(0, w0);
        controller->SetTrackWeight(1, w1);
        controller->SetTrackEnable(0, true);
        controller->SetTrackEnable(1, enable1);
    }
};

// diag(s) × rotation about y by `degrees` (row vectors), moved by (tx, 0, 0).
D3DXMATRIX ScaledYaw(float s, double degrees, float tx) {
    // For example, s = 2 and −90 degrees give c = 0 and n = −1, so row 0 is (0, 0, 2, 0) and row 2
    // is (−2, 0, 0, 0).
    const float c = static_cast<float>(std::cos(degrees * kPi / 180.0));
    const float n = static_cast<float>(std::sin(degrees * kPi / 180.0));
    return D3DXMATRIX(s * c, 0, -s * n, 0, 0, s, 0, 0, s * n, 0, s * c, 0, tx, 0, 0, 1);
}

TEST(AnimationController, Create_TracksStartDisabled) {
    std::shared_ptr<d3dx::AnimationController> controller;
    EXPECT_EQ(0, d3dx::AnimationController::Create(3, &controller));
    ASSERT_TRUE(controller);
    EXPECT_EQ(3u, controller->GetMaxNumTracks());
    for (std::uint32_t t = 0; t < 3; ++t) {
        EXPECT_FALSE(controller->GetTrackDesc(t).enable);
        EXPECT_EQ(0.0f, controller->GetTrackDesc(t).weight);
        EXPECT_FALSE(controller->GetTrackAnimationSet(t));
    }
    EXPECT_EQ(0u, controller->GetNumAnimationSets());
    EXPECT_EQ(0u, controller->GetNumOutputs());
}

TEST(AnimationController, AdvanceTime_BlendsTracksByWeight) {
    // The rotation written is the sampled one with w negated: the .x key's turn comes out reversed,
    // so B's 90 degrees about y appear as -90 in the matrix.
    const struct {
        float w0, w1;
        bool enable1;
        float scale;
        double degrees;
        float tx;
    } cases[] = {
        {1.0f, 0.0f, false, 1.0f, 0.0, 0.0f},      // A alone
        {0.0f, 1.0f, true, 2.0f, -90.0, 4.0f},     // the first track's weight does not count
        {0.25f, 0.75f, true, 1.75f, -67.5, 3.0f},  // from A towards B at 0.75
        {0.5f, 0.5f, true, 1.5f, -45.0, 2.0f},
        {0.7f, 0.0f, true, 1.0f, 0.0, 0.0f},  // a second track of weight 0 changes nothing
    };
    // The cases show that track 1's weight alone sets the blend from A to B, whatever w0 is. For
    // example, w1 = 0.75 gives scale 1 + 0.75 × 1 = 1.75, angle 0.75 × −90 = −67.5 and tx 0.75 × 4
    // = 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << " " << c.w1);
        TwoTracks f(c.w0, c.w1, c.enable1);
        EXPECT_EQ(0, f.controller->AdvanceTime(0.0));
        ExpectNear(ScaledYaw(c.scale, c.degrees, c.tx), f.bone);
        EXPECT_TRUE(SameBits(kSentinel, f.other));  // no track drives it
    }
    // Beyond nearness, an enabled track of weight 0 must give exactly the bits of the same setup
    // with that track disabled.
    TwoTracks alone(0.7f, 0.0f, false), zero(0.7f, 0.0f, true);
    alone.controller->AdvanceTime(0.0);
    zero.controller->AdvanceTime(0.0);
    EXPECT_TRUE(SameBits(alone.bone, zero.bone));
}

TEST(AnimationController, AdvanceTime_WritesTheRotationKeyWithWNegated) {
    std::shared_ptr<d3dx::AnimationController> controller;
    d3dx::AnimationController::Create(1, &controller);
    D3DXMATRIX m = kSentinel;
    controller->RegisterOutput("b", &m);
    const auto set =
        MakeSet("s", 4800, {{"b", {{V(0, 1, 2, 4)}, {Q(0, 0.6f, 0, 0, 0.8f)}, {V(0, 7, 8, 9)}}}});
    controller->AddAnimationSet(set);
    controller->SetTrackAnimationSet(0, set);
    controller->SetTrackEnable(0, true);
    controller->SetTrackWeight(0, 1.0f);
    // For x = 0.6 and w = ±0.8, 1 − 2x² = 0.28 and 2xw = ±0.96 fill the rotation about x.
    controller->AdvanceTime(0.0);
    // (0.6, 0, 0, -0.8): rows scaled by (1, 2, 4), translation set afterwards.
    ExpectNear(D3DXMATRIX(1, 0, 0, 0, 0, 2 * 0.28f, 2 * -0.96f, 0, 0, 4 * 0.96f, 4 * 0.28f, 0, 7, 8, 9, 1),
               m);
}

TEST(AnimationController, AdvanceTime_MovesEnabledTracksIgnoringSpeed) {
    // Track 1 starts disabled, so only track 0 advances. Because 0.125 is exact in binary, two
    // steps reach exactly 0.25, and EXPECT_EQ on doubles holds.
    TwoTracks f(0.5f, 0.5f, false);
    f.controller->SetTrackSpeed(0, 3.0f);
    f.controller->SetTrackPosition(1, 0.25);
    f.controller->AdvanceTime(0.125);
    f.controller->AdvanceTime(0.125);
    EXPECT_EQ(0.25, f.controller->GetTrackDesc(0).position);
    EXPECT_EQ(0.25, f.controller->GetTrackDesc(1).position);  // disabled: unchanged
    EXPECT_EQ(3.0f, f.controller->GetTrackDesc(0).speed);
}

TEST(AnimationController, RegisterOutput_ResolvesSetsAddedEarlierAndRepointsKnownNames) {
    std::shared_ptr<d3dx::AnimationController> controller;
    d3dx::AnimationController::Create(1, &controller);
    const auto set = MakeSet("s", 4800, {{"late", {{}, {}, {V(0, 5, 0, 0)}}}, {"never", {}}});
    controller->AddAnimationSet(set);
    // Adding the set before any output is registered leaves its target unresolved at -1.
    EXPECT_EQ(-1, set->GetTrackTarget(0));
    D3DXMATRIX first = kSentinel, second = kSentinel, early = kSentinel;
    controller->RegisterOutput("early", &early);
    // Registering late, the second output, resolves the set's track 0 to index 1 after the fact.
    controller->RegisterOutput("late", &first);
    EXPECT_EQ(1, set->GetTrackTarget(0));
    EXPECT_EQ(-1, set->GetTrackTarget(1));
    EXPECT_EQ(1, controller->FindOutput("late"));
    EXPECT_EQ(-1, controller->FindOutput("never"));
    // Re-registering a known name repoints index 1 to second instead of adding a third output, so
    // first is never written.
    controller->RegisterOutput("late", &second);
    EXPECT_EQ(2u, controller->GetNumOutputs());
    controller->SetTrackAnimationSet(0, set);
    controller->SetTrackEnable(0, true);
    controller->AdvanceTime(0.0);
    EXPECT_TRUE(SameBits(kSentinel, first));
    EXPECT_EQ(5.0f, second._41);
    EXPECT_TRUE(SameBits(kSentinel, early));
}

TEST(AnimationController, AdvanceTime_SkipsAnEnabledTrackWithoutSet) {
    // With track 0's set removed, only B on track 1 contributes, and its weight of 1 yields B's
    // full pose.
    TwoTracks f(1.0f, 1.0f);
    f.controller->SetTrackAnimationSet(0, nullptr);
    f.controller->AdvanceTime(0.0);
    ExpectNear(ScaledYaw(2.0f, -90.0, 4.0f), f.bone);
}

TEST(AnimationController, AdvanceTime_IgnoresTargetsResolvedByAnotherController) {
    const auto set = MakeSet("s", 4800, {{"c", {{}, {}, {V(0, 5, 0, 0)}}}});
    std::shared_ptr<d3dx::AnimationController> wide, narrow;
    d3dx::AnimationController::Create(1, &wide);
    d3dx::AnimationController::Create(1, &narrow);
    D3DXMATRIX a = kSentinel, b = kSentinel, c = kSentinel;
    wide->RegisterOutput("a", &a);
    wide->RegisterOutput("b", &b);
    wide->RegisterOutput("c", &c);
    wide->AddAnimationSet(set);
    // wide resolves c to its third output, index 2, and the index is kept on the shared set.
    EXPECT_EQ(2, set->GetTrackTarget(0));
    D3DXMATRIX only = kSentinel;
    narrow->RegisterOutput("only", &only);
    narrow->AddAnimationSet(set);  // the target stays 2, past narrow's single output
    narrow->SetTrackAnimationSet(0, set);
    narrow->SetTrackEnable(0, true);
    // AdvanceTime has to skip a target past narrow's output count, so only keeps the sentinel.
    narrow->AdvanceTime(0.0);
    EXPECT_TRUE(SameBits(kSentinel, only));
}

TEST(AnimationController, Clone_SharesSetsAndOutputsWithOwnTracks) {
    TwoTracks f(0.25f, 0.75f);
    std::shared_ptr<d3dx::AnimationController> copy;
    // The clone's track 1 is disabled, so the clone writes A's pose, while the original's track 1
    // stays enabled; this shows that tracks are copied, not shared.
    EXPECT_EQ(0, d3dx::AnimationController::Clone(*f.controller, &copy));
    EXPECT_EQ(f.controller->GetAnimationSet(1), copy->GetAnimationSet(1));
    copy->SetTrackEnable(1, false);
    EXPECT_TRUE(f.controller->GetTrackDesc(1).enable);
    copy->AdvanceTime(0.0);
    ExpectNear(ScaledYaw(1.0f, 0.0, 0.0f), f.bone);  // the clone writes the original's frames
}

}  // namespace
