#include "game/characters/player07/Player.h"

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player07/Weapons.h"
#include "game/characters/weapons/TwoChainScripts.h"

namespace game::player07 {

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collision) record.kind = kCollisionSweptSphere;
}

CPlayer::~CPlayer() = default;

CPlayer& CPlayer::operator=(const CPlayer& other) {
    if (this == &other) return *this;
    CPlayerBase::operator=(other);
    for (int i = 0; i < 3; ++i) collision[i] = other.collision[i];
    collisionEnd = other.collisionEnd;
    tail = other.tail;
    return *this;
}

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    copy->tail = gmlib::smart_ptr<SkinMeshPlayer>(tail.IsEmpty() ? nullptr : tail->Clone());
    return copy;
}

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> model =
        GetCharacterMesh(GetCharacterMeshCache(), kCharacterId, fileLoader);
    if (model.IsEmpty()) return false;  // reported by the model cache
    figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    tail = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("tail.x", fileLoader));
    if (!LoadScripts(fileLoader)) return false;

    skinMeshes.resize(2);
    textures.resize(4);
    meshes.resize(10);
    sounds.resize(9);
    effects.resize(1);

    LoadCommonFiles();
    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadTexture(3, L"glass.png");
    static_cast<void>(fileLoader->Pop());

    LoadMesh(kMeshTail, L"tail.x");
    LoadSound(6, L"sword.wav");
    LoadMoveSounds(-950);

    LoadSideColors();
    if (!tail.IsEmpty()) RetextureFromColorFolder(*tail);

    LoadWeaponResources(*this);
    return true;
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    chains.clear();
    return weapons::LoadTwoChainScripts(*this, loader);
}

const CollisionRecord* CPlayer::GetCollision(int) {
    return collision;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collision) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = 0.3f;
    }
}

bool CPlayer::ShowsBoosters(int m) {
    if ((m >= 3 && m <= 18) || m == 28 || m == 29 || (m >= 40 && m <= 55) || m == 57 ||
        (m >= 59 && m <= 74) || m == 76 || (m >= 78 && m <= 93) || m == 95 || m == 108 || m == 109)
        return true;
    const bool strike = m == 56 || m == 75 || m == 94 || (m >= 105 && m <= 107);
    return strike && IsActive();
}

}  // namespace game::player07
