#include "game/characters/player05/Player.h"

#include <atomic>

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player05/SmokeD.h"
#include "game/characters/player05/WeaponFactory.h"

namespace game::player05 {

namespace {

// Character-05 objects alive: the smoke buffers are the class's, and go with the last of them.
std::atomic<int> g_alive{0};

constexpr float kStartRadius = 0.3f;

dxlib::ISkinMesh* LoadBoundCircle(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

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

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    return copy;
}

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> model =
        GetCharacterMesh(GetCharacterMeshCache(), kCharacterId, fileLoader);
    // Without its model (reported there) the character cannot be used.
    if (model.IsEmpty()) return false;
    figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    if (figure.IsEmpty() || !LoadScripts(fileLoader)) return false;

    skinMeshes.resize(3);
    textures.resize(4);
    effects.resize(1);
    meshes.resize(7);
    sounds.resize(10);

    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadBoundCircle);
    LoadMesh(0, L"barrier.x");
    LoadMesh(2, L"dash.x");
    LoadMesh(1, L"booster.x");
    LoadTexture(1, L"flash.bmp");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(2, L"hanabi.png");
    LoadTexture(3, L"glass.png");
    static_cast<void>(fileLoader->Pop());

    LoadSound(0, L"dash.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    SetSoundVolume(0, -800);

    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    RetextureFigure();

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
