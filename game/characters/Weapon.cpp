#include "game/characters/Weapon.h"

#include <algorithm>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/Geometry.h"
#include "game/characters/ParamReads.h"
#include "game/characters/Player.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
// What the stage answers for a wall or the outside.
constexpr float kWallHeight = 100.0f;
}  // namespace

float IWeapon::GetParamFloat(const gmlib::IParam* section, std::uint32_t key) {
    return ParamElement(section, key, 0);
}

float IWeapon::SectionElement(std::uint32_t key, std::size_t i) {
    return ParamElement(GetSection(), key, i);
}

const std::string& IWeapon::SectionString(std::uint32_t key) {
    return ParamString(GetSection(), key);
}

int IWeapon::SectionIndexOfInt(std::uint32_t key, int value) {
    return ParamIndexOfInt(GetSection(), key, value);
}

std::uint32_t IWeapon::FramesOf(float value) {
    // Beyond the range of the count, or negative: a weapon that lives no frame.
    if (!(value > 0.0f) || value >= 4294967296.0f) return 0;
    return static_cast<std::uint32_t>(value);
}

IPlayer* IWeapon::GetOwner() const {
    IBattle* battle = GetRunningBattle();
    return battle != nullptr ? battle->GetPlayer(ownerSide) : nullptr;
}

IPlayer* IWeapon::GetOpponent() const {
    IBattle* battle = GetRunningBattle();
    return battle != nullptr ? battle->GetPlayer(1 - ownerSide) : nullptr;
}

const gmlib::IParam* IWeapon::GetSection() {
    IPlayer* owner = GetOwner();
    if (owner == nullptr || !owner->param) return nullptr;
    return owner->param->GetValue(GetWeaponKey());
}

float IWeapon::SectionFloat(std::uint32_t key) {
    const gmlib::IParam* section = GetSection();
    return section != nullptr ? section->GetFloat(key) : 0.0f;
}

float IWeapon::StageHeight(const dxlib::Vector3& point, float radius) {
    IBattle* battle = GetRunningBattle();
    return battle != nullptr ? battle->GetStageHeight2(&point, radius) : kWallHeight;
}

void IWeapon::TurnTowardOpponent(float pitchRate, float yawRate, float lowestYaw, float highestYaw,
                                 float pitchBound1, float pitchBound2) {
    const dxlib::Vector3* target = GetTargetTransform();
    if (target == nullptr) return;
    const TurnBlock block{position, *target,   pitch,      yaw,         pitchRate,
                          yawRate,  lowestYaw, highestYaw, pitchBound1, pitchBound2};
    float turned[2];
    TurnTowards(block, turned);
    pitch = turned[0];
    yaw = turned[1];
}

void IWeapon::Initialize(int side, const dxlib::Vector3* at, float launchYaw, int meshIndex) {
    ownerSide = side;
    IPlayer* owner = GetOwner();
    if (state == kStateUndecided)
        state = owner != nullptr && owner->lockOnFrames != 0 ? kStateLockedOn : kStateFree;
    baseYaw = launchYaw;
    yaw = launchYaw;
    pitch = 0.0f;
    spin = 0.0f;
    if (meshIndex >= 0 && owner != nullptr) mesh = owner->GetMesh(static_cast<std::size_t>(meshIndex));
    position = *at;
    previousPosition = *at;

    const gmlib::IParam* section = GetSection();
    size = section != nullptr ? section->GetFloat(kKeyScale) : 0.0f;
    lifetime = FramesOf(section != nullptr ? section->GetFloat(kKeyWeaponLifetime) : 0.0f);
    speed = GetParamFloat(section, kKeyWeaponSpeed);
    acceleration = GetParamFloat(section, kKeyWeaponAcceleration);
    speedLimit = GetParamFloat(section, kKeyWeaponSpeedLimit);

    if (state == kStateLockedOn && section != nullptr && !section->GetFloatArray(kKeyAimYaw).empty()) {
        const float window = section->GetFloat(kKeyAimYaw) * kDegreesToRadians;
        const float aimPitch = section->GetFloat(kKeyAimPitch) * kDegreesToRadians;
        const float aimPitchLow = section->GetFloat(kKeyAimPitchLow) * kDegreesToRadians;
        pitch = -aimPitch;
        const float current = yaw;
        TurnTowardOpponent(kHalfPi, kHalfPi, current - window, current + window, aimPitchLow, aimPitch);
        baseYaw = yaw;
    }

    homingPitchRate = GetParamFloat(section, kKeyHomingPitchRate) * kDegreesToRadians;
    homingYawRate = GetParamFloat(section, kKeyHomingYawRate) * kDegreesToRadians;
    spinRate = GetParamFloat(section, kKeySpinRate) * kDegreesToRadians;
    homingYawRange = GetParamFloat(section, kKeyHomingYawRange) * kDegreesToRadians;
    homingPitchLow = GetParamFloat(section, kKeyHomingPitchLow) * kDegreesToRadians;
    homingPitchHigh = GetParamFloat(section, kKeyHomingPitchHigh) * kDegreesToRadians;
}

