// The character draw and the barrier that several characters share.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/battle/Battle.h"
#include "game/characters/CharacterServices.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

bool CPlayerBase::IsHiddenByBlink(IBattle* battle) const {
    return getUpTimer > 0 && (battle->GetFrame() & 2u) == 0;
}

bool CPlayerBase::ShowsBoosters() {
    struct MotionRange {
        std::uint32_t first, last;
    };
    static constexpr MotionRange kAlways[] = {{3, 18},  {28, 29}, {40, 55}, {57, 57},  {59, 74},
                                              {76, 76}, {78, 93}, {95, 95}, {108, 109}};
    for (const MotionRange& range : kAlways)
        if (motion >= range.first && motion <= range.last) return true;
    return StrikeSideOf(GetMotion()) >= 0 && IsActive();
}

float CPlayerBase::CameraDistance(IBattle* battle) const {
    const dxlib::Vector3* camera = battle->GetCameraPos();
    const float dx = position.x - camera->x;
    const float dy = position.y - camera->y;
    const float dz = position.z - camera->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

CPlayerBase::PartOutline CPlayerBase::OutlineFor(IBattle* battle) const {
    const float d = CameraDistance(battle);
    return PartOutline{GetCharacterSettings().drawProfileLine ? d * 0.0008f : 0.0f, d >= 10.0f};
}

bool CPlayerBase::DrawCharacter() {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return false;
    battle->AddAlphaDrawable(&position, this);
    if (IsHiddenByBlink(battle)) return false;
    SkinMeshPlayer* model = GetDrawableFigure();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (model == nullptr || !device) return true;
    SetOutline(*model, battle);
    const dxlib::Matrix world = BodyMatrix();
    device->SetTransform(D3DTS_WORLD, &world);
    model->Draw();
    return true;
}

CPlayerBase::AlphaDraw CPlayerBase::OpenAlphaDraw() {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (battle == nullptr || !device) return {};
    const AlphaDraw open{battle, BodyMatrix()};
    device->SetTransform(D3DTS_WORLD, &open.world);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    return open;
}

void CPlayerBase::CloseAlphaDraw() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (device) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void CPlayerBase::DrawBarrier() {
    const auto [battle, world] = OpenAlphaDraw();
    if (battle == nullptr) return;
    const float t = static_cast<float>(GetMotionTime());
    if ((battle->GetFrame() & 2u) != 0 && battle->GetState() != IBattle::kIntro && hitFreeCounter < 20) {
        const float s = 2.0f * (1.0f + 0.02f * static_cast<float>(hitFreeCounter));
        dxlib::Matrix m, step;
        dxlib::MatrixRotationY(&m, t * 72.0f * kDegreesToRadians);
        dxlib::MatrixScaling(&step, s, s, s);
        dxlib::MatrixMultiplyInPlace(&m, &step);
        step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.8f, 0, 1);
        dxlib::MatrixMultiplyInPlace(&m, &step);
        dxlib::MatrixMultiplyInPlace(&m, &world);
        DrawStandardMesh(kBarrierMesh, m);
    }
    CloseAlphaDraw();
}

void CPlayerBase::DrawStandardMesh(std::size_t slot, const dxlib::Matrix& world) {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    if (slot >= meshes.size() || meshes[slot].IsEmpty() || standard->effect.effect == nullptr) return;
    standard->SetTransform(&world);
    standard->drawType = 0;
    standard->effect.effect->SetInt(standard->drawTypeHandle, 0);
    standard->DrawMesh(*meshes[slot],
                       dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
}

void CPlayerBase::PoseTail(SkinMeshPlayer& tail, ChainPhysics& chain) {
    chain.Pose();
    if (!param || chain.nodes.size() < 2 || tail.GetFrames().empty()) return;
    const std::vector<std::string>& names = param->GetStringArray(kKeyTailBones);
    std::vector<D3DXMATRIX>& combined = tail.GetCombined();
    // The last node starts no segment: its matrix is never built.
    const std::size_t count = std::min(names.size(), chain.nodes.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const d3dx::FRAME* bone = tail.FindFrame(&tail.GetFrames()[0], names[i]);
        if (bone == nullptr || bone->index >= combined.size()) continue;
        combined[bone->index] = chain.nodes[i].worldMatrix;
    }
}

}  // namespace game
