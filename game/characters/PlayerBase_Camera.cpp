// The world matrix and aim point, the chase camera, the script camera, the view-window counters and
// the dangling chains.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/PlayerInput.h"

namespace game {

namespace {

constexpr std::uint32_t kKeyAimBone = 0x4FC9C459;       // string
constexpr std::uint32_t kKeyCameraFollow = 0x32F6E5F9;  // degrees a frame
constexpr std::uint32_t kKeyChainBone = 0x03D352C3;     // string
constexpr std::uint32_t kKeyChainAngles = 0xC771958A;   // degrees, 3
constexpr std::uint32_t kKeyChainOffset = 0x167EA426;   // 3

// The camera's fixed values of the settings object (not stored in the ini file).
constexpr float kBaseDistance = 6.5f;
constexpr float kLowPitchDistance = 5.5f;
constexpr float kCloseDistance = 5.5f;
constexpr float kDistanceStep = 0.033f;
constexpr float kCloseSideAngle = 10.0f;  // degrees
constexpr float kSideAngleStep = 0.33f;   // degrees a frame
constexpr float kEyeHeight = 1.6f;
constexpr float kTargetOffset = -1.0f;

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPitchStep = 0.17453294f;    // 10 degrees
constexpr float kMarkerStep = 0.017453292f;  // 1 degree
constexpr float kLowPitch = 0.05235988f;     // 3 degrees
constexpr float kViewWindow = 0.34906587f;   // 20 degrees
constexpr float kLowestAim = 0.8f;
constexpr int kSettleSteps = 60;

float Wrap(float a) {
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

// x moved toward y by at most s.
float Approach(float x, float y, float s) {
    const float diff = y - x;
    if (std::fabs(diff) <= s) return y;
    return diff > 0.0f ? x + s : x - s;
}

// The same for angles: the difference is taken the short way round.
float ApproachAngle(float x, float y, float s) {
    const float diff = Wrap(y - x);
    if (std::fabs(diff) <= s) return y;
    return diff > 0.0f ? x + s : x - s;
}

dxlib::Vector3 Translation(const dxlib::Matrix& m) {
    return dxlib::Vector3(m._41, m._42, m._43);
}

}  // namespace

dxlib::Matrix CPlayerBase::BodyMatrix() const {
    dxlib::Matrix body = yawTurns.Of(facingAngles.y + kPi);
    body._41 = position.x;
    body._42 = position.y;
    body._43 = position.z;
    return body;
}

void CPlayerBase::UpdateWorldMatrix() {
    dxlib::Matrix bone = *GetFrameMatrix(ParamString(kKeyAimBone));
    bone._42 = std::max(bone._42, kLowestAim);
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, &bone, &body);
    aimPoint = Translation(world);
    drawnPosition = position;
}

float* CPlayerBase::GetBackMatrix(float out[3]) {
    const dxlib::Matrix* bone = GetFrameMatrix(ParamString(kKeyAimBone));
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, bone, &body);
    out[0] = world._41;
    out[1] = world._42;
    out[2] = world._43;
    return out;
}

