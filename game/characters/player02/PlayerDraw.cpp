// CPlayer::BindFrames and DrawAlpha: the figure with its hands, the hammer while held and the two
// tails; the hit barrier in the translucent pass.
#include <algorithm>
#include <array>
#include <string>

#include "game/battle/Battle.h"
#include "game/characters/ScaleKey.h"
#include "game/characters/player02/Player.h"
#include "game/characters/player02/ReturnLW.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"

namespace game::player02 {

namespace {

constexpr float kPi = 3.14159265f;
// The hammer spins in the hand in the left close-range motion, 72 degrees a frame.
constexpr int kHammerSpinMotion = 75;
constexpr float kHammerSpinStep = 72.0f;

// The tail mesh's frames that the chain nodes pose, root first.
constexpr std::array<const char*, 5> kTailFrames = {
    "Frame2_ponytale0", "Frame3_ponytale1", "Frame4_ponytale2", "Frame5_ponytale3", "Frame6_ponytale4"};

dxlib::Matrix TurnedHalf() {
    dxlib::Matrix m;
    dxlib::MatrixRotationY(&m, kPi);
    return m;
}

}  // namespace

dxlib::Matrix CPlayer::PartWorld(const dxlib::Matrix& local, std::uint32_t boneKey,
                                 const dxlib::Matrix& body) {
    dxlib::Matrix m = local;
    const dxlib::Matrix frame = NamedFrame(boneKey);
    dxlib::MatrixMultiplyInPlace(&m, &frame);
    dxlib::MatrixMultiplyInPlace(&m, &body);
    return m;
}

void CPlayer::BindFrames() {
    if (!DrawCharacter()) return;
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    for (MeshPlayer* part : {leftHandClosed.get(), rightHandClosed.get(), leftHandOpen.get(),
                             rightHandOpen.get(), hammerMesh.get()})
        if (part != nullptr) SetOutline(*part, battle);
    if (!ponytailMesh.IsEmpty()) SetOutline(*ponytailMesh, battle);
    DrawHands();
    if (hammerInHand) DrawHammer();
    DrawTails();
}

void CPlayer::DrawHands() {
    const bool open = HandsOpenIn(GetMotion());
    DrawPart(open ? leftHandOpen.get() : leftHandClosed.get(), LeftHand(), kKeyLeftHandBone);
    DrawPart(open ? rightHandOpen.get() : rightHandClosed.get(), RightHand(), kKeyRightHandBone);
}

void CPlayer::DrawPart(MeshPlayer* part, const dxlib::Matrix& local, std::uint32_t boneKey) {
    if (part == nullptr) return;
    dxlib::Matrix m = TurnedHalf();
    dxlib::MatrixMultiplyInPlace(&m, &local);
    const dxlib::Matrix world = PartWorld(m, boneKey, BodyMatrix());
    dxlib::Direct3D::GetInstance()->GetDevice()->SetTransform(D3DTS_WORLD, &world);
    part->Draw();
}

void CPlayer::DrawHammer() {
    // The hammer's size is the walking left weapon's; without that section it is not drawn.
    const gmlib::IParam* section = param ? param->GetValue(ReturnLW::kWeaponKey) : nullptr;
    if (section == nullptr || hammerMesh.IsEmpty()) return;
    const float s = section->GetFloat(kKeyScale);
    // Scaled and, in the hammer strike, spun about its own axis; then at the hammer's place in the hand.
    dxlib::Matrix local;
    dxlib::MatrixScaling(&local, s, s, s);
    dxlib::Matrix step;
    if (GetMotion() == kHammerSpinMotion) {
        dxlib::MatrixRotationZ(&step,
                               kHammerSpinStep * kDegreesToRadians * static_cast<float>(GetMotionTime()));
        dxlib::MatrixMultiplyInPlace(&local, &step);
    }
    step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, ParamElement(kKeyHammerOffset, 0),
                         ParamElement(kKeyHammerOffset, 1), ParamElement(kKeyHammerOffset, 2), 1);
    dxlib::MatrixMultiplyInPlace(&local, &step);
    dxlib::MatrixMultiplyInPlace(&local, &LeftHand());
    DrawPart(hammerMesh.get(), local, kKeyHammerBone);
}

void CPlayer::DrawTails() {
    if (ponytailMesh.IsEmpty() || ponytailMesh->GetFrames().empty()) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &identity);
    ponytailMesh->ResetPoseFromRoot();
    std::vector<d3dx::FRAME>& frames = ponytailMesh->GetFrames();
    std::vector<dxlib::Matrix>& combined = ponytailMesh->GetCombined();
    for (ChainPhysics& chain : chains) {
        chain.Pose();
        // Node j poses frame j; frames past the chain's last segment take that segment's pose.
        const std::size_t segments = chain.nodes.size() > 1 ? chain.nodes.size() - 1 : 0;
        for (std::size_t j = 0; j < kTailFrames.size() && segments > 0; ++j) {
            d3dx::FRAME* frame = ponytailMesh->FindFrame(frames.data(), kTailFrames[j]);
            if (frame == nullptr) continue;
            const auto index = static_cast<std::size_t>(frame - frames.data());
            if (index < combined.size()) combined[index] = chain.nodes[std::min(j, segments - 1)].worldMatrix;
        }
        ponytailMesh->Draw();
    }
}

void CPlayer::DrawAlpha() {
    DrawBarrier();
}

}  // namespace game::player02
