#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/AnimationController.h"
#include "graphics/AnimationSet.h"
#include "graphics/tests/AnimationTestSupport.h"

namespace {

using namespace animation_test;

constexpr double kTicks = 4800.0;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(x, v.x);
    EXPECT_FLOAT_EQ(y, v.y);
    EXPECT_FLOAT_EQ(z, v.z);
}

void ExpectQuat(const D3DXQUATERNION& q, float x, float y, float z, float w) {
    EXPECT_NEAR(x, q.x, 1e-6);
    EXPECT_NEAR(y, q.y, 1e-6);
    EXPECT_NEAR(z, q.z, 1e-6);
    EXPECT_NEAR(w, q.w, 1e-6);
}

bool SameBits(const Sample& a, const Sample& b) {
    return std::memcmp(&a, &b, sizeof(Sample)) == 0;
}

// Translation (0,0,0) at 0, (2,4,8) at 160, (6,0,-8) at 480; scale (1,1,1) at 0 and (3,1,1) at 240;
// rotation from none to 90 degrees about y over 0..480. Period 0.1 s.
std::shared_ptr<d3dx::KeyframedAnimationSet> Walk() {
    return MakeSet("walk", kTicks,
                   {{"hip",
                     {{V(0, 1, 1, 1), V(240, 3, 1, 1)},
                      {YawKey(0, 0), YawKey(480, 90)},
                      {V(0, 0, 0, 0), V(160, 2, 4, 8), V(480, 6, 0, -8)}}}});
}

TEST(KeyframedAnimationSet, BuildTrack_PeriodNamesAndTables) {
    const auto set = Walk();
    EXPECT_DOUBLE_EQ(0.1, set->GetPeriod());
    EXPECT_STREQ("walk", set->GetName());
    EXPECT_EQ(1u, set->GetNumAnimations());
    const char* name = nullptr;
    EXPECT_EQ(0, set->GetAnimationNameByIndex(0, &name));
    EXPECT_STREQ("hip", name);
    EXPECT_EQ(-1, set->GetTrackTarget(0));
    const auto& track = set->GetAnimation(0);
    EXPECT_EQ(160u, track.translationStep);          // smallest gap of 160 and 320
    ASSERT_EQ(4u, track.translationBuckets.size());  // ceil(480 / 160) + 1
    EXPECT_EQ(240u, track.scaleStep);
    EXPECT_EQ(480u, track.rotationStep);
}

