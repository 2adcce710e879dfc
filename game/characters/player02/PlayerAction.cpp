// CPlayer::UpdateAction: character 02's frame after its command decision and movement.
#include "game/battle/Battle.h"
#include "game/battle/Billboard.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player02/Player.h"
#include "game/characters/player02/WeaponStates.h"
#include "game/services/Angles.h"

namespace game::player02 {

namespace {

// Where a weapon state leaves the body.
enum class Launch { RightShot, Hammer, Palms };

using ShotCreator = void (*)(int owner, const dxlib::Vector3& position, float yaw);
using VolleyCreator = void (*)(int owner, float yaw, const dxlib::Vector3& first,
                               const dxlib::Vector3& second);

// A motion range that fires a weapon state at the times of its fire-frame list.
struct FireRow {
    int first, last;
    std::uint32_t listKey, costKey;
    int side;
    ShotCreator shot;      // right and left states
    VolleyCreator volley;  // centre states
    float turnSign;        // centre states: the direction turns by this × the slide angle
};

constexpr FireRow kFireRows[] = {
    {39, 47, 0xA35A27C2, 0x8D741A35, kRightWeapon, &WalkRW::Create, nullptr, 0.0f},
    {48, 50, 0xC5ADE0B3, 0xE65AA931, kRightWeapon, &Dash8RW::Create, nullptr, 0.0f},
    {51, 54, 0x25729780, 0x0685DE02, kRightWeapon, &Dash6RW::Create, nullptr, 0.0f},
    {55, 55, 0xAA1000D7, 0x89E74955, kRightWeapon, &Dash2RW::Create, nullptr, 0.0f},
    {57, 57, 0x876C636F, 0xA9425E98, kRightWeapon, &JumpRW::Create, nullptr, 0.0f},
    {96, 96, 0xA870E70E, 0xABE5F24B, kRightWeapon, &CrouchRW::Create, nullptr, 0.0f},
    {97, 98, 0x8CDEA2C2, 0xAF29EB40, kRightWeapon, &SlideRW::Create, nullptr, 0.0f},
    {58, 66, 0x771B181D, 0x593525EA, kLeftWeapon, &WalkLW::Create, nullptr, 0.0f},
    {67, 69, 0x11ECDF6C, 0x321B96EE, kLeftWeapon, &Dash8LW::Create, nullptr, 0.0f},
    {70, 73, 0xF133A85F, 0xD2C4E1DD, kLeftWeapon, &Dash6LW::Create, nullptr, 0.0f},
    {74, 74, 0x7E513F08, 0x5DA6768A, kLeftWeapon, &Dash2LW::Create, nullptr, 0.0f},
    {76, 76, 0x532D5CB0, 0x7D036147, kLeftWeapon, &JumpLW::Create, nullptr, 0.0f},
    {99, 99, 0x7C31D8D1, 0x7FA4CD94, kLeftWeapon, &CrouchLW::Create, nullptr, 0.0f},
    {100, 101, 0x589F9D1D, 0x7B68D49F, kLeftWeapon, &SlideLW::Create, nullptr, 0.0f},
    {77, 85, 0xF08304D2, 0xDEAD3925, kCenterWeapon, nullptr, &WalkCW::Create, 0.0f},
    {86, 88, 0x9674C3A3, 0xB5838A21, kCenterWeapon, nullptr, &Dash8CW::Create, 0.0f},
    {89, 92, 0x76ABB490, 0x555CFD12, kCenterWeapon, nullptr, &Dash6CW::Create, 0.0f},
    {93, 93, 0xF9C923C7, 0xDA3E6A45, kCenterWeapon, nullptr, &Dash2CW::Create, 0.0f},
    {95, 95, 0xD4B5407F, 0xFA9B7D88, kCenterWeapon, nullptr, &JumpCW::Create, 0.0f},
    {102, 102, 0xFBA9C41E, 0xF83CD15B, kCenterWeapon, nullptr, &CrouchCW::Create, 0.0f},
    {103, 103, 0xDF0781D2, 0xFCF0C850, kCenterWeapon, nullptr, &SlideCW::Create, 1.0f},
    {104, 104, 0xDF0781D2, 0xFCF0C850, kCenterWeapon, nullptr, &SlideCW::Create, -1.0f},
};

// The slide volley's turn from the facing, degrees.
constexpr std::uint32_t kKeySlideVolleyAngle = 0xA236AE5B;
// The crouching hammer throw's flash: texture 1, 1.6 × 1.6.
constexpr int kCrouchLeftMotion = 99;
constexpr float kFlashSize = 1.6f;

// A close-range motion pair: one-frame hits at the times of its window.
struct StrikeRow {
    int motion, second;
    std::uint32_t loKey, hiKey, sizeKey, hit0Key, hit1Key;
};

constexpr StrikeRow kRightStrike{56, 105, 0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, 0xEA9E25FB, 0xC6724F58};
constexpr StrikeRow kLeftStrike{75, 106, 0x04967309, 0x996CCD6A, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB};
constexpr StrikeRow kCenterStrike{94, 107, 0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, 0x512573C9, 0x07DBD822};

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    rightShotPoint = RightShotPoint();
    hammerPoint = HammerPoint();
    rightPalmPoint = RightPalmPoint();
    leftPalmPoint = LeftPalmPoint();
    const int m = GetMotion();
    const int t = GetMotionTime();
    FireWeaponStates(battle, m, t);
    Strike(battle, m, t);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    MoveBodySpheres();
}

void CPlayer::FireWeaponStates(IBattle* battle, int m, int t) {
    for (const FireRow& row : kFireRows) {
        if (m < row.first || m > row.last) continue;
        if (ParamIndexOfInt(row.listKey, t) < 0) return;
        if (!ConsumeGauge(row.side, ParamFloat(row.costKey))) return;
        const float facing = facingAngles.y;
        if (row.volley != nullptr) {
            const float turn = row.turnSign * ParamFloat(kKeySlideVolleyAngle) * kDegreesToRadiansShort;
            row.volley(side, row.turnSign != 0.0f ? facing + turn : facing, leftPalmPoint, rightPalmPoint);
        } else {
            row.shot(side, row.side == kLeftWeapon ? hammerPoint : rightShotPoint, facing);
        }
        if (m == kCrouchLeftMotion && textures.size() > kFlashTexture && !textures[kFlashTexture].IsEmpty())
            battle->AddExtra(CBillboard::Create(side, hammerPoint, textures[kFlashTexture]->texture,
                                                kFlashSize, kFlashSize, 0.0f));
        return;
    }
}

void CPlayer::Strike(IBattle* battle, int m, int t) {
    const StrikeRow* row = nullptr;
    for (const StrikeRow* candidate : {&kRightStrike, &kLeftStrike, &kCenterStrike})
        if (m == candidate->motion || m == candidate->second) row = candidate;
    if (row == nullptr) return;
    // The hammer strikes only from the hand.
    if (row == &kLeftStrike && !hammerInHand) return;
    const float time = static_cast<float>(t);
    if (time < ParamFloat(row->loKey) || time > ParamFloat(row->hiKey)) return;
    const float size = ParamFloat(row->sizeKey);
    const float hit0 = ParamFloat(row->hit0Key);
    const float hit1 = ParamFloat(row->hit1Key);
    const auto hitAt = [&](const dxlib::Vector3& at) {
        battle->AddWeapon2(OneframeWeapon::Create(side, at, size, hit0, hit1));
    };
    if (row == &kRightStrike) {
        hitAt(rightShotPoint);
    } else if (row == &kLeftStrike) {
        hitAt(hammerPoint);
    } else {
        const dxlib::Vector3 middle((rightShotPoint.x + hammerPoint.x) * 0.5f,
                                    (rightShotPoint.y + hammerPoint.y) * 0.5f,
                                    (rightShotPoint.z + hammerPoint.z) * 0.5f);
        hitAt(middle);
        hitAt(rightShotPoint);
        hitAt(hammerPoint);
    }
}

void CPlayer::MoveBodySpheres() {
    dxlib::Matrix m = *GetFrameMatrix(kBodyBone);
    const dxlib::Matrix body = BodyMatrix();
    dxlib::MatrixMultiplyInPlace(&m, &body);
    const float lift[2] = {0.1f, 0.6f};
    for (int i = 0; i < 2; ++i) {
        collisionRecords[i].from = collisionRecords[i].to;
        collisionRecords[i].to = dxlib::Vector3(m._41, m._42 - lift[i], m._43);
        collisionRecords[i].radius = kBodySphereRadius;
    }
}

}  // namespace game::player02
