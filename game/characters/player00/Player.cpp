/*
 * Builds and loads character 00's player. The constructor sets both rance matrices to identity,
 * and ResetRound later moves them to the figure's rance frames. LoadFiles loads the four rance
 * parts inside the body load and stops at once if that load fails. It then loads the strike sound
 * and the move sounds and the side colours. It retextures each rance part that loaded and finally
 * loads the weapons' resources.
 */
#include "game/characters/player00/Player.h"

namespace game::player00 {

namespace {

// A rance part, or an empty holder when it does not load.
gmlib::smart_ptr<MeshPlayer> LoadPart(const char* name, common::IFileLoader* loader) {
    return gmlib::smart_ptr<MeshPlayer>(MeshPlayer::Load(name, loader));
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    // A scale of 1 on each axis gives identity.
    dxlib::MatrixScaling(&ranceOuterMatrix, 1.0f, 1.0f, 1.0f);
    ranceInnerMatrix = ranceOuterMatrix;
}

CPlayer::~CPlayer() = default;

bool CPlayer::LoadFiles() {
    const bool loaded = LoadBody(kSlots, [this] {
        ranceMesh = LoadPart("rance.x", fileLoader);
        ranceShotMesh = LoadPart("rance_shot.x", fileLoader);
        ranceSlashMesh = LoadPart("rance_slash.x", fileLoader);
        ranceSlashBeamMesh = LoadPart("rance_slash_beam.x", fileLoader);
    });
    if (!loaded) return false;

    LoadSound(6, L"sword.wav");
    LoadMoveSounds(kDashVolume);

    LoadSideColors();
    // A part that did not load is an empty holder and is not retextured.
    for (gmlib::smart_ptr<MeshPlayer>* part :
         {&ranceMesh, &ranceShotMesh, &ranceSlashMesh, &ranceSlashBeamMesh})
        if (!part->IsEmpty()) RetextureFromColorFolder(**part);

    LoadWeaponResources(*this);
    return true;
}

dxlib::Matrix CPlayer::FrameWorld(const char* name) {
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, GetFrameMatrix(name), &body);
    return world;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    // These are set after the base reset, so the first trail of a round in UpdateAction starts
    // from the round's pose and not from identity.
    ranceOuterMatrix = FrameWorld(kRanceOuterFrame);
    ranceInnerMatrix = FrameWorld(kRanceInnerFrame);
}

}  // namespace game::player00