TEST(KeyframedAnimationSet, GetSRT_AtKeysBetweenKeysAndPastTheEnd) {
    const auto set = Walk();
    struct Case {
        double ticks;
        D3DXVECTOR3 scale, translation;
        double yawDegrees;
    };
    const Case cases[] = {
        {0, {1, 1, 1}, {0, 0, 0}, 0},
        {80, {5.0f / 3.0f, 1, 1}, {1, 2, 4}, 15},   // halfway to the second translation key
        {160, {7.0f / 3.0f, 1, 1}, {2, 4, 8}, 30},  // on a key
        {240, {3, 1, 1}, {3, 3, 4}, 45},            // the scale channel's last key
        {320, {3, 1, 1}, {4, 2, 0}, 60},            // past the scale channel's end: its last key
        {479, {3, 1, 1}, {6 - 1.0f / 80, 1.0f / 80, -8 + 16.0f / 320}, 89.8125},
        {480, {1, 1, 1}, {0, 0, 0}, 0},  // the period wraps to the start
        {480 + 240, {3, 1, 1}, {3, 3, 4}, 45},
        {3 * 480 + 80, {5.0f / 3.0f, 1, 1}, {1, 2, 4}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        const Sample s = SampleAt(*set, c.ticks / kTicks);
        ExpectVec(s.scale, c.scale.x, c.scale.y, c.scale.z);
        EXPECT_NEAR(c.translation.x, s.translation.x, 1e-5);
        EXPECT_NEAR(c.translation.y, s.translation.y, 1e-5);
        EXPECT_NEAR(c.translation.z, s.translation.z, 1e-5);
        const double half = c.yawDegrees * 3.14159265358979323846 / 360.0;
        ExpectQuat(s.rotation, 0, static_cast<float>(std::sin(half)), 0, static_cast<float>(std::cos(half)));
    }
}

TEST(KeyframedAnimationSet, GetSRT_ExactHalfwayAndExactKeys) {
    const auto set = MakeSet(
        "s", kTicks, {{"a", {{}, {YawKey(0, 0), YawKey(160, 60)}, {V(0, 1, -2, 3), V(160, 2, 2, 2)}}}});
    const Sample half = SampleAt(*set, 80 / kTicks);
    ExpectVec(half.translation, 1.5f, 0.0f, 2.5f);
    const double h = 15.0 * 3.14159265358979323846 / 180.0;  // the slerp midpoint: 30 degrees
    ExpectQuat(half.rotation, 0, static_cast<float>(std::sin(h)), 0, static_cast<float>(std::cos(h)));
    // f = 1 and f = 0 give the keys' values bit for bit.
    const Sample end = SampleAt(*set, 160 / kTicks - 1e-12);
    const d3dx::KeyQuaternion last = YawKey(160, 60);
    EXPECT_EQ(0, std::memcmp(&last.value, &end.rotation, sizeof(last.value)));
    ExpectVec(end.translation, 2, 2, 2);
}

TEST(KeyframedAnimationSet, GetSRT_LoopsOverAPeriodOfOneSecond) {
    const auto set =
        MakeSet("s", kTicks, {{"a", {{}, {}, {V(0, 0, 0, 0), V(1200, 1, 0, 0), V(4800, 9, 0, 0)}}}});
    EXPECT_DOUBLE_EQ(1.0, set->GetPeriod());
    EXPECT_TRUE(SameBits(SampleAt(*set, 0.0), SampleAt(*set, 1.0)));
    EXPECT_TRUE(SameBits(SampleAt(*set, 0.5), SampleAt(*set, 2.5)));
    EXPECT_TRUE(SameBits(SampleAt(*set, 0.0), SampleAt(*set, -3.0)));  // negative times start at 0
}

TEST(KeyframedAnimationSet, ConstantAndKeylessChannels) {
    // Equal values, a single key, and no key at all.
    const auto set = MakeSet(
        "s", kTicks, {{"a", {{V(0, 2, 2, 2), V(100, 2, 2, 2), V(900, 2, 2, 2)}, {Q(4800, 0, 1, 0, 0)}, {}}}});
    const auto& track = set->GetAnimation(0);
    EXPECT_EQ(0u, track.scaleStep);
    EXPECT_TRUE(track.scaleBuckets.empty());
    EXPECT_EQ(0u, track.rotationStep);
    EXPECT_DOUBLE_EQ(1.0, set->GetPeriod());
    for (double t : {0.0, 0.01, 0.5, 0.99, 7.0}) {
        const Sample s = SampleAt(*set, t);
        ExpectVec(s.scale, 2, 2, 2);
        ExpectQuat(s.rotation, 0, 1, 0, 0);
        ExpectVec(s.translation, 0, 0, 0);  // a channel without keys is neutral
    }
    const auto bare = MakeSet("bare", kTicks, {{"b", {}}});
    EXPECT_EQ(0.0, bare->GetPeriod());
    const Sample s = SampleAt(*bare, 0.3);
    ExpectVec(s.scale, 1, 1, 1);
    ExpectQuat(s.rotation, 0, 0, 0, 1);
}

// The cases the key data can bring that would otherwise hang, divide by zero or read outside
// the keys (the sanitizer build reports the reads).
TEST(KeyframedAnimationSet, GetSRT_OddKeyTimesAreSampledSafely) {
    struct Case {
        const char* what;
        std::vector<d3dx::KeyVector3> keys;
        double ticks;
        float expected;
    };
    const Case cases[] = {
        {"first key after bucket 0", {V(160, 5, 0, 0), V(320, 7, 0, 0)}, 80, 5},
        {"equal truncated times",
         {V(0, 0, 0, 0), V(100.25f, 1, 0, 0), V(100.75f, 2, 0, 0), V(200, 3, 0, 0)},
         100.5,
         1.5f},
        {"all times below one tick", {V(0.25f, 0, 0, 0), V(0.75f, 1, 0, 0)}, 0.5, 0.5f},
        {"widely spread times", {V(0, 0, 0, 0), V(1, 1, 0, 0), V(4.0e9f, 2, 0, 0)}, 0.5, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto set = MakeSet("s", kTicks, {{"a", {{}, {}, c.keys}}});
        EXPECT_LE(set->GetAnimation(0).translationBuckets.size(), 256u);
        EXPECT_FLOAT_EQ(c.expected, SampleAt(*set, c.ticks / kTicks).translation.x);
    }
    // Keys out of time order have no right answer; sampling them stays inside the keys.
    const auto shuffled =
        MakeSet("s", kTicks, {{"a", {{}, {}, {V(0, 0, 0, 0), V(320, 1, 0, 0), V(160, 2, 0, 0)}}}});
    for (double ticks = 0; ticks < 320; ticks += 7.5) {
        const float x = SampleAt(*shuffled, ticks / kTicks).translation.x;
        EXPECT_TRUE(x >= 0.0f && x <= 2.0f) << ticks;
    }
}

TEST(KeyframedAnimationSet, GetSRT_PeriodZeroAndUnusualTimesEnd) {
    // Two keys at time 0: period 0, which the looping subtraction would never leave.
    const auto still = MakeSet("s", kTicks, {{"a", {{}, {}, {V(0, 4, 0, 0), V(0, 5, 0, 0)}}}});
    EXPECT_EQ(0.0, still->GetPeriod());
    EXPECT_FLOAT_EQ(4.0f, SampleAt(*still, 0.5).translation.x);

    const auto set = Walk();
    const Sample start = SampleAt(*set, 0.0);
    for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(SameBits(start, SampleAt(*set, t))) << t;
    }
    // A time of many periods ends at once and lands inside the period.
    const Sample far = SampleAt(*set, 1.0e12 + 0.05);
    EXPECT_TRUE(std::isfinite(far.translation.x));
    EXPECT_GE(far.translation.x, 0.0f);
    EXPECT_LE(far.translation.x, 6.0f);
}

// The whole set in one call: every animation as GetSRT samples it, bit for bit, with its output,
// at times inside, past and before the period and at times that are no number.
TEST(KeyframedAnimationSet, GetAllSRT_SamplesEveryAnimationAsGetSRTDoes) {
    const auto set = Walk();
    AddTrack(*set, "arm", {{}, {YawKey(0, 10), YawKey(80, -30), YawKey(400, 45)}, {V(0, 1, 2, 3)}});
    AddTrack(*set, "tail", {{V(100, 2, 2, 2)}, {}, {}});
    std::shared_ptr<d3dx::AnimationController> controller;
    d3dx::AnimationController::Create(1, &controller);
    D3DXMATRIX arm, hip;
    controller->RegisterOutput("arm", &arm);
    controller->RegisterOutput("hip", &hip);
    controller->AddAnimationSet(set);
    std::vector<d3dx::AnimationSample> all(set->GetNumAnimations());
    for (double t : {0.0, 0.01, 0.0333, 0.05, 0.0999, 0.1, 0.25, -1.0, 1.0e12 + 0.05,
                     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        set->GetAllSRT(t, all.data());
        for (std::uint32_t a = 0; a < all.size(); ++a) {
            const Sample one = SampleAt(*set, t, a);
            const Sample fromAll{all[a].scale, all[a].rotation, all[a].translation};
            EXPECT_TRUE(SameBits(one, fromAll)) << t << " animation " << a;
            EXPECT_EQ(set->GetTrackTarget(a), all[a].target) << a;
        }
    }
    EXPECT_EQ((std::vector<std::int32_t>{1, 0, -1}),
              (std::vector<std::int32_t>{all[0].target, all[1].target, all[2].target}));
}

TEST(KeyframedAnimationSet, TruncateToUnsigned_PinsTheEnds) {
    const struct {
        double in;
        std::uint32_t out;
    } cases[] = {{0.0, 0},
                 {0.99, 0},
                 {1.0, 1},
                 {4799.9, 4799},
                 {-5.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {1e20, 0xFFFFFFFFu},
                 {4294967294.5, 4294967294u}};
    for (const auto& c : cases) EXPECT_EQ(c.out, d3dx::TruncateToUnsigned(c.in)) << c.in;
}

}  // namespace
