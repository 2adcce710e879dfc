/*
 * Runs the falling laser bolt. It flies as a ThrowShot while keeping a fixed-length deque of
 * recent positions, then stops updating and colliding once Land has run, and shrinks its trail
 * until it is marked dead. Draw builds a camera-facing strip from that deque through
 * BuildTrailStrip and draws it with depth writes off. FallLaserCW::Fire scatters copies of one
 * prototype with random yaw and speeds, and its Vanish sets off a small explosion once.
 */
#include "game/characters/player05/FallLaser.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/Spark.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/Sections.h"
#include "graphics/Direct3D.h"

namespace game::player05 {

namespace {

// A shared empty record, returned while the bolt is landed.
const CollisionRecord kNothing{};

dxlib::Vector3 Cross(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

dxlib::Vector3 Minus(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

weapons::BeamVertex At(const dxlib::Vector3& p, const dxlib::Vector3& s, float hs, const dxlib::Vector3& t,
                       float ht, float u, float v) {
    return weapons::BeamVertex{p.x + hs * s.x + ht * t.x, p.y + hs * s.y + ht * t.y,
                               p.z + hs * s.z + ht * t.z, u, v};
}

}  // namespace

void FallLaser::Initialize(int side, const dxlib::Vector3& at, float launchYaw) {
    ThrowShot::Initialize(side, &at, kMeshSlot, kSoundSlot, launchYaw);
    // Filling all 16 entries with the start point gives a full-length trail from the first frame.
    for (std::size_t i = 0; i < kTrailLength; ++i) trail.push_front(at);
}

const CollisionRecord* FallLaser::GetCollision(int query) {
    if (landed) return &kNothing;
    return ThrowShot::GetCollision(query);
}

void FallLaser::Update(IBattle* battle) {
    if (!landed) ThrowShot::Update(battle);
    // While the bolt flies, pop then push keeps 16 entries. Once it has landed only the pop runs,
    // so the bolt is dead 16 frames later.
    if (!trail.empty()) trail.pop_back();
    if (!landed) trail.push_front(position);
    if (trail.empty()) dead = 1;
}

bool FallLaser::Land() {
    if (landed) return false;
    landed = true;
    return true;
}

void FallLaser::Vanish() {
    if (Land()) AddSpark(ownerSide, position, kSparkTexture, 3.0f, 0.0f);
}

std::vector<weapons::BeamVertex> FallLaser::BuildTrailStrip(const std::deque<dxlib::Vector3>& points,
                                                            const dxlib::Vector3& camera,
                                                            const dxlib::Vector3& viewAxis, float width) {
    std::vector<weapons::BeamVertex> out;
    const std::size_t n = points.size();
    if (n < 2) return out;
    const float h = width * 0.5f;
    dxlib::Vector3 l;
    dxlib::Vec3Normalize(&l, &viewAxis);
    // s lies across the newest segment as seen from the camera, perpendicular to the view axis,
    // and t = s × l. Since s is a unit vector perpendicular to l, t is unit length too.
    const dxlib::Vector3 normal = Cross(Minus(points[0], points[1]), Minus(camera, points[1]));
    dxlib::Vector3 s = Cross(l, normal);
    dxlib::Vec3Normalize(&s, &s);
    const dxlib::Vector3 t = Cross(s, l);
    out.reserve(2 * n + 2);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        // Width grows from the oldest point to the newest. With n = 16 and width 2, h = 1 and the
        // offset runs from 0 at i = 0 to 31/32 at i = 31; even vertices take -f and odd ones +f.
        const float f = static_cast<float>(i) * h / static_cast<float>(2 * n);
        const float across = i % 2 == 0 ? -f : f;
        const float u = i < n + 1 ? 0.203125f : 0.796875f;
        // Vertices pair up per point, oldest first: i = 0 and 1 sit on points[n - 1], and the last
        // pair sits on points[0].
        out.push_back(At(points[n - 1 - i / 2], s, 0.0f, t, across, u, i % 2 == 0 ? 0.0f : 0.5f));
    }
    // Two cap vertices sit at the newest point, offset by -h along s and ±h along t, with u = 1.
    out.push_back(At(points[0], s, -h, t, -h, 1.0f, 0.0f));
    out.push_back(At(points[0], s, -h, t, h, 1.0f, 0.5f));
    return out;
}

void FallLaser::Draw() {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (trail.size() < 2 || battle == nullptr || !device) return;
    // The matrix is identity until GetTransform fills it; its third column is taken as the view
    // axis.
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->GetTransform(D3DTS_VIEW, &view);
    const std::vector<weapons::BeamVertex> strip =
        BuildTrailStrip(trail, *battle->GetCameraPos(), dxlib::Vector3(view._13, view._23, view._33), size);
    // Depth writes are off for the strip only and are turned back on after it.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    weapons::DrawStrip(strip.data(), static_cast<unsigned>(2 * trail.size()), mesh);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void FallLaserCW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FallLaserCW prototype;
    prototype.Initialize(side, at, launchYaw);
    // The count comes from the owner's struct; zero or less fires nothing.
    const int count = SectionInt(OwnerSection(side, kKey), 0xDC43AF6E);
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    for (int i = 0; i < count; ++i) {
        // Each bolt copies the initialized prototype, trail included.
        auto* bolt = new FallLaserCW(prototype);
        const int r1 = battle->GetRandom(1001);
        // A draw of 500 turns the bolt by about pi radians; below, the same draw halves its climb
        // or its speed.
        bolt->yaw += static_cast<float>(r1) * 6.2831855f / 1000.0f;
        const int r2 = battle->GetRandom(1001);
        bolt->verticalSpeed *= static_cast<float>(r2) / 1000.0f;
        const int r3 = battle->GetRandom(1001);
        bolt->speed *= static_cast<float>(r3) / 1000.0f;
        AddWeapon(bolt);
    }
}

void FallLaserCW::Vanish() {
    if (Land()) CrouchExplodeRW::Fire(ownerSide, position, yaw);
}

}  // namespace game::player05
