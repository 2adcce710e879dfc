#include "game/characters/player05/Player.h"

#include <atomic>

#include "game/characters/player05/SmokeD.h"
#include "game/characters/player05/WeaponFactory.h"

namespace game::player05 {

namespace {

// Character-05 objects alive: the smoke buffers are the class's, and go with the last of them.
std::atomic<int> g_alive{0};

constexpr float kStartRadius = 0.3f;

}  // namespace

CPlayer::CPlayer(int side_) : CPlayerBase(side_) {
    for (CollisionRecord& record : collision) record.kind = kCollisionSweptSphere;
    ++g_alive;
}

CPlayer::~CPlayer() {
    if (--g_alive == 0) SmokeD::ReleaseSharedBuffers();
}

CPlayer& CPlayer::operator=(const CPlayer& other) {
    CPlayerBase::operator=(other);
    for (int i = 0; i < 3; ++i) collision[i] = other.collision[i];
    endKind = other.endKind;
    return *this;
}

bool CPlayer::LoadFiles() {
    if (!LoadBody(kSlots)) return false;

    LoadMoveSounds(-800);

    LoadSideColors();

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collision) {
        record.from = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = kStartRadius;
    }
}

}  // namespace game::player05
