#include "game/characters/Explode.h"

#include <algorithm>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "graphics/Direct3D.h"

namespace game {

namespace {
// The list of an explosion that no longer collides.
const CollisionRecord kEmptyList{};
}  // namespace

void Explode::Initialize(int side, int skinMeshIndex, int sound, const dxlib::Vector3* at, float launchYaw) {
    state = kStateFree;
    IWeapon::Initialize(side, at, launchYaw, -1);
    yaw = launchYaw;
    IPlayer* owner = GetOwner();
    if (owner != nullptr && skinMeshIndex >= 0 &&
        static_cast<std::size_t>(skinMeshIndex) < owner->skinMeshes.size())
        skinMesh = owner->CloneSkinMesh(static_cast<std::size_t>(skinMeshIndex));
    if (!skinMesh.IsEmpty()) {
        dxlib::AnimationManager& animation = skinMesh->GetAnimation();
        if (animation.GetController() && !animation.GetClips().empty())
            animation.SetTrackLength(0, FramesOf(SectionFloat(kKeyWeaponLifetime)));
        Pose(0);
    }
    hitDone = 0;
    record.from = position;
    record.to = position;
    record.radius = SectionFloat(kKeyScale) * 0.0f;
    soundIndex = sound;
    hitFrames = FramesOf(SectionFloat(kKeyExplodeHitFrames));
}

void Explode::Pose(std::int32_t frames) {
    if (skinMesh->GetFrames().empty()) return;
    skinMesh->GetAnimation().Advance(frames);
    // Only the draw reads the pose: the mirror's explosions and headless runs never make it.
    skinMesh->PoseLater();
}

const CollisionRecord* Explode::GetCollision(int query) {
    if (age >= hitFrames || (query == 0 && hitDone != 0)) return &kEmptyList;
    return &record;
}

void Explode::Update(IBattle* battle) {
    previousPosition = position;
    PlayFirstSound(battle, soundIndex);
    ++age;
    if (age >= lifetime)
        Vanish();
    else if (!skinMesh.IsEmpty())
        Pose(1);
    const float growth = std::min(static_cast<float>(age) / (static_cast<float>(lifetime) * 0.15625f), 1.0f);
    record.radius = SectionFloat(kKeyScale) * 0.5f * growth * 0.9f;
}

void Explode::OnHit(int query, float) {
    if (query == 0) hitDone = 1;
}

dxlib::Vector3* Explode::GetDirection(dxlib::Vector3* out) {
    IPlayer* opponent = GetOpponent();
    const dxlib::Vector3 target = opponent != nullptr ? opponent->drawnPosition : position;
    *out = dxlib::Vector3(target.x - position.x, target.y - position.y, target.z - position.z);
    return out;
}

void Explode::Draw() {
    DrawAlpha();
}

void Explode::DrawAlpha() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (skinMesh.IsEmpty() || !device) return;
    const float s = SectionFloat(kKeyScale);
    D3DXMATRIX world, m;
    dxlib::MatrixScaling(&world, s, s, s);
    m = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    skinMesh->Draw();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetTexture(1, nullptr);
}

}  // namespace game