void CPlayerBase::UpdateCamera() {
    IBattle* battle = GetRunningBattle();
    IPlayer* opponent = battle != nullptr ? battle->GetPlayer(1 - side) : nullptr;
    const dxlib::Vector3 other = opponent != nullptr ? opponent->position : position;

    // The pitch from the eye down to the opponent's target point.
    const dxlib::Vector3 d(position.x - other.x, (other.y + kTargetOffset) - (position.y + kEyeHeight),
                           other.z - position.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float pitch = length > 0.0f ? std::asin(std::clamp(-d.y / length, -1.0f, 1.0f)) : 0.0f;
    facingAngles.x = std::clamp(pitch, -GetTurnLimit(), GetTurnSpeed());

    facingAngles.x = Wrap(facingAngles.x);
    facingAngles.y = Wrap(facingAngles.y);
    facingAngles.z = Wrap(facingAngles.z);
    cameraAngles.x = Wrap(cameraAngles.x);
    cameraAngles.y = Wrap(cameraAngles.y);
    cameraAngles.z = Wrap(cameraAngles.z);

    cameraAngles.x = ApproachAngle(cameraAngles.x, facingAngles.x, kPitchStep);
    // The camera keeps its heading while a jump takes off.
    if (!(motion == 28 && motionTime < 8))
        cameraAngles.y =
            ApproachAngle(cameraAngles.y, facingAngles.y, ParamFloat(kKeyCameraFollow) * kPi / 180.0f);
    cameraAngles.z = ApproachAngle(cameraAngles.z, facingAngles.z, kMarkerStep);

    const bool close = GetMotionParam(nullptr);
    if (cameraAngles.x < -kLowPitch)
        cameraDistance[0] = kBaseDistance + (kLowPitchDistance - kBaseDistance) *
                                                (-cameraAngles.x - kLowPitch) / (GetTurnLimit() - kLowPitch);
    else
        cameraDistance[1] = close ? kCloseDistance : kBaseDistance;
    cameraDistance[0] = Approach(cameraDistance[0], cameraDistance[1], kDistanceStep);

    targetSideAngle = close ? kCloseSideAngle : 0.0f;
    sideAngle = Approach(sideAngle, targetSideAngle, kSideAngleStep);

    dxlib::Matrix view = yawTurns.Of(cameraAngles.y + sideAngle * kPi / 180.0f);
    view._41 = position.x;
    view._42 = position.y;
    view._43 = position.z;
    const dxlib::Vector3 eye(0.0f, kEyeHeight, 0.0f);
    const dxlib::Vector3 behind(0.0f, kEyeHeight + cameraDistance[0] * std::sin(cameraAngles.x),
                                -cameraDistance[0] * std::cos(cameraAngles.x));
    dxlib::Vec3TransformCoord(&cameraLookAt, &eye, &view);
    dxlib::Vec3TransformCoord(&cameraPosition, &behind, &view);
}

bool CPlayerBase::GetScriptCamera(std::uint32_t frame, dxlib::Vector3* eye, dxlib::Vector3* lookAt) {
    if (motion != 38 || cameraScript.IsEmpty()) return false;
    const int at = static_cast<int>(frame);
    cameraScript->Start(at);
    *eye = CameraScript::GetCamera(cameraScript->GetEyeTrack(), at);
    *lookAt = CameraScript::GetCamera(cameraScript->GetAtTrack(), at);
    return true;
}

void CPlayerBase::GetOpponentOffset(IBattle* battle) {
    IPlayer* opponent = battle->GetPlayer(1 - side);
    if (opponent == nullptr) return;
    const float b1 = ViewOpponent(position, facingAngles.y, opponent, &yawTurns).angle;

    const dxlib::Vector3 back =
        RotateYaw(dxlib::Vector3(0.0f, 0.0f, -kBaseDistance), cameraAngles.y, &yawTurns);
    const dxlib::Vector3 base(position.x + back.x, position.y + back.y, position.z + back.z);
    const dxlib::Vector3 r2 =
        RotateYaw(dxlib::Vector3(opponent->position.x - base.x, opponent->position.y - base.y,
                                 opponent->position.z - base.z),
                  -cameraAngles.y, &yawTurns);
    const float b2 = CalcYaw(r2);

    if (b2 >= -kViewWindow && b2 <= kViewWindow && b1 >= -kQuarterTurn && b1 <= kQuarterTurn)
        ++lockOnFrames;
    else
        lockOnFrames = 0;
    if (b2 > -kViewWindow && b2 <= kViewWindow)
        outOfViewFrames = 0;
    else
        ++outOfViewFrames;
}

const CPlayerBase::ChainMounts& CPlayerBase::GetChainMounts() {
    PlayerFigure* body = GetFigure();
    ChainMounts& m = chainMounts;
    if (m.figure == body && m.param == param.get() && m.mounts.size() == chains.size() && m.frame != nullptr)
        return m;
    m.figure = body;
    m.param = param.get();
    const std::string& bone = ParamString(kKeyChainBone);
    m.boneOffset = body != nullptr ? body->GetBoneOffsetMatrix(bone) : nullptr;
    m.frame = GetFrameMatrix(bone);
    m.mounts.resize(chains.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // The second and later chains hang mirrored.
        const float s = i == 0 ? 1.0f : -1.0f;
        dxlib::Matrix& root = m.mounts[i];
        dxlib::MatrixRotationYawPitchRoll(&root, ParamElement(kKeyChainAngles, 1) * s * kDegreesToRadians,
                                          ParamElement(kKeyChainAngles, 0) * kDegreesToRadians,
                                          ParamElement(kKeyChainAngles, 2) * kDegreesToRadians);
        dxlib::Matrix offset(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        offset._41 = ParamElement(kKeyChainOffset, 0) * s;
        offset._42 = ParamElement(kKeyChainOffset, 1);
        offset._43 = ParamElement(kKeyChainOffset, 2);
        dxlib::MatrixMultiplyInPlace(&root, &offset);
    }
    return m;
}

void CPlayerBase::UpdateChains(int mode, std::vector<ChainPhysics*>* later) {
    if (chains.empty()) return;
    const ChainMounts& mounts = GetChainMounts();
    // The anchor bone's skinning matrix in the world.
    dxlib::Matrix anchor(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    if (mounts.boneOffset != nullptr) anchor = *mounts.boneOffset;
    dxlib::MatrixMultiplyInPlace(&anchor, mounts.frame);
    const dxlib::Matrix bodyMatrix = BodyMatrix();
    dxlib::MatrixMultiplyInPlace(&anchor, &bodyMatrix);

    // The last steps go together (each chain's nodes are its own alone).
    thread_local std::vector<ChainPhysics*> own;
    own.clear();
    std::vector<ChainPhysics*>& steps = later != nullptr ? *later : own;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        dxlib::Matrix root = mounts.mounts[i];
        dxlib::MatrixMultiplyInPlace(&root, &anchor);
        const dxlib::Vector3 rootPos = Translation(root);
        const dxlib::Vector3 rootDir(root._31, root._32, root._33);

        ChainPhysics& chain = chains[i];
        switch (mode) {
            case 0:
                chain.Reset(rootPos, rootDir);
                for (int n = 0; n < kSettleSteps; ++n) chain.Step();
                break;
            case 1:
                chain.Follow(rootPos, rootDir);
                break;
            case 2:
                chain.Carry(rootPos, rootDir);
                break;
            case 3:
                chain.Reset(rootPos, rootDir);
                break;
            default:
                break;
        }
        steps.push_back(&chain);
    }
    if (later == nullptr) ChainPhysics::StepTogether(own.data(), own.size());
}

}  // namespace game
