// Character 04's pods away from home on the fake battle: the pod, the flight plans, the resting
// pose, the attacks' launch, plans and schedules, the pod ring and the return.
#include <algorithm>
#include <utility>

#include "game/battle/Geometry.h"
#include "game/characters/player04/Dash8Funnel.h"
#include "game/characters/player04/FireWeapon.h"
#include "game/characters/player04/LaunchedFunnel.h"
#include "game/characters/player04/ReturnFunnel.h"
#include "game/characters/player04/tests/FunnelTestSupport.h"
#include "game/services/Angles.h"

namespace player04test {
namespace {

using namespace game::player04;

// Builds a pure rotation about the y axis by `a` radians. The ring test uses it to turn a dock
// pose by pi before the owner's placement is applied.
dxlib::Matrix RotY(float a) {
    dxlib::Matrix m;
    dxlib::MatrixRotationY(&m, a);
    return m;
}

// The world matrix at `p` whose z axis points at `at`.
dxlib::Matrix Facing(const dxlib::Vector3& p, const dxlib::Vector3& at, const dxlib::Vector3& up) {
    dxlib::Matrix look, world;
    dxlib::MatrixLookAtLH(&look, &p, &at, &up);
    // MatrixLookAtLH gives the transform from world space into the eye's space. Inverting it gives
    // the eye's own world matrix: its third row is the unit z axis pointing from `p` toward `at`,
    // and its fourth row is `p`.
    dxlib::MatrixInverse(&world, &look);
    return world;
}

bool Same(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    // Compares the 16 floats exactly, with no tolerance, reading them as one run that starts at
    // _11. Tests use it where the code must reproduce a matrix bit for bit, and use NearMatrix
    // where rounding may differ.
    return std::equal(&a._11, &a._11 + 16, &b._11);
}

std::string WithLine(std::string script, const std::string& from, const std::string& to) {
    // Replaces the first occurrence of `from`. `from` must appear in `script`, because
    // std::string::replace throws std::out_of_range when find returns npos.
    script.replace(script.find(from), from.size(), to);
    return script;
}

TEST_F(Player04FunnelTest, PodKeepsItsNewestPosesNeverHitsNorEndsAndReportsToItsSlot) {
    struct Case {
        const char* length;
        std::size_t kept;
    };
    // Each case pairs a scripted trail length with the number of poses the trail should hold. A
    // negative length keeps nothing, just as zero does.
    for (const Case& c : {Case{"0", 0}, Case{"1", 1}, Case{"3", 3}, Case{"-2", 0}}) {
        SCOPED_TRACE(c.length);
        // Every case asserts exactly one weapon after Create, so the previous case's pod must be
        // gone after TearDown and before the new script is set.
        TearDown();
        SetScript(WithLine(FunnelScript(kWalkStruct), "trail_length_mzlyklc 3",
                           std::string("trail_length_mzlyklc ") + c.length));
        // The test later checks that this pod reports into player->secondSet[2], which ties group
        // 0 to the second set and the last argument to the slot index.
        BaseFunnel* pod = BaseFunnel::Create(0, dxlib::Vector3(0, 0, 0), 0, 2);
        ASSERT_EQ(1u, battle.weapons[0].size());
        EXPECT_EQ(14, pod->GetWeaponId());
        EXPECT_FLOAT_EQ(0.15f, pod->GetRadius());
        for (int n = 1; n <= 6; ++n) {
            pod->SetPose(Translation(static_cast<float>(n), 1, 0));
            StepWeapons();
            // The trail grows by one pose per update up to the kept length. For example, with a
            // kept length of 3, after the fifth update it holds three poses, whose x values run
            // from 5 at the front down to 3 at the back (5 + 1 - 3).
            ASSERT_EQ(std::min<std::size_t>(n, c.kept), pod->trail.size()) << n;
            if (c.kept != 0) {
                EXPECT_FLOAT_EQ(static_cast<float>(n), pod->trail.front()._41) << "newest first";
                EXPECT_FLOAT_EQ(static_cast<float>(n + 1 - static_cast<int>(pod->trail.size())),
                                pod->trail.back()._41);
            }
            EXPECT_TRUE(Same(*pod->GetPose(), player->secondSet[2])) << "group 0 is the second set";
            EXPECT_TRUE(Near(dxlib::Vector3(static_cast<float>(n), 1, 0), pod->position));
            // This is the opponent's aim point (-3, 1.5, 9) minus the pod's position (n, 1, 0).
            // The yaw therefore tracks the aim point, not the opponent's position.
            const dxlib::Vector3 to(-3.0f - n, 0.5f, 9.0f);
            EXPECT_FLOAT_EQ(game::CalcYaw(to), pod->yaw) << "toward the opponent's aim point";
        }
        // Three hundred further updates show the pod has no lifetime of its own. It stays alive,
        // and both collision slots keep kCollisionEnd, so it never presents a hit shape.
        for (int n = 0; n < 300; ++n) StepWeapons();
        EXPECT_EQ(0u, pod->dead);
        EXPECT_EQ(game::kCollisionEnd, pod->GetCollision(0)->kind);
        EXPECT_EQ(game::kCollisionEnd, pod->GetCollision(1)->kind);
    }
}

TEST_F(Player04FunnelTest, DockPoseHangsFromTheBoneOffsetAndMirrorsOnlyXForGroupZero) {
    const float yaw[3] = {20, 35, 50}, pitch[3] = {-30, -10, 10}, roll[3] = {10, 20, 30};
    const float x[3] = {0.18f, 0.26f, 0.3f}, y[3] = {0.25f, 0.08f, -0.1f}, z[3] = {-0.05f, -0.08f, -0.1f};
    // The rack bone's world matrix with the figure's offset applied first. Product(a, b) applies a
    // and then b, so the dock pose is rotation, then translation, then this bone.
    const dxlib::Matrix bone = Product(offsetFigure->offset, *figure->GetFrameMatrix(kRack));
    for (int group : {1, 0}) {
        for (int i = 0; i < 3; ++i) {
            dxlib::Matrix rotation;
            dxlib::MatrixRotationYawPitchRoll(&rotation, yaw[i] * game::kDegreesToRadians,
                                              pitch[i] * game::kDegreesToRadians,
                                              roll[i] * game::kDegreesToRadians);
            const dxlib::Matrix expected =
                Product(Product(rotation, Translation(group == 1 ? x[i] : -x[i], y[i], z[i])), bone);
            EXPECT_TRUE(NearMatrix(expected, GetFunnelDockPose(0, group, i))) << group << " " << i;
        }
    }
    // Any other character index gets the identity matrix, whose translation is (0, 0, 0).
    EXPECT_TRUE(Same(Translation(0, 0, 0), GetFunnelDockPose(1, 1, 0))) << "another character";
}

TEST_F(Player04FunnelTest, FlightPlansBlendToEachWaypointByItsFrame) {
    const dxlib::Vector3 opp = opponent->position;
    const dxlib::Vector3 upY(0, 1, 0), upZ(0, 0, 1);
    dxlib::Matrix start;
    dxlib::MatrixRotationYawPitchRoll(&start, 0.3f, 0.2f, 0.1f);
    start._41 = 1.0f;
    start._42 = 2.0f;
    start._43 = 3.0f;
    const dxlib::Vector3 p(2.0f, 3.0f, 1.0f);
    // Turns a point given in a character's local frame into world space. It stands in for waypoint
    // kinds 1 (owner) and 2 (opponent).
    const auto rel = [](const dxlib::Vector3& v, const dxlib::Matrix& m) { return Transformed(v, m); };
    struct Case {
        const char* what;
        FunnelWaypoint waypoint;
        int updates;
        dxlib::Matrix expected;
    };
    const dxlib::Matrix target = Facing(p, opp, upY);
    dxlib::Matrix blended, sum;
    // The expected pose after one update toward a waypoint 4 frames ahead is (3 * start + target)
    // / 4, element by element. The pod covers one quarter of the remaining gap, that is, 1 over
    // the frames still to go.
    dxlib::MatrixScale(&sum, &start, 3.0f);
    dxlib::MatrixAdd(&sum, &sum, &target);
    dxlib::MatrixDivide(&blended, &sum, 4.0f);
    // This point is 4 units above the opponent and only 0.2 off in x and z, so the direction to
    // the opponent is nearly vertical. The expected pose is aimed with z as up, not y.
    const dxlib::Vector3 above(opp.x + 0.2f, opp.y + 4.0f, opp.z + 0.2f);
    // When the waypoint is the opponent itself there is no direction to face. The expected pose
    // keeps the start rotation and only moves its translation.
    dxlib::Matrix onOpponent = start;
    onOpponent._41 = opp.x;
    onOpponent._42 = opp.y;
    onOpponent._43 = opp.z;
    const Case cases[] = {
        {"due now: snaps", {0, 0, p.x, p.y, p.z}, 1, target},
        {"4 ahead: a quarter of the way", {0, 4, p.x, p.y, p.z}, 1, blended},
        {"4 ahead: there in 4", {0, 4, p.x, p.y, p.z}, 4, target},
        {"relative to the owner", {1, 0, p.x, p.y, p.z}, 1, Facing(rel(p, Placement(*player)), opp, upY)},
        {"relative to the opponent",
         {2, 0, p.x, p.y, p.z},
         1,
         Facing(rel(p, Placement(*opponent)), opp, upY)},
        {"above the opponent: up is z", {0, 0, above.x, above.y, above.z}, 1, Facing(above, opp, upZ)},
        {"on the opponent: no turn", {0, 0, opp.x, opp.y, opp.z}, 1, onOpponent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        AutoFunnel* pod = AutoFunnel::Create(0, dxlib::Vector3(1, 2, 3), 1, 0);
        pod->SetPose(start);
        pod->plan = {c.waypoint};
        for (int n = 0; n < c.updates; ++n) StepWeapons();
        EXPECT_TRUE(NearMatrix(c.expected, *pod->GetPose()));
        // Only the four-update case is checked bit-exactly: the last update of a blend must land
        // on the target itself, not merely near it.
        if (c.updates == 4) {
            EXPECT_TRUE(Same(c.expected, *pod->GetPose())) << "exactly";
        }
    }
}

TEST_F(Player04FunnelTest, AfterItsLastWaypointOrWithoutAPlanThePodHoldsStillButKeepsAiming) {
    for (bool planned : {true, false}) {
        SCOPED_TRACE(planned);
        TearDown();
        AutoFunnel* pod = AutoFunnel::Create(0, dxlib::Vector3(1, 2, 3), 1, 0);
        pod->SetPose(Translation(1, 2, 3));
        // Both waypoints fall within four updates (frames 2 and 3), so the plan has run out before
        // the pose is read. Without a plan the pod should behave the same way.
        if (planned) pod->plan = {{0, 2, 0, 4, 0}, {2, 3, 1, 2, 3}};
        for (int n = 0; n < 4; ++n) StepWeapons();
        const dxlib::Matrix held = *pod->GetPose();
        // Moving the opponent after the pose is captured shows the pose stays fixed while the yaw
        // follows the new aim point (6, 1, -4).
        opponent->position = dxlib::Vector3(6, 0, -4);
        opponent->aimPoint = dxlib::Vector3(6, 1, -4);
        StepWeapons();
        EXPECT_TRUE(Same(held, *pod->GetPose()));
        const dxlib::Vector3 at = Where(held);
        EXPECT_FLOAT_EQ(game::CalcYaw(dxlib::Vector3(6 - at.x, 1 - at.y, -4 - at.z)), pod->yaw);
    }
}

TEST_F(Player04FunnelTest, CentreMotionsLaunchBothSetsFromTheCentrePointAndPayOnce) {
    struct Row {
        std::uint32_t motion;
        int code;
    };
    // Each motion maps to the code of the controller it launches. Motions 77 and 85 share code 15,
    // and motion 86 gives code 19, which the factory test shows is the ring.
    const Row rows[] = {{77, 15}, {85, 15}, {104, 16}, {102, 17}, {95, 18}, {86, 19}, {92, 20}, {93, 21}};
    // Both controllers should start from this point: (-0.1, 1.6, -0.5) in the body's frame.
    const dxlib::Vector3 at = Transformed(dxlib::Vector3(-0.1f, 1.6f, -0.5f), player->BodyMatrix());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.motion);
        TearDown();
        player->firstSetHome = player->secondSetHome = true;
        player->gauge[2] = game::IPlayer::kGaugeFull;
        // Frame 5 is listed in the script's frames for these motions and frame 4 is not. The first
        // update must therefore launch nothing.
        At(row.motion, 4);
        player->UpdateAction(&battle);
        EXPECT_TRUE(battle.weapons[0].empty()) << "an unlisted frame";
        At(row.motion, 5);
        player->UpdateAction(&battle);
        EXPECT_FALSE(player->firstSetHome);
        EXPECT_FALSE(player->secondSetHome);
        EXPECT_EQ(game::IPlayer::kGaugeFull - 100, player->gauge[2]) << "paid once for both sets";
        std::vector<game::IWeapon*> controllers;
        int pods = 0;
        for (auto& weapon : battle.weapons[0]) {
            if (weapon->GetWeaponId() == row.code) controllers.push_back(weapon.get());
            // Code 14 is the pod's weapon id. Two controllers with three pods each give the
            // expected six pods.
            if (weapon->GetWeaponId() == 14) ++pods;
        }
        ASSERT_EQ(2u, controllers.size());
        EXPECT_EQ(6, pods);
        EXPECT_TRUE(battle.extras[0].empty()) << "no flash";
        for (game::IWeapon* c : controllers) EXPECT_TRUE(Near(at, c->position));
        // Ring controllers carry their own group field, while the other centre controllers are
        // LaunchedFunnel. The cast to LaunchedFunnel assumes every non-ring controller is one.
        const auto groupOf = [](game::IWeapon* w) {
            if (auto* d8 = dynamic_cast<Dash8Funnel*>(w)) return d8->group;
            return dynamic_cast<LaunchedFunnel*>(w)->group;
        };
        EXPECT_EQ(1, groupOf(controllers[0])) << "the first set first";
        EXPECT_EQ(0, groupOf(controllers[1]));
    }
    // The walk's second listed frame finds the sets away.
    const std::size_t before = battle.weapons[0].size();
    // No TearDown runs here, so the last row's launch is still in flight with both sets away. This
    // second listed frame must add no weapon, yet still start the short gauge timer.
    At(85, 9);
    player->UpdateAction(&battle);
    EXPECT_EQ(before, battle.weapons[0].size());
    EXPECT_EQ(29, player->gaugeShortTimer[2]) << "30, then this frame's count down";
}

TEST_F(Player04FunnelTest, WithOneSetAwayNothingLaunches) {
    // A launch needs both sets at home. With the first set away, the second stays home and the
    // gauge stays full.
    player->firstSetHome = false;
    At(77, 5);
    player->UpdateAction(&battle);
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_TRUE(player->secondSetHome);
    EXPECT_EQ(game::IPlayer::kGaugeFull, player->gauge[2]);
}

TEST_F(Player04FunnelTest, SlotsOfASetInFlightAreWrittenByItsPodsNotByTheCharacter) {
    At(77, 5);
    player->UpdateAction(&battle);
    StepWeapons();
    StepWeapons();
    // The first set launches first, so the first three AutoFunnels found are the first set's pods.
    // pods[1] therefore writes firstSet[1].
    const std::vector<AutoFunnel*> pods = Weapons<AutoFunnel>();
    ASSERT_EQ(6u, pods.size());
    const dxlib::Matrix flown = player->firstSet[1];
    EXPECT_TRUE(Same(*pods[1]->GetPose(), flown));
    player->position = dxlib::Vector3(5, 0, 5);
    // Motion 0 at frame 0 runs the character's per-frame placement with the owner moved. A set in
    // flight must keep the pose its pod last wrote.
    At(0, 0);
    player->UpdateAction(&battle);
    EXPECT_TRUE(Same(flown, player->firstSet[1])) << "the frame leaves a set away alone";
}

// The plan of pod `i` written by a launch of `group` with jitters from `random`, for the walking
// attack's struct (T1 10, T2 30, rise 0.5, places 1..9) and delays `d`.
std::vector<FunnelWaypoint> ExpectedPlan(gmlib::CRandom& random, const dxlib::Vector3& from,
                                         const dxlib::Vector3& middle, int group, int i, int d, bool crouch,
                                         int t2) {
    // Converts a draw into an offset in hundredths: a draw of 150 gives 0.5. The draws must happen
    // in the same order as the launch's draws (three for the rise, three for the middle, then
    // three for the end unless crouching) or every later pod's plan drifts.
    const auto jitter = [&random] { return static_cast<float>(random.NextInt(201) - 100) / 100.0f; };
    const float j1 = jitter(), j2 = jitter(), j3 = jitter();
    // `less` is T2 minus T1, clamped at zero. With T2 = 30 the middle waypoint falls at frame 20 +
    // d and the placed waypoint at 30 + d. With T2 = 4 both fall at 10 + d, so no frame comes
    // before T1.
    const int t1 = 10, less = std::max(t2 - 10, 0);
    std::vector<FunnelWaypoint> plan;
    // This is the rise: the slot position plus jitter, lifted by the struct's 0.5. It is repeated
    // 5 frames later so the pod pauses there.
    plan.push_back({0, t1 + d, from.x + j1, from.y + (j2 + 0.5f), from.z + j3});
    plan.push_back({0, t1 + d + 5, from.x + j1, from.y + (j2 + 0.5f), from.z + j3});
    const float k1 = jitter(), k2 = jitter(), k3 = jitter();
    const FunnelWaypoint over{0, t1 + less / 2 + d, middle.x + 3 * k1, middle.y + (3 * k2 + 3),
                              middle.z + 3 * k3};
    plan.push_back(over);
    plan.push_back({0, over.frame + 5, over.x, over.y, over.z});
    const float s = group == 1 ? 1.0f : -1.0f;
    // Kind 2 places the pod in the opponent's frame, using entries 3i to 3i + 2 of the place list,
    // with x negated for group 0. For example, pod 1 of group 0 targets (-4, 5, 6).
    const FunnelWaypoint place{2, t1 + less + d, s * (3.0f * i + 1), 3.0f * i + 2, 3.0f * i + 3};
    plan.push_back(place);
    // A crouch plan stops at the placed waypoint with five entries and makes no third round of
    // draws.
    if (crouch) return plan;
    const float m1 = jitter(), m2 = jitter(), m3 = jitter();
    plan.push_back({2, place.frame + 30, place.x, place.y, place.z});
    // After holding 30 frames at its place, the pod drifts 10 frames later to a point scattered by
    // up to 5 units and raised by 5.
    plan.push_back({2, place.frame + 40, place.x + 5 * m1, place.y + (3 * m2 + 5), place.z + 5 * m3});
    return plan;
}

TEST_F(Player04FunnelTest, LaunchPlansComeFromTheSlotsAndTheSeededGeneratorPodZeroFirst) {
    struct Case {
        const char* what;
        int group;
        bool crouch;
        int t2;
        int delays[3];
    };
    const Case cases[] = {
        {"walk, first set", 1, false, 30, {1, 5, 9}},
        {"walk, second set mirrors the places", 0, false, 30, {0, 4, 8}},
        {"crouch: five waypoints, no delay", 1, true, 30, {0, 0, 0}},
        {"T2 below 10: no wrap-around", 0, false, 4, {0, 4, 8}},
    };
    // The midpoint of the owner (1, 0, 2) and the opponent (-3, 0.5, 9), which is (-1, 0.25, 5.5).
    const dxlib::Vector3 middle((1.0f + -3.0f) * 0.5f, (0.0f + 0.5f) * 0.5f, (2.0f + 9.0f) * 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetScript(
            WithLine(FunnelScript(kWalkStruct), "move_length 30", "move_length " + std::to_string(c.t2)));
        PlaceHome();
        battle.random = gmlib::CRandom(4321);
        // A copy of the seeded generator replays the same draws in ExpectedPlan, so the jitters
        // can be predicted exactly.
        gmlib::CRandom expected = battle.random;
        if (c.crouch)
            CrouchFunnel::Fire(c.group, 0, dxlib::Vector3(0, 1, 0), 0.5f);
        else
            WalkFunnel::Fire(c.group, 0, dxlib::Vector3(0, 1, 0), 0.5f);
        const std::vector<AutoFunnel*> pods = Weapons<AutoFunnel>();
        ASSERT_EQ(3u, pods.size());
        for (int i = 0; i < 3; ++i) {
            // Each pod starts exactly on its slot's pose, and its first waypoints are measured
            // from that slot's position.
            const dxlib::Matrix slot = player->PodSlots(c.group)[i];
            EXPECT_TRUE(Same(slot, *pods[i]->GetPose()));
            const std::vector<FunnelWaypoint> plan =
                ExpectedPlan(expected, Where(slot), middle, c.group, i, c.delays[i], c.crouch, c.t2);
            ASSERT_EQ(plan.size(), pods[i]->plan.size()) << i;
            for (std::size_t w = 0; w < plan.size(); ++w) {
                SCOPED_TRACE(w);
                EXPECT_EQ(plan[w].kind, pods[i]->plan[w].kind);
                EXPECT_EQ(plan[w].frame, pods[i]->plan[w].frame);
                EXPECT_TRUE(Near(dxlib::Vector3(plan[w].x, plan[w].y, plan[w].z),
                                 dxlib::Vector3(pods[i]->plan[w].x, pods[i]->plan[w].y, pods[i]->plan[w].z)));
            }
        }
        // Comparing the next draw of both generators proves the launch used exactly as many draws
        // as ExpectedPlan did.
        EXPECT_EQ(expected.NextInt(1000), battle.random.NextInt(1000)) << "no other draw";
    }
}

TEST_F(Player04FunnelTest, ShortListsReadAsZeroForTheirMissingEntries) {
    // Each list is cut short. Entries past its end should read as zero: pod 1's place becomes (4,
    // 0, 0), pod 2's becomes the origin, and the delays become 1, 0, 0.
    std::string script = WithLine(FunnelScript(kWalkStruct), "fire_pos_plnvjse 1, 2, 3, 4, 5, 6, 7, 8, 9",
                                  "fire_pos_plnvjse 1, 2, 3, 4");
    script = WithLine(script, "delay_r_moispyr 1, 5, 9", "delay_r_moispyr 1");
    // This text occurs only in the ring's struct, so the owner-level funnel_x_lrbshwe list is left
    // whole.
    script = WithLine(script, "funnel_x_lrbshwe 0.5, -0.5, 0", "funnel_x_lrbshwe 0.5");
    SetScript(script);
    PlaceHome();
    WalkFunnel::Fire(1, 0, dxlib::Vector3(0, 1, 0), 0.5f);
    const std::vector<AutoFunnel*> pods = Weapons<AutoFunnel>();
    ASSERT_EQ(3u, pods.size());
    const dxlib::Vector3 places[3] = {{1, 2, 3}, {4, 0, 0}, {0, 0, 0}};
    const int delays[3] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(7u, pods[i]->plan.size());
        EXPECT_EQ(10 + delays[i], pods[i]->plan[0].frame);
        const FunnelWaypoint& place = pods[i]->plan[4];
        EXPECT_TRUE(Near(places[i], dxlib::Vector3(place.x, place.y, place.z)));
    }
    battle.weapons[0].clear();
    Dash8Funnel::Fire(0, 0, dxlib::Vector3(0, 1, 0), 0.5f);
    auto* ring = Weapons<Dash8Funnel>()[0];
    // For group 0 the formation's translation x is the list entry unmirrored. The one given entry
    // yields 0.5, and the absent ones yield 0.
    EXPECT_FLOAT_EQ(0.5f, ring->formation[0]._41);
    EXPECT_FLOAT_EQ(0.0f, ring->formation[1]._41);
    EXPECT_FLOAT_EQ(0.0f, ring->formation[2]._41);
}

