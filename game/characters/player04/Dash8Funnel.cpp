/*
 * Runs the pod ring in two phases. Fire creates the ring and its three pods at the owner's dock
 * poses. Until the launch frame, each Update keeps the ring centre on the owner and eases every
 * pod's gather matrix toward its formation slot; in this phase the ring has no collision. At the
 * launch frame the ring reinitializes with the ring mesh and the owner's facing, then flies as a
 * normal shot, and the pods are posed from their formation around the centre. When the ring
 * vanishes, its pods go and the set's return starts from the ring's position.
 */
#include "game/characters/player04/Dash8Funnel.h"

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/player04/AutoFunnel.h"
#include "game/characters/player04/LaunchedFunnel.h"
#include "game/characters/player04/Player.h"
#include "game/characters/player04/ReturnFunnel.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player04 {

namespace {

// Fire initializes the ring with mesh −1; this index is passed in its place at the launch frame.
constexpr int kRingMesh = 3;

// Gives a then b in row-vector order, so b's transform is applied after a's.
dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

dxlib::Matrix Translation(float x, float y, float z) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// The owner's placement now; identity without an owner.
dxlib::Matrix OwnerPlacement(int side) {
    IBattle* battle = GetRunningBattle();
    IPlayer* owner = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    return owner != nullptr ? PlacementOf(*owner) : Translation(0, 0, 0);
}

}  // namespace

// Reads element i of each pod list. For group 1, s = −1 mirrors the x offset and the roll.
dxlib::Matrix Dash8Funnel::FormationOf(std::size_t i) {
    const float s = group == 1 ? -1.0f : 1.0f;
    dxlib::Matrix m, r;
    dxlib::MatrixRotationX(&m, SectionElement(kKeyPodYaw, i) * kDegreesToRadians);
    dxlib::MatrixRotationX(&r, SectionElement(kKeyPodPitch, i) * kDegreesToRadians);
    dxlib::MatrixMultiplyInPlace(&m, &r);
    dxlib::MatrixRotationZ(&r, s * (SectionElement(kKeyPodRoll, i) * kDegreesToRadians));
    dxlib::MatrixMultiplyInPlace(&m, &r);
    r = Translation(s * SectionElement(kKeyPodX, i), SectionElement(kKeyPodY, i),
                    SectionElement(kKeyPodZ, i));
    dxlib::MatrixMultiplyInPlace(&m, &r);
    return m;
}

dxlib::Matrix Dash8Funnel::CentreOffset() {
    const float s = group == 1 ? -1.0f : 1.0f;
    return Translation(s * SectionElement(kKeyRingCentre, 0), SectionElement(kKeyRingCentre, 1),
                       SectionElement(kKeyRingCentre, 2));
}

void Dash8Funnel::Fire(int group, int side, const dxlib::Vector3& at, float yaw) {
    // Only a character 04 on that side gets a ring.
    if (CPlayer::OfSide(side) == nullptr) return;
    const dxlib::Matrix world = OwnerPlacement(side);
    auto* ring = new Dash8Funnel();
    ring->state = kStateLockedOn;
    ring->Initialize(side, &at, -1, -1, yaw);
    HandOver(ring);
    ring->group = group;
    // The rise value from the struct, turned into frames, marks where the gather ends and the
    // flight begins.
    ring->launchFrame = FramesOf(ring->SectionFloat(kKeyFunnelRise));
    dxlib::Matrix halfTurn;
    // π about y is the half turn applied to every dock pose.
    dxlib::MatrixRotationY(&halfTurn, 3.1415927f);
    for (std::size_t i = 0; i < ring->pods.size(); ++i) {
        // The resting place turned half a turn: where the owner draws its pods at home.
        ring->gather[i] = Product(GetFunnelDockPose(side, group, static_cast<int>(i)), halfTurn);
        ring->formation[i] = ring->FormationOf(i);
        // The pod's world pose is its gather matrix (relative to the owner) carried by the owner's
        // placement.
        const dxlib::Matrix pose = Product(ring->gather[i], world);
        BaseFunnel* pod = BaseFunnel::Create(side, dxlib::Vector3(pose._41, pose._42, pose._43), group,
                                             static_cast<int>(i));
        pod->SetPose(pose);
        ring->pods[i] = pod;
    }
}

