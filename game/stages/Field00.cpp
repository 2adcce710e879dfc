/*
 * Stage 00's collision heights and its scrolling backdrop. Reset places five box props whose
 * footprints match the regions tested by BoxHeight. GetHeight keeps a body of radius r inside a
 * hexagon shrunk by r and lifts it onto box tops. GetHeight2 bounds by the outer rectangle, puts
 * boxes first, gives floor 0 inside a smaller hexagon and uses the height map beyond it. DrawMesh2
 * draws the far layer twice, moved down by ScrollOffset.
 */
#include "game/stages/Field00.h"

#include <cmath>

namespace game::field00 {

namespace {

// Used to get the hexagon's width: its flat sides sit at ±(√3/2)·d.
constexpr float kSqrt3 = 1.7320508f;
constexpr float kHalfPi = 1.5707964f;

// The five boxes: answer of the first region that holds the point, or a negative value.
float BoxHeight(float x, float z, float r) {
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    // Centre box: a square of half-side 0.9, grown by r, with top 1.3. For r = 0.5 the point (1.3,
    // 0) gives ax = 1.3 ≤ 1.4, so it returns 1.3.
    if (ax <= 0.9f + r && az <= 0.9f + r) return 1.3f;
    // The boxes at z = ±14 are 3.6 wide in x and 1.8 deep in z, which matches boxA turned a
    // quarter turn in Reset.
    if (ax <= 1.8f + r && -14.9f - r <= z && z <= -13.1f + r) return 1.3f;
    if (ax <= 1.8f + r && 13.1f - r <= z && z <= 14.9f + r) return 1.3f;
    // The boxes at x = ±14 are 2 wide in x and 4 deep in z, with the lower top of 0.6.
    if (-15.0f - r <= x && x <= -13.0f + r && az <= 2.0f + r) return 0.6f;
    if (13.0f - r <= x && x <= 15.0f + r && az <= 2.0f + r) return 0.6f;
    // Callers test for >= 0, so any negative value means "no box".
    return -1.0f;
}

// Outside the hexagon with corners at (0, ±d) and flat sides at x = ±(√3/2)·d.
bool OutsideHexagon(float x, float z, float d) {
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    const float side = kSqrt3 * d;
    const float u = ax / side;
    // u > 0.5 is past a flat side; az/d + u > 1 is past a slanted edge. For d = 27.5 the corner
    // (0, 27.5) gives exactly 1, not more, so it counts as inside.
    return az / d + u > 1.0f || u > 0.5f;
}

}  // namespace

CField::CField() {
    // Sets the light record that GetDrawInfo returns.
    SetLight(-0.5f, 1.0f, -0.5f, 0.4f);
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    return LoadCommon(files,
                      {{"sky.x", &sky},
                       {"far.x", &far},
                       {"floor.x", &floor},
                       {"box_a.x", &boxA},
                       {"box_b.x", &boxB},
                       {"box_c.x", &boxC}},
                      {}, false);
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    // Each prop sits on one BoxHeight region; the two boxA props get the quarter turn their 3.6 by
    // 1.8 footprint needs.
    propsA.push_back(MakeFieldProp({.mesh = boxC}));
    propsA.push_back(MakeFieldProp({.mesh = boxA, .rotation = {0, kHalfPi, 0}, .position = {0, 0, 14}}));
    propsA.push_back(MakeFieldProp({.mesh = boxA, .rotation = {0, kHalfPi, 0}, .position = {0, 0, -14}}));
    propsA.push_back(MakeFieldProp({.mesh = boxB, .position = {14, 0, 0}}));
    propsA.push_back(MakeFieldProp({.mesh = boxB, .position = {-14, 0, 0}}));
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    // Shrinking the hexagon by r keeps the body's whole radius inside the wall.
    if (OutsideHexagon(pos.x, pos.z, 27.5f - r)) return kFieldWall;
    const float box = BoxHeight(pos.x, pos.z, r);
    return box >= 0.0f ? box : 0.0f;
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    if (x <= -outerWidth / 2 || x >= outerWidth / 2 || z <= -outerDepth / 2 || z >= outerDepth / 2)
        return kFieldWall;
    const float box = BoxHeight(x, z, r);
    if (box >= 0.0f) return box;
    // The floor is flat only inside the 25 − r hexagon, which is smaller than GetHeight's 27.5 −
    // r. Between that hexagon and the outer rectangle the height map decides.
    if (!OutsideHexagon(x, z, 25.0f - r)) return 0.0f;
    return LookupHeightMap(x, z);
}

float CField::ScrollOffset() const {
    const double speed = ParamEntry(kScrollKey, 0);
    // The frame is widened to double before it is multiplied by the speed. WrapScroll then keeps
    // the offset inside the range given in the header.
    return WrapScroll(static_cast<float>(static_cast<double>(GetFrame()) * speed), 75.0f, 150.0f);
}

void CField::DrawMesh2(int drawType) {
    if (far.get() == nullptr || far->effect.effect == nullptr) return;
    const float s = ScrollOffset();
    dxlib::Matrix transform;
    const dxlib::Matrix view = DeviceView();
    // The far layer uses its own projection, farProjection, rather than the main one.
    dxlib::MatrixMultiply(&transform, &view, &farProjection);
    far->effect.effect->SetInt("DrawType", drawType);
    // The shader's own scroll is zeroed because the motion is applied through the world matrix
    // below.
    far->effect.effect->SetFloat("scroll", 0.0f);
    dxlib::Matrix world = farWorld;
    // _42 is the y translation, so the layer moves down by the scroll offset.
    world._42 -= s;
    SetWorld(*far, world, transform);
    DrawMeshMaterial2(far, 1.0f);
    // A second copy is drawn 300 units higher.
    world._42 += 300.0f;
    SetWorld(*far, world, transform);
    DrawMeshMaterial2(far, 1.0f);
}

}  // namespace game::field00
