#include "game/characters/PlayerBase.h"

#include <algorithm>

#include "game/battle/Battle.h"

namespace game {

namespace {

bool OneOf(std::uint32_t m, std::initializer_list<std::uint32_t> motions) {
    return std::find(motions.begin(), motions.end(), m) != motions.end();
}

bool InRanges(std::uint32_t m, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges) {
    for (const auto& [low, high] : ranges)
        if (m >= low && m <= high) return true;
    return false;
}

}  // namespace

CPlayerBase::CPlayerBase(int side) : IPlayer(side) {
    for (CollisionRecord& record : collisionRecords) record.kind = kCollisionSweptSphere;
}

CPlayerBase::~CPlayerBase() {
    chains.clear();
}

void CPlayerBase::SetMotion(std::uint32_t motion_, std::uint32_t time, std::uint32_t fadeFrames) {
    previousMotion = motion;
    previousMotionTime = motionTime;
    motion = motion_;
    motionTime = time;
    if (figure.IsEmpty() || motion >= motionRemap.size()) return;
    dxlib::AnimationManager& manager = figure->GetAnimation();
    const std::uint32_t clip = static_cast<std::uint32_t>(motionRemap[motion]);
    // A figure without the clip keeps playing what it played.
    if (!manager.GetController() || clip >= manager.GetClips().size()) return;
    manager.SetAnimation(clip, time, fadeFrames);
}

void CPlayerBase::AdvanceMotion(int frames) {
    motionTime += static_cast<std::uint32_t>(frames);
    if (!figure.IsEmpty()) figure->GetAnimation().Update(frames);
}

int CPlayerBase::GetAnimationSet() {
    if (figure.IsEmpty()) return 0;
    const dxlib::AnimationManager& manager = figure->GetAnimation();
    const auto& clips = manager.GetClips();
    return manager.GetCurrent() < clips.size() ? static_cast<int>(clips[manager.GetCurrent()].length) : 0;
}

bool CPlayerBase::IsAirborne() {
    if (motion == 28 && motionTime != 0) return true;
    return OneOf(motion, {29, 32, 33, 36, 37, 57, 76, 95, 108, 109});
}

bool CPlayerBase::IsDownMotion() {
    return OneOf(motion, {31, 32, 33, 34, 36, 37});
}

bool CPlayerBase::IsStandingMotion() {
    return OneOf(motion, {0, 1, 2, 39, 58, 77});
}

bool CPlayerBase::IsWalkMotion() {
    return InRanges(motion, {{3, 10}, {40, 47}, {59, 66}, {78, 85}});
}

bool CPlayerBase::IsDashMotion() {
    return InRanges(motion, {{11, 26}, {48, 55}, {67, 74}, {86, 93}});
}

bool CPlayerBase::GetMotionParam(int* out) {
    int value;
    switch (motion) {
        case 27:
            value = 0;
            break;
        case 56:
        case 105:
            value = static_cast<int>(ParamFloat(kKeyCloseTime[0]));
            break;
        case 75:
        case 106:
            value = static_cast<int>(ParamFloat(kKeyCloseTime[1]));
            break;
        case 94:
        case 107:
            value = static_cast<int>(ParamFloat(kKeyCloseTime[2]));
            break;
        default:
            return false;
    }
    if (out != nullptr) *out = value;
    return true;
}

int CPlayerBase::GetDownFrame() {
    if (OneOf(motion, {31, 32, 36}) && motionTime < 20) return static_cast<int>(motionTime);
    return -1;
}

float CPlayerBase::GetTurnSpeed() {
    if (!IsAirborne() || OneOf(motion, {29, 32, 33})) return 0.13962634f;
    return 1.2217305f;
}

float CPlayerBase::GetSideParam(int weaponSide) {
    auto range = [this](int s) { return ParamElement(kKeyCloseRange[s], 0); };
    if (weaponSide >= 0 && weaponSide <= 2) return range(weaponSide);
    if (weaponSide == 3) return std::max(std::max(range(0), range(1)), range(2));
    return 0.0f;
}

void CPlayerBase::PlaceOnStage() {
    velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    if (IBattle* battle = GetRunningBattle()) position.y = battle->GetStageHeight(&position, GetRadius());
}

void CPlayerBase::ResetToStand() {
    if (!figure.IsEmpty() && figure->GetFrameCount() != 0) figure->ResetPose();
    SetMotion(0, 0, 0);
    PlaceOnStage();
}

void CPlayerBase::ResetToPose() {
    if (!figure.IsEmpty() && figure->GetFrameCount() != 0) figure->ResetPose();
    SetMotion(38, 0, 0);
    PlaceOnStage();
}

void CPlayerBase::StopAndLand() {
    PlaceOnStage();
}

void CPlayerBase::CountDown() {
    if (decayDelay != 0) --decayDelay;
    if (motion == 30 && motionTime == 0) {
        decayDelay = 0;
        hitAccumulation = 0;
    }
    if (decayDelay == 0 && hitAccumulation != 0) {
        const std::uint32_t step = motion == 0 ? 10 : IsDashMotion() ? 3 : 5;
        hitAccumulation = hitAccumulation > step ? hitAccumulation - step : 0;
    }
}

}  // namespace game
