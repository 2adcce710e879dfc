/*
 * Builds character 02. It loads the figure, tail, hands and hammer, retextures them for its side,
 * and puts the hammer back in hand at each round. The hammer flag links the gauge methods: a
 * successful left-weapon consumption clears it, and while it is clear both gauge tests refuse the
 * left weapon. Hand transforms and point offsets come from the script's param and are cached in
 * hands, which is rebuilt only when a different param object is set. HandPoint carries an offset
 * through a hand transform, a named bone frame and the body matrix.
 */
#include "game/characters/player02/Player.h"

#include "game/characters/weapons/TwoChainScripts.h"
#include "game/services/Angles.h"

namespace game::player02 {

namespace {

// Volume given to LoadMoveSounds once the body has loaded.
constexpr int kDashVolume = -950;

gmlib::smart_ptr<MeshPlayer> LoadPart(const char* name, common::IFileLoader* loader) {
    return gmlib::smart_ptr<MeshPlayer>(MeshPlayer::Load(name, loader));
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    // Two body spheres: the third record ends the list.
    collisionRecords[2].kind = kCollisionEnd;
}

CPlayer::~CPlayer() {
    // The reverse order of declaration.
    ponytailMesh = {};
    hammerMesh = {};
    rightHandOpen = {};
    leftHandOpen = {};
    rightHandClosed = {};
    leftHandClosed = {};
}

IPlayer* CPlayer::Clone() {
    // The ponytail is replaced with CloneModel's result, and the other part pointers stay as
    // CloneOf left them.
    CPlayer* copy = CloneOf(*this);
    copy->ponytailMesh = CloneModel(ponytailMesh);
    return copy;
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    return weapons::LoadTwoChainScripts(*this, loader);
}

bool CPlayer::LoadFiles() {
    // The extra parts load inside LoadBody's callback. A false result returns before any sounds,
    // colours or weapon resources are loaded.
    const bool loaded = LoadBody(kSlots, [this] {
        ponytailMesh = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("ponytail.x", fileLoader));
        leftHandClosed = LoadPart("lHand_close.x", fileLoader);
        rightHandClosed = LoadPart("rHand_close.x", fileLoader);
        leftHandOpen = LoadPart("lHand_open.x", fileLoader);
        rightHandOpen = LoadPart("rHand_open.x", fileLoader);
        hammerMesh = LoadPart("hammer.x", fileLoader);
    });
    if (!loaded) return false;

    LoadMoveSounds(kDashVolume);

    LoadSideColors();
    // A tail that failed to load is skipped. The cast hands the skinned tail to the same
    // retexturing the rigid parts use.
    if (!ponytailMesh.IsEmpty()) RetextureFromColorFolder(static_cast<dxlib::CFigure&>(*ponytailMesh));
    // Each of the five rigid parts is retextured only if it loaded.
    for (const gmlib::smart_ptr<MeshPlayer>* part :
         {&leftHandClosed, &rightHandClosed, &leftHandOpen, &rightHandOpen, &hammerMesh})
        if (!part->IsEmpty()) RetextureFromColorFolder(**part);

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    // Every round starts with the hammer in hand, whatever state the previous round ended in.
    hammerInHand = true;
    ResetHurtSpheres(kBodySphereRadius);
}

bool CPlayer::CheckGauge(int weaponSide, float cost) {
    if (weaponSide == kLeftWeapon && !hammerInHand) {
        // The refusal also sets the left weapon's fire latch and starts its short-gauge timer.
        // ConsumeGauge's refusal below starts only the timer.
        fireLatch[kLeftWeapon] = 1;
        gaugeShortTimer[kLeftWeapon] = kGaugeShortFrames;
        return false;
    }
    return CPlayerBase::CheckGauge(weaponSide, cost);
}

bool CPlayer::ConsumeGauge(int weaponSide, float cost) {
    if (weaponSide == kLeftWeapon && !hammerInHand) {
        gaugeShortTimer[kLeftWeapon] = kGaugeShortFrames;
        return false;
    }
    if (!CPlayerBase::ConsumeGauge(weaponSide, cost)) return false;
    // The hammer leaves the hand only after the base has actually taken the gauge, so a failed
    // consumption keeps it.
    if (weaponSide == kLeftWeapon) hammerInHand = false;
    return true;
}

namespace {

// Translation(offset) × YawPitchRoll of the (pitch, yaw, roll) triple in degrees.
dxlib::Matrix HandTransform(const IPlayer& player, std::uint32_t offsetKey, std::uint32_t anglesKey) {
    // The last row holds the offset triple, giving a pure translation in row-vector layout.
    dxlib::Matrix hand(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, player.ParamElement(offsetKey, 0),
                       player.ParamElement(offsetKey, 1), player.ParamElement(offsetKey, 2), 1);
    dxlib::Matrix turn;
    // The argument order is yaw, pitch, roll, so element 1 goes first, then element 0, then
    // element 2.
    dxlib::MatrixRotationYawPitchRoll(&turn, player.ParamElement(anglesKey, 1) * kDegreesToRadiansShort,
                                      player.ParamElement(anglesKey, 0) * kDegreesToRadiansShort,
                                      player.ParamElement(anglesKey, 2) * kDegreesToRadiansShort);
    dxlib::MatrixMultiplyInPlace(&hand, &turn);
    return hand;
}

dxlib::Vector3 Triple(const IPlayer& player, std::uint32_t key) {
    return dxlib::Vector3(player.ParamElement(key, 0), player.ParamElement(key, 1),
                          player.ParamElement(key, 2));
}

}  // namespace

const CPlayer::HandPlaces& CPlayer::Hands() {
    // The cache stays valid while the same param object is held, and swapping the param set forces
    // a rebuild.
    if (hands.made && hands.param == param) return hands;
    hands.param = param;
    hands.made = true;
    hands.right = HandTransform(*this, kKeyRightHandOffset, kKeyRightHandAngles);
    hands.left = HandTransform(*this, kKeyLeftHandOffset, kKeyLeftHandAngles);
    hands.rightShot = Triple(*this, kKeyRightShotOffset);
    hands.hammer = Triple(*this, kKeyHammerOffset);
    hands.rightPalm = Triple(*this, kKeyRightPalmOffset);
    hands.leftPalm = Triple(*this, kKeyLeftPalmOffset);
    return hands;
}

dxlib::Vector3 CPlayer::HandPoint(const dxlib::Vector3& offset, const dxlib::Matrix& hand,
                                  std::uint32_t boneKey, const dxlib::Matrix& body) {
    // The offset is transformed as a point, so the translations of hand, frame and body all apply.
    const dxlib::Matrix m = PartWorld(hand, boneKey, body);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &offset, &m);
    return out;
}

bool CPlayer::HandsOpenIn(int motion) {
    // Open hands cover motions 77 to 93, 95, and 102 to 104. For example, 94 and 101 draw closed
    // hands.
    return (motion >= 77 && motion <= 93) || motion == 95 || (motion >= 102 && motion <= 104);
}

}  // namespace game::player02