TEST_F(Player04FunnelTest, PodsFireOnTheScheduleFromTheirNosesWithTheirYaw) {
    struct Case {
        const char* what;
        const char* delays;
        const char* lifetime;
        int group;
        // Each entry pairs the controller's age when a shot appeared with the index of the pod
        // whose nose it left, or -1 if it matched none.
        std::vector<std::pair<std::uint32_t, int>> fires;  // (age, pod)
    };
    // Shots come at age 40 plus a delay, since 40 is ready_length 10 plus move_length 30. Entry k
    // of the delay list fires pod k mod 3, and a later entry whose delay equals an earlier one
    // fires nothing.
    const Case cases[] = {
        {"one delay each", "0, 4, 8", "100", 0, {{40, 0}, {44, 1}, {48, 2}}},
        {"the first set's list", "1, 5, 9", "100", 1, {{41, 0}, {45, 1}, {49, 2}}},
        {"equal delays: pod 0 once", "0, 0, 0", "100", 0, {{40, 0}}},
        {"a 4th entry fires pod 0 again", "0, 4, 8, 12", "100", 0, {{40, 0}, {44, 1}, {48, 2}, {52, 0}}},
        {"unless a lower index holds it", "0, 4, 8, 4", "100", 0, {{40, 0}, {44, 1}, {48, 2}}},
        {"the lifetime cuts the schedule", "0, 4, 8", "46", 0, {{40, 0}, {44, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        std::string walk = WithLine(kWalkStruct, "lifetime 100", std::string("lifetime ") + c.lifetime);
        // Group 0 reads the delay_l list and group 1 the delay_r list, so only the list the
        // launching group uses is replaced.
        walk = WithLine(walk, c.group == 0 ? "delay_l_rzjkmkl 0, 4, 8" : "delay_r_moispyr 1, 5, 9",
                        std::string(c.group == 0 ? "delay_l_rzjkmkl " : "delay_r_moispyr ") + c.delays);
        SetScript(FunnelScript(walk));
        PlaceHome();
        battle.sounds.clear();
        WalkFunnel::Fire(c.group, 0, dxlib::Vector3(0, 1, 0), 0.5f);
        auto* controller = Weapons<WalkFunnel>()[0];
        const std::vector<AutoFunnel*> pods = Weapons<AutoFunnel>();
        std::vector<std::pair<std::uint32_t, int>> fires;
        std::uint32_t updates = 0;
        // The loop runs for as long as the controller exists. The 200-update cap bounds the loop
        // if the controller never ends.
        while (Weapons<WalkFunnel>().size() == 1 && updates < 200) {
            dxlib::Vector3 noses[3];
            float yaws[3];
            for (int i = 0; i < 3; ++i) {
                // A pod's nose is the point one unit along its local z axis, taken before the
                // update in which it fires.
                noses[i] = Transformed(dxlib::Vector3(0, 0, 1), *pods[i]->GetPose());
                yaws[i] = pods[i]->yaw;
            }
            const std::uint32_t age = controller->age;
            const std::size_t before = Weapons<WalkCW>().size();
            StepWeapons();
            ++updates;
            if (updates == 1) {
                EXPECT_EQ(1, LaunchSounds()) << "sound 6 at age 0";
            }
            const std::vector<WalkCW*> shots = Weapons<WalkCW>();
            for (std::size_t s = before; s < shots.size(); ++s) {
                int pod = -1;
                for (int i = 0; i < 3; ++i)
                    if (Near(noses[i], shots[s]->position)) pod = i;
                fires.emplace_back(age, pod);
                if (pod >= 0) {
                    EXPECT_FLOAT_EQ(yaws[pod], shots[s]->baseYaw);
                }
            }
            for (auto& weapon : battle.weapons[0])
                if (dynamic_cast<WalkCW*>(weapon.get()) != nullptr) weapon->Vanish();
        }
        EXPECT_EQ(c.fires, fires);
        // The number of updates equals the lifetime: the controller ends during the update in
        // which its age reaches L - 1. A lifetime of 46 therefore never reaches age 48.
        EXPECT_EQ(static_cast<std::uint32_t>(std::stoi(c.lifetime)), updates) << "the last update at L - 1";
        EXPECT_EQ(3u, Weapons<AutoFunnel>().size()) << "its pods went, the return's came";
        ASSERT_EQ(1u, Weapons<ReturnFunnel>().size()) << "the return follows";
        EXPECT_EQ(c.group, Weapons<ReturnFunnel>()[0]->group);
        EXPECT_EQ(1, LaunchSounds());
    }
}

TEST_F(Player04FunnelTest, ReturnPassesTheMiddleAndLandsWhereTheOwnerDrawsItsPodsAtHome) {
    player->secondSetHome = false;
    // Gives each away slot of the second set a known spot, (4 + i, 3, -1), for the return's middle
    // point to start from.
    for (int i = 0; i < 3; ++i) player->secondSet[i] = Translation(4.0f + i, 3, -1);
    battle.random = gmlib::CRandom(99);
    gmlib::CRandom expected = battle.random;
    battle.sounds.clear();
    // Code 22 creates the return for group 0 directly through the factory.
    FireWeapon(22, 0, 0, dxlib::Vector3(0, 1, 0), 0.0f);
    ASSERT_EQ(1u, Weapons<ReturnFunnel>().size());
    const std::vector<AutoFunnel*> pods = Weapons<AutoFunnel>();
    ASSERT_EQ(3u, pods.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto jitter = [&expected] { return static_cast<float>(expected.NextInt(201) - 100) / 100.0f; };
        const float d1 = jitter(), d2 = jitter(), d3 = jitter();
        // Each pod's middle point is halfway between the owner (1, 0, 2) and its slot, scattered
        // by 3 times a jitter. For pod 0 without jitter this is (2.5, 1.5, 0.5).
        const dxlib::Vector3 middle((1.0f + 4.0f + i) * 0.5f + 3 * d1, (0.0f + 3.0f) * 0.5f + 3 * d2,
                                    (2.0f + -1.0f) * 0.5f + 3 * d3);
        const std::vector<FunnelWaypoint>& plan = pods[i]->plan;
        ASSERT_EQ(3u, plan.size());
        // With a lifetime of 30 the three waypoints fall at frames 10, 20 and 30. The last one has
        // kind 1, which lands in the owner's frame.
        EXPECT_EQ(10, plan[0].frame);
        EXPECT_EQ(20, plan[1].frame);
        EXPECT_EQ(30, plan[2].frame);
        EXPECT_TRUE(Near(middle, dxlib::Vector3(plan[0].x, plan[0].y, plan[0].z)));
        EXPECT_TRUE(Near(middle, dxlib::Vector3(plan[1].x, plan[1].y, plan[1].z)));
        EXPECT_EQ(1, plan[2].kind);
    }
    // After 29 updates the set is still away, so a launch frame attempted now must fail. The 30th
    // update brings it home.
    for (int n = 0; n < 29; ++n) StepWeapons();
    EXPECT_FALSE(player->secondSetHome) << "not before its end";
    At(77, 5);
    player->UpdateAction(&battle);
    EXPECT_TRUE(Weapons<WalkFunnel>().empty()) << "the set cannot launch yet";
    At(0, 0);
    StepWeapons();
    EXPECT_TRUE(player->secondSetHome);
    EXPECT_TRUE(battle.weapons[0].empty()) << "controller and pods gone";
    EXPECT_EQ(0, LaunchSounds()) << "a return is silent";
    dxlib::Matrix landed[3];
    std::copy(player->secondSet, player->secondSet + 3, landed);
    // Redrawing the home poses must give the positions the return landed on, so a pod lands where
    // the character's own frame would place it.
    PlaceHome();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(Where(player->secondSet[i]), Where(landed[i]))) << i;
}

TEST_F(Player04FunnelTest, ReturnWithLifetimeZeroEndsInItsFirstUpdate) {
    // The first "lifetime 30" in the script belongs to the return's struct, so that is the
    // lifetime set to 0. With it, every waypoint frame collapses to 0.
    SetScript(WithLine(FunnelScript(kWalkStruct), "lifetime 30", "lifetime 0"));
    player->firstSetHome = false;
    ReturnFunnel::Fire(1, 0, dxlib::Vector3(0, 1, 0), 0.0f);
    for (AutoFunnel* pod : Weapons<AutoFunnel>())
        for (const FunnelWaypoint& w : pod->plan) EXPECT_EQ(0, w.frame);
    StepWeapons();
    EXPECT_TRUE(player->firstSetHome);
    EXPECT_TRUE(battle.weapons[0].empty());
}

class Player04RingTest : public Player04FunnelTest {
protected:
    // F_i of the ring's lists for `group`.
    static dxlib::Matrix Formation(int group, int i) {
        // These lists are the ring struct's funnel lists. Note that the first two lists both
        // rotate about x, and only the z rotation and the x translation are mirrored.
        const float a[3] = {10, 20, 30}, b[3] = {5, 15, 25}, c[3] = {30, 60, 90};
        const float x[3] = {0.5f, -0.5f, 0}, y[3] = {0.6f, 0.1f, -0.6f}, z[3] = {0.1f, 0.2f, 0.3f};
        // Group 1 mirrors here, whereas the dock pose mirrors group 0.
        const float s = group == 1 ? -1.0f : 1.0f;
        dxlib::Matrix m, r;
        dxlib::MatrixRotationX(&m, a[i] * game::kDegreesToRadians);
        dxlib::MatrixRotationX(&r, b[i] * game::kDegreesToRadians);
        m = Product(m, r);
        dxlib::MatrixRotationZ(&r, s * (c[i] * game::kDegreesToRadians));
        m = Product(m, r);
        return Product(m, Translation(s * x[i], y[i], z[i]));
    }
    // The ring struct's `pos 0.5, 1, 2`, with x negated for group 1.
    static dxlib::Matrix Centre(int group) { return Translation(group == 1 ? -0.5f : 0.5f, 1, 2); }
};

TEST_F(Player04RingTest, GatherFollowsTheOwnerIntoFormationThenTheRingLaunchesAndCarriesIt) {
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        TearDown();
        battle.sounds.clear();
        Dash8Funnel::Fire(group, 0, dxlib::Vector3(0, 1, 0), 0.5f);
        auto* ring = Weapons<Dash8Funnel>()[0];
        const std::vector<BaseFunnel*> pods = Weapons<BaseFunnel>();
        ASSERT_EQ(3u, pods.size());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(NearMatrix(
                Product(Product(GetFunnelDockPose(0, group, i), RotY(3.1415927f)), Placement(*player)),
                *pods[i]->GetPose()))
                << "from its resting place, turned with the owner";
        // ready_length 4 gives four gather updates. The ring has no hit shape during them, and the
        // owner's movement each update shows the gather follows the owner.
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(game::kCollisionEnd, ring->GetCollision(0)->kind) << n;
            battle.alphaDrawables.clear();
            player->position.x += 0.25f;  // the gather rides along
            StepWeapons();
        }
        EXPECT_EQ(1, LaunchSounds());
        const dxlib::Matrix w = Placement(*player);
        EXPECT_TRUE(Near(Where(Product(Centre(group), w)), ring->position));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(
                NearMatrix(Product(Product(Formation(group, i), Centre(group)), w), *pods[i]->GetPose()))
                << "in formation at the last gather update";
        // A facing set after the gather takes effect in the launch update: the ring takes the
        // owner's facing at launch as its base yaw.
        player->facingAngles.y = 1.0f;
        StepWeapons();
        EXPECT_EQ(game::kCollisionSweptSphere, ring->GetCollision(0)->kind) << "launched";
        EXPECT_FLOAT_EQ(1.0f, ring->baseYaw) << "with the owner's facing now";
        dxlib::Matrix centre;
        // Once launched, the pods are carried by the ring's own rotation (yaw, pitch and spin)
        // placed at its position, not by the owner.
        dxlib::MatrixRotationYawPitchRoll(&centre, ring->yaw, ring->pitch, ring->spin);
        centre = Product(centre, Translation(ring->position.x, ring->position.y, ring->position.z));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(NearMatrix(Product(Formation(group, i), centre), *pods[i]->GetPose()));
        // A hit ends it; the return starts from there.
        ring->OnHit(0, 0.5f);
        const dxlib::Vector3 end = ring->position;
        RemoveDead();
        EXPECT_TRUE(Weapons<Dash8Funnel>().empty());
        EXPECT_TRUE(Weapons<BaseFunnel>().size() == 3 && Weapons<AutoFunnel>().size() == 3)
            << "only the return's";
        ASSERT_EQ(1u, Weapons<ReturnFunnel>().size());
        EXPECT_EQ(group, Weapons<ReturnFunnel>()[0]->group);
        EXPECT_TRUE(Near(end, Weapons<ReturnFunnel>()[0]->position));
    }
}

