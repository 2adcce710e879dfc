/*
 * Tests AnimationManager, which binds to an animation controller, makes a frame-length clip from
 * each set, and plays, cross-fades and loops those clips on the controller's tracks. Figure builds
 * a one-frame controller with four hand-made sets and binds the manager to it. The tests drive
 * SetAnimation, Update, Advance, Pose, SetTrackLength, SetTimeCurve and CopyFrom. They check the
 * manager's time, fade counter and weights, the controller's track descriptions, and the frame's
 * translation x, which equals the frame number while "slide" plays alone. Exact sequences of
 * weights and times are pinned, so any change to the fade arithmetic or time wrapping shows up
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/AnimationManager.h"
#include "graphics/tests/AnimationTestSupport.h"

namespace {

using namespace animation_test;
using dxlib::Vector2;

// Compares raw bytes, so results must be bit-identical, not merely equal as floats.
bool SameBits(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// One frame, "bone", and a controller with `tracks` tracks and four sets:
//   0 "still": x = 100;  1 "slide": x runs 0 -> 60 over one second (x = the frame number);
//   2 "long": period 1.999 s;  3 "pose": a single key at time 0 (period 0).
struct Figure {
    std::vector<d3dx::FRAME> frames;
    std::shared_ptr<d3dx::AnimationController> controller;
    dxlib::AnimationManager manager;

    // Bind is called last, after all four sets exist; the test below expects four clips from it.
    explicit Figure(std::uint32_t tracks = 2) : frames(1) {
        frames[0].name = "bone";
        frames[0].index = 0;
        d3dx::AnimationController::Create(tracks, &controller);
        controller->RegisterOutput("bone", &frames[0].transform);
        controller->AddAnimationSet(MakeSet("still", 4800, {{"bone", {{}, {}, {V(0, 100, 0, 0)}}}}));
        controller->AddAnimationSet(
            MakeSet("slide", 4800, {{"bone", {{}, {}, {V(0, 0, 0, 0), V(4800, 60, 0, 0)}}}}));
        controller->AddAnimationSet(
            MakeSet("long", 4800, {{"bone", {{}, {}, {V(0, 0, 0, 0), V(9595.2f, 1, 0, 0)}}}}));
        controller->AddAnimationSet(MakeSet("pose", 4800, {{"bone", {{}, {}, {V(0, 7, 0, 0)}}}}));
        manager.Bind(controller);
    }
    // _41 is the translation x of the frame's transform.
    float X() const { return frames[0].transform._41; }
    // Weight and Enabled read the controller's track description, independently of the manager's
    // own GetWeights copy.
    float Weight(std::uint32_t track) const { return controller->GetTrackDesc(track).weight; }
    bool Enabled(std::uint32_t track) const { return controller->GetTrackDesc(track).enable != 0; }
};

TEST(AnimationManager, Bind_MakesClipsAndStartsSetZero) {
    Figure f;
    ASSERT_EQ(f.controller, f.manager.GetController());
    ASSERT_EQ(4u, f.manager.GetClips().size());
    // "still" has a single key, so its period and clip length are 0.
    EXPECT_EQ(0u, f.manager.GetClips()[0].length);
    EXPECT_EQ(60u, f.manager.GetClips()[1].length);
    EXPECT_EQ(119u, f.manager.GetClips()[2].length);  // 1.999 s: truncated, not rounded
    EXPECT_EQ(0u, f.manager.GetCurrent());
    EXPECT_EQ(0u, f.manager.GetTime());
    // Set 0 starts on track 0 at full weight, and track 1 starts disabled.
    EXPECT_EQ(std::vector<float>({1.0f, 0.0f}), f.manager.GetWeights());
    EXPECT_TRUE(f.Enabled(0));
    EXPECT_FALSE(f.Enabled(1));
    EXPECT_EQ(100.0f, f.X());

    f.manager.SetTrackLength(2, 30);
    EXPECT_EQ(30u, f.manager.GetClips()[2].length);
    // A length of 0 brings back the length derived from the set's period.
    f.manager.SetTrackLength(2, 0);
    EXPECT_EQ(119u, f.manager.GetClips()[2].length);
}

TEST(AnimationManager, SetAnimation_CrossFadesOverTheGivenFrames) {
    Figure f;
    // A fade of 4 gives a fade length of 5. The new weight is counter / 5: 0.2 after the call,
    // then 0.4, 0.6, 0.8 and 1.0. The old track holds 1 minus that until the new one reaches 1,
    // then it is disabled.
    f.manager.SetAnimation(1, 30, 4);
    // After the call and after each Update(1): the new motion's weight, the old one's.
    const struct {
        float newWeight, oldWeight;
        bool oldEnabled;
    } steps[] = {
        {0.2f, 0.8f, true}, {0.4f, 0.6f, true}, {0.6f, 0.4f, true}, {0.8f, 0.2f, true}, {1.0f, 0.8f, false}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) f.manager.Update(1);
        EXPECT_FLOAT_EQ(steps[i].newWeight, f.Weight(0));
        EXPECT_FLOAT_EQ(steps[i].newWeight, f.manager.GetWeights()[0]);
        EXPECT_EQ(steps[i].oldEnabled, f.Enabled(1));
        if (steps[i].oldEnabled) {
            EXPECT_FLOAT_EQ(steps[i].oldWeight, f.Weight(1));
            // The new motion plays on while the old one holds: blended x = w·t + (1 - w)·100.
            const float t = 30.0f + i;
            EXPECT_NEAR(steps[i].newWeight * t + (1 - steps[i].newWeight) * 100, f.X(), 1e-4);
        }
    }
    EXPECT_EQ(0u, f.manager.GetFadeLength());
    // 30 start frames plus four Updates; the fade length is back to 0.
    EXPECT_EQ(34.0f, f.X());
}

TEST(AnimationManager, SetAnimation_WithoutFadeSwitchesAtOnceAndUpdateZeroHoldsTheFade) {
    Figure f;
    f.manager.SetAnimation(1, 12, 0);
    EXPECT_EQ(1.0f, f.Weight(0));
    EXPECT_FALSE(f.Enabled(1));
    // The slide is at frame 12, so x is 12.
    EXPECT_EQ(12.0f, f.X());

    f.manager.SetAnimation(0, 0, 3);
    // A fade of 3 has length 4. Update(0) never advances the counter, so it stays at 1 and the
    // weight at 1/4.
    for (int i = 0; i < 5; ++i) f.manager.Update(0);
    EXPECT_EQ(1u, f.manager.GetFadeCounter());
    EXPECT_FLOAT_EQ(0.25f, f.Weight(0));
    f.manager.Update(25);  // one call counts once, whatever the step
    EXPECT_EQ(2u, f.manager.GetFadeCounter());
    EXPECT_FLOAT_EQ(0.5f, f.Weight(0));
}

TEST(AnimationManager, SetAnimation_OlderMotionsKeepTheirShare) {
    Figure f(3);
    // After one Update the counter is 2 of 5: set 1 has weight 0.4 and set 0 has 0.6.
    f.manager.SetAnimation(1, 0, 4);
    f.manager.Update(1);  // set 1 at 0.4, set 0 at 0.6
    // The new set takes track 0 at 1/2. The older sets move down one track each, and their weights
    // are scaled by the remaining 1/2.
    f.manager.SetAnimation(2, 0, 1);
    EXPECT_FLOAT_EQ(0.5f, f.Weight(0));
    EXPECT_FLOAT_EQ(0.4f * 0.5f, f.Weight(1));
    EXPECT_FLOAT_EQ(1.0f * 0.5f * 0.6f, f.Weight(2));
    EXPECT_EQ(f.controller->GetAnimationSet(2), f.controller->GetTrackAnimationSet(0));
    EXPECT_EQ(f.controller->GetAnimationSet(1), f.controller->GetTrackAnimationSet(1));
    EXPECT_EQ(f.controller->GetAnimationSet(0), f.controller->GetTrackAnimationSet(2));
    // The counter reaches 2 of 2, so the new set is at full weight and both older tracks are
    // disabled.
    f.manager.Update(1);
    EXPECT_FALSE(f.Enabled(1));
    EXPECT_FALSE(f.Enabled(2));
}

TEST(AnimationManager, Update_WrapsWithinTheClip) {
    Figure f;
    f.manager.SetAnimation(1, 0, 2);
    // Time 0 minus 1 wraps within the 60-frame clip to 59, and the fade counter still advances.
    f.manager.Update(-1);
    EXPECT_EQ(59u, f.manager.GetTime());
    EXPECT_EQ(2u, f.manager.GetFadeCounter());

    // Each pair is the same time modulo the clip length of 60: 90 gives 30, 119 gives 59 and 600
    // gives 0.
    const struct { std::uint32_t a, b; } same[] = {{60, 0}, {90, 30}, {119, 59}, {600, 0}};
    for (const auto& c : same) {
        f.manager.SetAnimation(1, c.a, 0);
        const D3DXMATRIX atA = f.frames[0].transform;
        f.manager.SetAnimation(1, c.b, 0);
        EXPECT_TRUE(SameBits(atA, f.frames[0].transform)) << c.a << " " << c.b;
        EXPECT_EQ(static_cast<float>(c.b % 60), f.X());
    }
}

// Advance moves time, fade and tracks on without posing; one Pose afterwards poses the frame as the
// same Updates would have, through cross-fades, negative steps and steps of 0.
TEST(AnimationManager, Advance_ThenPosePosesAsTheSameUpdates) {
    const struct Case {
        std::uint32_t set, start, fade;
        std::vector<std::int32_t> steps;
    } cases[] = {
        {1, 0, 0, {1, 1, 1}},      {1, 30, 4, {1}},   {1, 30, 4, {1, 1, 0, 1, 1, 1, 1}},
        {2, 5, 2, {-1, 25, 0, 1}}, {3, 0, 3, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        Figure updated(3), advanced(3);
        for (Figure* f : {&updated, &advanced}) {
            // Each figure first plays set 2 and advances 3 frames, so the later switch has an
            // older track to fade out of.
            f->manager.SetAnimation(2, 10, 0);
            f->manager.Update(3);
            f->manager.SetAnimation(c.set, c.start, c.fade);
        }
        // Advance alone must leave the frame exactly as posed before the steps.
        const D3DXMATRIX before = advanced.frames[0].transform;
        for (std::int32_t step : c.steps) {
            updated.manager.Update(step);
            advanced.manager.Advance(step);
        }
        EXPECT_TRUE(SameBits(before, advanced.frames[0].transform)) << "posed by Advance";
        advanced.manager.Pose();
        EXPECT_TRUE(SameBits(updated.frames[0].transform, advanced.frames[0].transform));
        EXPECT_EQ(updated.manager.GetTime(), advanced.manager.GetTime());
        EXPECT_EQ(updated.manager.GetFadeCounter(), advanced.manager.GetFadeCounter());
        EXPECT_EQ(updated.manager.GetWeights(), advanced.manager.GetWeights());
        for (std::uint32_t t = 0; t < 3; ++t) {
            EXPECT_EQ(updated.Enabled(t), advanced.Enabled(t)) << t;
            EXPECT_EQ(updated.Weight(t), advanced.Weight(t)) << t;
            EXPECT_EQ(updated.controller->GetTrackDesc(t).position,
                      advanced.controller->GetTrackDesc(t).position)
                << t;
        }
    }
}

TEST(AnimationManager, EvaluateTimeCurve_LinearEndsAndHermiteMiddle) {
    Figure f;
    // A track length of 40 makes x = time / 40. The curve runs linearly from (0,0) to the first
    // point and from the last point to (1,1). For example, time 35 gives x 0.875 and phase 0.5 +
    // 0.125 × 2 = 0.75. Time 50 wraps to 10.
    f.manager.SetTrackLength(1, 40);
    const Vector2 points[] = {{0.5f, 0.25f}, {0.75f, 0.5f}};
    f.manager.SetTimeCurve(1, 2, points);
    const struct {
        std::uint32_t time;
        float x, phase;
    } cases[] = {
        {0, 0.0f, 0.0f},      {10, 0.25f, 0.125f}, {20, 0.5f, 0.25f},
        {25, 0.625f, 0.375f},  // a straight segment
        {30, 0.75f, 0.5f},    {35, 0.875f, 0.75f}, {50, 0.25f, 0.125f},
    };
    for (const auto& c : cases) {
        const Vector2 r = f.manager.EvaluateTimeCurve(1, c.time);
        EXPECT_FLOAT_EQ(c.x, r.x) << c.time;
        EXPECT_NEAR(c.phase, r.y, 1e-6) << c.time;
    }
    // The phase drives the pose: phase 0.75 of the one-second slide.
    f.manager.SetAnimation(1, 35, 0);
    EXPECT_FLOAT_EQ(45.0f, f.X());
}

TEST(AnimationManager, SetTimeCurve_TangentsAndClamp) {
    Figure f;
    f.manager.SetTrackLength(1, 100);
    const Vector2 points[] = {{0.0f, 0.0f}, {0.5f, 0.99f}, {0.9f, 1.2f}};
    // t[0] is the direction from the first point to the second, (0.5, 0.99). The middle tangent
    // sums the unit directions on each side, with (0.4, 0.21) after the middle point, and
    // normalizes the sum.
    f.manager.SetTimeCurve(1, 3, points);
    const auto& t = f.manager.GetClips()[1].tangents;
    ASSERT_EQ(3u, t.size());
    auto unit = [](double x, double y) {
        const double l = std::sqrt(x * x + y * y);
        return std::pair(x / l, y / l);
    };
    const auto [ax, ay] = unit(0.5, 0.99);
    const auto [bx, by] = unit(0.4, 0.21);
    const auto [mx, my] = unit(bx + ax, by + ay);  // normalize(next) - normalize(previous)
    EXPECT_NEAR(ax, t[0].x, 1e-6);
    EXPECT_NEAR(ay, t[0].y, 1e-6);
    EXPECT_NEAR(mx, t[1].x, 1e-6);
    EXPECT_NEAR(my, t[1].y, 1e-6);
    EXPECT_NEAR(mx, t[2].x, 1e-6);  // the last tangent repeats the one before it
    EXPECT_NEAR(my, t[2].y, 1e-6);
    // Inside the curve the phase is capped at 0.9999. At time 95, x is 0.95, beyond the last point
    // at 0.9, so the linear end segment from (0.9, 1.2) to (1,1) gives 1.1 with no cap.
    EXPECT_EQ(0.9999f, f.manager.EvaluateTimeCurve(1, 89).y);  // the curve overshoots 1
    EXPECT_FLOAT_EQ(1.2f + 0.05f * (1 - 1.2f) / 0.1f, f.manager.EvaluateTimeCurve(1, 95).y);  // not clamped
}

// Inputs that would divide by zero, read a missing set or reuse a stale point.
TEST(AnimationManager, OddClipsAndCurvesStayFinite) {
    Figure f;
    // "pose" has period 0, so both Updates must leave the frame at its single key value, x = 7,
    // and the curve phase is 0 for any time.
    f.manager.SetAnimation(3, 5, 0);  // period 0: a clip of length 0
    EXPECT_EQ(0u, f.manager.GetClips()[3].length);
    f.manager.Update(1);
    f.manager.Update(-1);
    EXPECT_EQ(7.0f, f.X());
    EXPECT_EQ(0.0f, f.manager.EvaluateTimeCurve(3, 12345).y);

    f.manager.SetTrackLength(1, 40);
    const Vector2 three[] = {{0.1f, 0.9f}, {0.2f, 0.8f}, {0.3f, 0.7f}};
    f.manager.SetTimeCurve(1, 3, three);
    const Vector2 one[] = {{0.5f, 0.25f}};
    f.manager.SetTimeCurve(1, 1, one);  // replaces the three points, not only the count
    // With one point left at (0.5, 0.25), time 10 (x 0.25) gives 0.125. Time 30 (x 0.75) gives
    // 0.625 on the segment to (1,1).
    EXPECT_FLOAT_EQ(0.125f, f.manager.EvaluateTimeCurve(1, 10).y);
    EXPECT_FLOAT_EQ(0.25f + 0.25f * 0.75f / 0.5f, f.manager.EvaluateTimeCurve(1, 30).y);

    const Vector2 repeated[] = {{0.5f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.5f}, {1.0f, 0.9f}};
    // Two equal points make a zero-length segment, yet every phase stays within 0 to 0.9999.
    f.manager.SetTimeCurve(1, 4, repeated);
    for (std::uint32_t time = 0; time < 40; ++time) {
        const float phase = f.manager.EvaluateTimeCurve(1, time).y;
        EXPECT_TRUE(phase >= 0.0f && phase <= 0.9999f) << time;
    }
    EXPECT_FLOAT_EQ(0.25f, f.manager.EvaluateTimeCurve(1, 20).y);
    // With no points the curve is the identity, so time 20 gives x and phase 0.5.
    f.manager.SetTimeCurve(1, 0, nullptr);
    EXPECT_FLOAT_EQ(0.5f, f.manager.EvaluateTimeCurve(1, 20).y);
}

TEST(AnimationManager, WithoutControllerOnlyCountsTime) {
    std::shared_ptr<d3dx::AnimationController> noSets, noTracks;
    d3dx::AnimationController::Create(2, &noSets);
    d3dx::AnimationController::Create(0, &noTracks);
    noTracks->AddAnimationSet(MakeSet("s", 4800, {}));
    // A null controller, one with no sets, and one with no tracks all leave the manager unbound.
    for (const auto& controller : {std::shared_ptr<d3dx::AnimationController>(), noSets, noTracks}) {
        dxlib::AnimationManager manager;
        manager.Bind(controller);
        EXPECT_FALSE(manager.GetController());
        manager.SetAnimation(5, 10, 2);
        // The fade length is the requested fade of 2 plus 1.
        EXPECT_EQ(3u, manager.GetFadeLength());
        EXPECT_EQ(5u, manager.GetCurrent());
        manager.Update(-11);
        // Time 10 minus 11 wraps in unsigned arithmetic to 0xFFFFFFFF.
        EXPECT_EQ(0xFFFFFFFFu, manager.GetTime());
        EXPECT_EQ(2u, manager.GetFadeCounter());
    }
}

TEST(AnimationManager, CopyFrom_ClonesTheControllerOntoTheSameFrames) {
    Figure f;
    f.manager.SetAnimation(1, 10, 3);
    dxlib::AnimationManager copy;
    // The copy gets its own controller, whose outputs still point at f's frame.
    copy.CopyFrom(f.manager);
    ASSERT_TRUE(copy.GetController());
    EXPECT_NE(f.controller, copy.GetController());
    EXPECT_EQ(f.manager.GetTime(), copy.GetTime());
    EXPECT_EQ(f.manager.GetFadeCounter(), copy.GetFadeCounter());
    EXPECT_EQ(f.manager.GetWeights(), copy.GetWeights());
    copy.Update(1);
    copy.Update(1);
    copy.Update(1);
    // The copy's time 10 plus three Updates is 13.
    EXPECT_EQ(13.0f, f.X());              // the copy posed the shared frame
    // The original stays at counter 1 of fade length 4.
    EXPECT_FLOAT_EQ(0.25f, f.Weight(0));  // the original's tracks did not move
    // Copying from itself keeps its state.
    copy.CopyFrom(copy);
    EXPECT_EQ(13u, copy.GetTime());
    copy.CopyFrom(dxlib::AnimationManager());
    EXPECT_FALSE(copy.GetController());
}

}  // namespace
