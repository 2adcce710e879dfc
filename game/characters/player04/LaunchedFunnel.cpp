/*
 * Launches and runs a pod set's attack. Launch hands the controller to the battle and creates
 * three pods from the owner's pod slots. Each pod gets a waypoint plan built from the struct's
 * timings and jitter from the battle's generator. Update fires the movement's shot from a pod
 * whenever the age minus the fire offset matches an entry of the group's delay list. OnVanish
 * vanishes the pods and starts the set's return. The plans and the firing schedule share t1 + t2,
 * which is stored as fireOffset.
 */
#include "game/characters/player04/LaunchedFunnel.h"

#include "game/battle/Battle.h"
#include "game/characters/player04/Player.h"
#include "game/characters/player04/ReturnFunnel.h"

namespace game::player04 {

namespace {

// T2 - 10, taken as 0 below 10 (not wrapped around).
std::uint32_t TravelLessTen(std::uint32_t t2) {
    // For example, t2 = 25 gives 15, while t2 = 7 gives 0 instead of wrapping to a huge unsigned
    // value.
    return t2 >= 10 ? t2 - 10 : 0;
}

}  // namespace

void LaunchedFunnel::Launch(LaunchedFunnel* controller, int group, int side, const dxlib::Vector3& at,
                            float yaw, bool shortPlan) {
    CPlayer* owner = CPlayer::OfSide(side);
    IBattle* battle = GetRunningBattle();
    IPlayer* opponent = battle != nullptr ? battle->GetPlayer(1 - side) : nullptr;
    // Without a character 04 owner or an opponent, the controller is deleted instead of handed
    // over, and no pods are made.
    if (owner == nullptr || opponent == nullptr) {
        delete controller;
        return;
    }
    controller->Initialize(side, &at, yaw, -1);
    HandOver(controller);
    const std::uint32_t t1 = FramesOf(controller->SectionFloat(kKeyFunnelRise));
    const std::uint32_t t2 = FramesOf(controller->SectionFloat(kKeyFunnelTravel));
    const float h = controller->SectionFloat(kKeyFunnelHeight);
    // Group 1 uses the second delay list and a mirror of +1; any other group uses the first list
    // and -1, which flips the x of the firing places.
    const std::uint32_t delayKey = kKeyFunnelDelays[group == 1 ? 1 : 0];
    const float mirror = group == 1 ? 1.0f : -1.0f;
    controller->group = group;
    // For example, t1 = 30 and t2 = 40 give an offset of 70, so a delay entry of 5 fires at age
    // 75.
    controller->fireOffset = static_cast<int>(t1 + t2);
    const dxlib::Vector3 middle((owner->position.x + opponent->position.x) * 0.5f,
                                (owner->position.y + opponent->position.y) * 0.5f,
                                (owner->position.z + opponent->position.z) * 0.5f);
    for (int i = 0; i < CPlayer::kPodsPerSet; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const dxlib::Matrix m = owner->PodSlots(group)[i];
        const dxlib::Vector3 from(m._41, m._42, m._43);
        AutoFunnel* pod = AutoFunnel::Create(side, from, group, i);
        pod->SetPose(m);
        controller->pods[k] = pod;
        // A short plan has no delay, so all three pods keep the same timing.
        const std::uint32_t d = shortPlan ? 0 : FramesOf(controller->SectionElement(delayKey, k));
        // The draw order is fixed (j, then k, then m, pod 0 first). Reordering these calls changes
        // which jitter each pod receives.
        const float j1 = FunnelJitter(*battle), j2 = FunnelJitter(*battle), j3 = FunnelJitter(*battle);
        std::vector<FunnelWaypoint>& plan = pod->plan;
        plan.push_back(
            {FunnelWaypoint::kWorld, static_cast<int>(t1 + d), from.x + j1, from.y + (j2 + h), from.z + j3});
        // The same place again, five frames later.
        plan.push_back(plan.back());
        plan.back().frame += 5;
        const float k1 = FunnelJitter(*battle), k2 = FunnelJitter(*battle), k3 = FunnelJitter(*battle);
        // Meeting waypoint: with t1 = 30, t2 = 40 and d = 0 it falls at frame 30 + 15 = 45. It
        // lies within ±3 of the middle in x and z, and 0 to 6 above it.
        plan.push_back({FunnelWaypoint::kWorld, static_cast<int>(t1 + TravelLessTen(t2) / 2 + d),
                        middle.x + 3.0f * k1, middle.y + (3.0f * k2 + 3.0f), middle.z + 3.0f * k3});
        plan.push_back(plan.back());
        plan.back().frame += 5;
        // Firing place at t1 + (t2 - 10) + d, relative to the opponent. It is read from the places
        // list as the triple starting at 3k, with x mirrored by group.
        plan.push_back({FunnelWaypoint::kOpponent, static_cast<int>(t1 + TravelLessTen(t2) + d),
                        mirror * controller->SectionElement(kKeyFunnelPlaces, 3 * k),
                        controller->SectionElement(kKeyFunnelPlaces, 3 * k + 1),
                        controller->SectionElement(kKeyFunnelPlaces, 3 * k + 2)});
        // A short plan ends at the firing place, so that pod draws only six jitters.
        if (shortPlan) continue;
        const float m1 = FunnelJitter(*battle), m2 = FunnelJitter(*battle), m3 = FunnelJitter(*battle);
        // The firing place is repeated 30 frames later, then followed 10 frames after that by a
        // drift of up to ±5 in x and z and 2 to 8 upward.
        plan.push_back(plan.back());
        plan.back().frame += 30;
        FunnelWaypoint drift = plan.back();
        drift.frame += 10;
        drift.x += 5.0f * m1;
        drift.y += 3.0f * m2 + 5.0f;
        drift.z += 5.0f * m3;
        plan.push_back(drift);
    }
}

void LaunchedFunnel::Update(IBattle* battle) {
    PlayFirstSound(battle, kPodLaunchSound);
    // t is negative before the offset, so firing only happens at ages where an entry of the delay
    // list matches t.
    const int t = static_cast<int>(age) - fireOffset;
    const int j = SectionIndexOfInt(kKeyFunnelDelays[group == 1 ? 1 : 0], t);
    if (j != -1) {
        // Taking j mod 3 cycles longer delay lists through the pods; for example, entry 4 fires
        // pod 1.
        AutoFunnel* pod = pods[static_cast<std::size_t>(j % 3)];
        const dxlib::Vector3 ahead(0.0f, 0.0f, 1.0f);
        dxlib::Vector3 muzzle;
        // The muzzle is the point (0, 0, 1) transformed by the pod's pose, which is one unit along
        // the pod's local z.
        dxlib::Vec3TransformCoord(&muzzle, &ahead, pod->GetPose());
        FireShot(ownerSide, muzzle, pod->yaw);
    }
    ++age;
    if (lifetime <= age) Vanish();
}

void LaunchedFunnel::OnVanish() {
    for (AutoFunnel* pod : pods)
        if (pod != nullptr) pod->Vanish();
    // The return starts from the controller's place with yaw 0, after all three pods have been
    // vanished.
    ReturnFunnel::Fire(group, ownerSide, position, 0.0f);
}

}  // namespace game::player04