void IWeapon::Update(IBattle*) {
    ++age;
    previousPosition = position;
    // A weapon past its lifetime still makes this frame's move.
    if (age >= lifetime) Vanish();
    spin += spinRate;
    // A class may delay or end its homing by answering IsStateOne; the launch aim stays on the state.
    if (IsStateOne())
        TurnTowardOpponent(homingPitchRate, homingYawRate, baseYaw - homingYawRange, baseYaw + homingYawRange,
                           homingPitchLow, homingPitchHigh);
    if (CheckStageHit()) Vanish();
    if (acceleration > 0.0f)
        speed = std::min(speed + acceleration, speedLimit);
    else if (acceleration < 0.0f)
        speed = std::max(speed + acceleration, speedLimit);
}

dxlib::Vector3 IWeapon::StepVector() {
    const float s = GetSpeed();
    const float cosPitch = std::cos(pitch);
    return dxlib::Vector3(s * (std::sin(yaw) * cosPitch), s * -std::sin(pitch),
                          s * (std::cos(yaw) * cosPitch));
}

bool IWeapon::CheckStageHit() {
    const dxlib::Vector3 v = StepVector();
    const float r = size * 0.25f;
    if (StageHeight(position, r) > position.y - r) return true;

    const dxlib::Vector3 next(position.x + v.x, position.y + v.y, position.z + v.z);
    if (StageHeight(next, r) <= next.y - r) {
        position = next;
        return false;
    }
    return SearchStage(v, r);
}

bool IWeapon::SearchStage(const dxlib::Vector3& v, float r, float clearance) {
    dxlib::Vector3 probe(position.x + v.x / 2.0f, position.y + v.y / 2.0f, position.z + v.z / 2.0f);
    const dxlib::Vector3 step(v.x / 4.0f, v.y / 4.0f, v.z / 4.0f);
    for (int i = 0; i < 8; ++i) {
        if (StageHeight(probe, r) <= probe.y - clearance) {
            position = probe;
            probe = dxlib::Vector3(probe.x + step.x, probe.y + step.y, probe.z + step.z);
        } else {
            probe = dxlib::Vector3(probe.x - step.x, probe.y - step.y, probe.z - step.z);
        }
    }
    return true;
}

void IWeapon::PlayFirstSound(IBattle* battle, int soundIndex) {
    if (age != 0 || soundIndex == -1 || battle == nullptr) return;
    IPlayer* owner = battle->GetPlayer(ownerSide);
    if (owner == nullptr || soundIndex < -1 || static_cast<std::size_t>(soundIndex) >= owner->sounds.size())
        return;
    battle->PlaySound(owner->GetSound(soundIndex).get());
}

void IWeapon::OnHit(int, float t) {
    position = dxlib::Vector3(previousPosition.x + t * (position.x - previousPosition.x),
                              previousPosition.y + t * (position.y - previousPosition.y),
                              previousPosition.z + t * (position.z - previousPosition.z));
    Vanish();
}

HitInfo* IWeapon::GetHitInfo(HitInfo* out) {
    const gmlib::IParam* section = GetSection();
    const auto read = [section](std::uint32_t key) {
        return section != nullptr ? section->GetFloat(key) : 0.0f;
    };
    const float frames = static_cast<float>(age);
    out->damage = std::max(read(kKeyDamage) - frames * read(kKeyDamageDecay), 0.0f);
    out->stun = std::max(read(kKeyStun) - frames * read(kKeyStunDecay), 0.0f);
    return out;
}

dxlib::Vector3* IWeapon::GetDirection(dxlib::Vector3* out) {
    *out = dxlib::Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
    return out;
}

const dxlib::Vector3* IWeapon::GetTargetTransform() {
    IPlayer* opponent = GetOpponent();
    return opponent != nullptr ? opponent->GetTransform() : nullptr;
}

void IWeapon::Draw() {
    if (IBattle* battle = GetRunningBattle()) battle->AddAlphaDrawable(&position, this);
}

void IWeapon::DrawAlpha() {
    DrawMesh(TurnedWorld(yaw, pitch, spin));
}

D3DXMATRIX IWeapon::TurnedWorld(float turnYaw, float turnPitch, float turnRoll) const {
    D3DXMATRIX world, m;
    dxlib::MatrixRotationY(&world, kPi);
    dxlib::MatrixScaling(&m, size, size, size);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    dxlib::MatrixRotationYawPitchRoll(&m, turnYaw, turnPitch, turnRoll);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    m = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    return world;
}

void IWeapon::DrawMesh(const D3DXMATRIX& world) {
    if (mesh.IsEmpty() || mesh->effect.effect == nullptr) return;
    D3DXMATRIX worldViewProjection;
    dxlib::MatrixMultiplyOutOfPlace(&worldViewProjection, &world,
                                    &dxlib::StandardEffect::GetInstance()->viewProjection);
    mesh->effect.effect->SetMatrix("mWVP", &worldViewProjection);
    DrawMeshTextured(mesh);
}

}  // namespace game