const CollisionRecord* Dash8Funnel::GetCollision(int query) {
    return age < launchFrame ? &noCollision : Ring::GetCollision(query);
}

void Dash8Funnel::Update(IBattle* battle) {
    PlayFirstSound(battle, kPodLaunchSound);
    // Before launch the centre follows the owner, and each gather matrix eases toward formation ×
    // centre offset by ((r − 1)·gather + place)/r. At r = 1, the last frame before launch, it
    // lands exactly on its slot.
    if (age < launchFrame) {
        previousPosition = position;
        const dxlib::Matrix world = OwnerPlacement(ownerSide);
        const dxlib::Matrix offset = CentreOffset();
        centre = Product(offset, world);
        position = dxlib::Vector3(centre._41, centre._42, centre._43);
        const float r = static_cast<float>(launchFrame - age);
        for (std::size_t i = 0; i < pods.size(); ++i) {
            dxlib::Matrix sum;
            dxlib::MatrixScale(&sum, &gather[i], r - 1.0f);
            const dxlib::Matrix place = Product(formation[i], offset);
            dxlib::MatrixAdd(&sum, &sum, &place);
            dxlib::MatrixDivide(&gather[i], &sum, r);
            pods[i]->SetPose(Product(gather[i], world));
        }
        // This branch returns before the shot update, so it advances age itself.
        ++age;
        return;
    }
    // This runs once: the ring restarts at the centre's current position with the ring mesh,
    // facing where the owner faces.
    if (age == launchFrame) {
        IPlayer* owner = GetOwner();
        Initialize(ownerSide, &position, kRingMesh, -1, owner != nullptr ? owner->facingAngles.y : yaw);
    }
    NormalShot::Update(battle);
    // From here the centre is rebuilt every frame from the shot's yaw, pitch, spin and position,
    // and the pods ride it through their fixed formation.
    dxlib::MatrixRotationYawPitchRoll(&centre, yaw, pitch, spin);
    const dxlib::Matrix move = Translation(position.x, position.y, position.z);
    dxlib::MatrixMultiplyInPlace(&centre, &move);
    for (std::size_t i = 0; i < pods.size(); ++i) pods[i]->SetPose(Product(formation[i], centre));
}

void Dash8Funnel::OnVanish() {
    for (BaseFunnel* pod : pods)
        if (pod != nullptr) pod->Vanish();
    // The return set starts from the ring's last position.
    ReturnFunnel::Fire(group, ownerSide, position, 0.0f);
}

// Each copy is turned half a turn, scaled, pushed back along its own z by 0, 1 or 2 (the push
// comes after the scale, so it is not scaled), then rotated and moved with the ring.
void Dash8Funnel::DrawAlpha() {
    if (mesh.IsEmpty()) return;
    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    const HalfAdditiveBlend blend(device.get());
    dxlib::Matrix rotation;
    dxlib::MatrixRotationYawPitchRoll(&rotation, yaw, pitch, spin);
    const dxlib::Matrix move = Translation(position.x, position.y, position.z);
    struct Copy {
        float scale, behind, colour;
    };
    // Scales are size, 1.8·size and 3.24·size, so the farther copies are larger.
    const double grown = 1.8f;
    const Copy copies[3] = {{size, 0.0f, 0.6f},
                            {static_cast<float>(grown * size), -1.0f, 0.4f},
                            {static_cast<float>(grown * grown * size), -2.0f, 0.2f}};
    for (const Copy& c : copies) {
        dxlib::Matrix world, m;
        dxlib::MatrixRotationY(&world, 3.1415927f);
        dxlib::MatrixScaling(&m, c.scale, c.scale, c.scale);
        dxlib::MatrixMultiplyInPlace(&world, &m);
        if (c.behind != 0.0f) {
            m = Translation(0.0f, 0.0f, c.behind);
            dxlib::MatrixMultiplyInPlace(&world, &m);
        }
        dxlib::MatrixMultiplyInPlace(&world, &rotation);
        dxlib::MatrixMultiplyInPlace(&world, &move);
        if (ID3DXEffect* effect = mesh->effect.effect) effect->SetFloat("mulColor", c.colour);
        DrawMesh(world);
    }
}

}  // namespace game::player04
