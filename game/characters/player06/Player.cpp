#include "game/characters/player06/Player.h"

#include "game/characters/player06/WeaponResources.h"

namespace game::player06 {

namespace {

constexpr float kStartRadius = 0.3f;

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collision) record.kind = kCollisionSweptSphere;
}

CPlayer::~CPlayer() = default;

const CollisionRecord* CPlayer::GetCollision(int) {
    return collision;
}

IPlayer* CPlayer::Clone() {
    CPlayer* copy = CloneOf(*this);
    copy->tail = CloneModel(tail);
    return copy;
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    if (!CPlayerBase::LoadScripts(loader)) return false;
    chains.clear();
    chains.resize(1);
    if (param) chains[0].LoadParams(*param);
    return true;
}

bool CPlayer::LoadFiles() {
    const bool loaded = LoadBody(kSlots, [this] {
        tail = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("tail.x", fileLoader));
    });
    if (!loaded) return false;

    LoadMesh(7, L"tail.x");
    LoadMesh(4, L"blade.x");
    LoadMoveSounds(kDashVolume);

    LoadSideColors();
    if (!tail.IsEmpty()) RetextureFromColorFolder(*tail);

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collision) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = kStartRadius;
    }
}

}  // namespace game::player06
