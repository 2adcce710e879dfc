// The steps of a frame that every character's UpdateAction repeats: counters, gauge refill, the
// floor ring, the dash wave and sounds, the fire points and the boosters.
#include <algorithm>

#include "game/battle/Battle.h"
#include "game/battle/DashWave.h"
#include "game/battle/Sprite.h"
#include "game/characters/PlayerBase.h"

namespace game {

namespace {

constexpr float kFloorRingLift = 0.005f;
constexpr float kFloorRingSize = 3.0f;
constexpr float kBoosterStep = 70.0f;  // degrees a frame

bool AtStartOf(std::uint32_t motion, std::uint32_t time, std::uint32_t first, std::uint32_t last) {
    return time == 0 && motion >= first && motion <= last;
}

}  // namespace

void CPlayerBase::ResetRound(int lifePercent, int secondPercent_) {
    IPlayer::ResetRound(lifePercent, secondPercent_);
    boosterAngle = 0.0f;
    ResetHurtSpheres(kHurtSphereStartRadius);
}

void CPlayerBase::CountFrameCounters() {
    CountDown();
    if (hitFlag > 0) --hitFlag;
    ++hitFreeCounter;
    if (getUpTimer > 0) --getUpTimer;
}

void CPlayerBase::RefillGauges() {
    const float percent = static_cast<float>(GetSecondPercent());
    for (int i = 0; i < 3; ++i) {
        float v = static_cast<float>(gauge[i]) + ParamFloat(kKeyRefillRate[i]) * percent / 100.0f;
        v = std::min(v, static_cast<float>(kGaugeFull));
        // A negative rate empties the gauge no further than 0 (and a rate that is no number not at all).
        if (!(v > 0.0f)) v = 0.0f;
        gauge[i] = static_cast<std::uint32_t>(v);
    }
}

void CPlayerBase::CountDownShortTimers() {
    for (std::int32_t& timer : gaugeShortTimer)
        if (timer > 0) --timer;
}

void CPlayerBase::EndFrame(IBattle* battle) {
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
}

void CPlayerBase::AddFloorRing(IBattle* battle) {
    if (motionTime != 0 || !(motion == 30 || motion == 33 || motion == 34 || motion == 37)) return;
    if (skinMeshes.empty()) return;
    const gmlib::smart_ptr<dxlib::ISkinMesh> ring = CloneSkinMesh(kFloorRingSkinMesh);
    if (ring.IsEmpty()) return;
    const D3DXVECTOR3 at(position.x, battle->GetStageHeight(&position, GetRadius()) + kFloorRingLift,
                         position.z);
    battle->AddExtra(CSprite::Create(side, at, facingAngles.y, kFloorRingSize, ring));
}

void CPlayerBase::AddDashWave(IBattle* battle) {
    if (!AtStartOf(motion, motionTime, 11, 26)) return;
    battle->AddExtra(CDashWave::Create(
        side, GetRadius(),
        meshes.size() > kDashWaveMesh ? GetMesh(kDashWaveMesh) : gmlib::smart_ptr<dxlib::Mesh>()));
}

void CPlayerBase::PlayMoveSounds(IBattle* battle) {
    if (AtStartOf(motion, motionTime, 28, 28))
        battle->PlaySound(sounds.size() > kJumpSound ? GetSound(kJumpSound).get() : nullptr);
    else if (AtStartOf(motion, motionTime, 11, 18))
        battle->PlaySound(sounds.size() > kDashSound ? GetSound(kDashSound).get() : nullptr);
}

dxlib::Matrix CPlayerBase::NamedFrame(std::uint32_t boneKey) {
    static const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    NamedFrames& cache = namedFrames;
    if (cache.figure.get() != figure.get() || cache.param != param) {
        cache.figure = figure;
        cache.param = param;
        cache.frames.clear();
    }
    for (const auto& [key, frame] : cache.frames)
        if (key == boneKey) return *frame;
    const std::string& bone = ParamString(boneKey);
    // An empty name means the body itself: a lookup would find the first frame without a name.
    const dxlib::Matrix* frame = bone.empty() ? &identity : GetFrameMatrix(bone);
    cache.frames.emplace_back(boneKey, frame);
    return *frame;
}

dxlib::Vector3 CPlayerBase::FirePoint(std::uint32_t offsetKey, std::uint32_t boneKey, std::size_t first) {
    const dxlib::Matrix frame = NamedFrame(boneKey);
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, &frame, &body);
    const dxlib::Vector3 offset(-ParamElement(offsetKey, first), ParamElement(offsetKey, first + 1),
                                -ParamElement(offsetKey, first + 2));
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &offset, &world);
    return out;
}

void CPlayerBase::TurnBooster() {
    boosterAngle += kBoosterStep;
    if (boosterAngle >= 360.0f) boosterAngle -= 360.0f;
}

}  // namespace game