TEST_F(Player04RingTest, WithoutAGatherTheFirstUpdateLaunchesFromTheGivenPlace) {
    // The first "ready_length 4" is in the ring's struct, since the walk uses 10. With no gather,
    // the ring has a swept-sphere shape straight from Fire.
    SetScript(WithLine(FunnelScript(kWalkStruct), "ready_length 4", "ready_length 0"));
    PlaceHome();
    Dash8Funnel::Fire(1, 0, dxlib::Vector3(0, 1, 0), 0.5f);
    auto* ring = Weapons<Dash8Funnel>()[0];
    EXPECT_EQ(game::kCollisionSweptSphere, ring->GetCollision(0)->kind);
    StepWeapons();
    EXPECT_EQ(game::kCollisionSweptSphere, ring->GetCollision(0)->kind);
    // The first update starts from the place given to Fire, with the ring's age then at 1.
    EXPECT_TRUE(Near(dxlib::Vector3(0, 1, 0), ring->previousPosition));
    EXPECT_EQ(1u, ring->age);
}

TEST_F(Player04RingTest, FactoryCodesWithoutARoutineFireNothing) {
    // Code 14, code 31 and a negative code create nothing.
    for (int code : {14, 31, -1}) FireWeapon(code, 1, 0, dxlib::Vector3(0, 1, 0), 0.0f);
    EXPECT_TRUE(battle.weapons[0].empty());
    FireWeapon(19, 0, 0, dxlib::Vector3(0, 1, 0), 0.0f);
    EXPECT_EQ(1u, Weapons<Dash8Funnel>().size());
    // Side 1 gets nothing even for a code that launches on side 0.
    FireWeapon(15, 1, 1, dxlib::Vector3(0, 1, 0), 0.0f);
    EXPECT_TRUE(battle.weapons[1].empty()) << "the other side is not character 04";
}

}  // namespace
}  // namespace player04test
