/*
 * Stage 05: a raised −z half at height 1 and a low +z half at 0, joined by a ramp between z = −10
 * and 10, with crates to stand on. In GetHeight and GetHeight2 crates are tested before the wall
 * and floor rules, so a crate square wins wherever it overlaps them. GetFloorHeight ignores crates
 * and r. The far layer is moved along z by ScrollOffset and drawn three times, kPeriod apart.
 */
#include "game/stages/Field05.h"

namespace game::field05 {

namespace {

// Collision squares of the crates: the long crates take two squares each.
struct Crate {
    // A crate's standing height is its base y plus top.
    float x, y, z, top;
};
// The pairs at z = ±10 and ±13 cover the two long crates centred at ±11.5 in Reset. Each square is
// 3 by 3.
constexpr Crate kCrates[6] = {{-12.0f, 0.0f, 10.0f, 1.2f}, {-12.0f, 0.0f, 13.0f, 1.2f},
                              {12.0f, 1.0f, -10.0f, 1.2f}, {12.0f, 1.0f, -13.0f, 1.2f},
                              {-8.0f, 1.0f, -11.0f, 1.3f}, {8.0f, 0.0f, 11.0f, 1.3f}};
// kPeriod is both the scroll wrap and the spacing of the far copies.
constexpr float kPeriod = 1000.0f;

bool OnCrate(float x, float z, float r, float* height) {
    const float e = r + 1.5f;
    for (const Crate& c : kCrates)
        if (c.x - e <= x && x <= c.x + e && c.z - e <= z && z <= c.z + e) {
            *height = c.y + c.top;
            return true;
        }
    return false;
}

// The ramp between the raised -z half and the low +z half.
float Ramp(float z) {
    // Linear from 1 at z = −5 to 0 at z = 5; z = 0 gives 0.5.
    return (5.0f - z) / 10.0f;
}

}  // namespace

CField::CField() {
    SetLight(0.5f, 0.4f, -1.0f, 0.8f);
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    return LoadCommon(files,
                      {{"sky.x", &sky},
                       {"far.x", &far},
                       {"near.x", &near},
                       {"floor.x", &floor},
                       {"box.x", &boxMesh},
                       {"box2.x", &box2Mesh}},
                      {}, false);
}

int CField::LoadParam(IFieldFileLoader* files) {
    const int result = CFieldBase::LoadParam(files);
    if (result == 0) Reset();
    return result;
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    // Two long crates (box2) and two short ones, at the places the kCrates squares cover.
    propsA.push_back(MakeFieldProp({.mesh = box2Mesh, .position = {-12, 0, 11.5f}}));
    propsA.push_back(MakeFieldProp({.mesh = box2Mesh, .position = {12, 1, -11.5f}}));
    propsA.push_back(MakeFieldProp({.mesh = boxMesh, .position = {-8, 1, -11}}));
    propsA.push_back(MakeFieldProp({.mesh = boxMesh, .position = {8, 0, 11}}));
    // A short offset array reads 0 for what it lacks.
    farWorld = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, ParamEntry(kFarOffsetKey, 0),
                             ParamEntry(kFarOffsetKey, 1), ParamEntry(kFarOffsetKey, 2), 1);
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    float crate = 0.0f;
    // A crate square returns its height before any wall test.
    if (OnCrate(x, z, r, &crate)) return crate;
    // The side walls at x = ±20 are shrunk by r.
    if (x < r - 20.0f || x > 20.0f - r) return kFieldWall;
    // The low half is tested first, then the raised half, then the ramp band. Anything else, such
    // as |z| beyond 25 − r, is wall.
    if (r + 5.0f <= z && z <= 25.0f - r) return 0.0f;
    if (r - 25.0f <= z && z <= -5.0f - r) return 1.0f;
    if (-10.0f <= z && z <= 10.0f) return Ramp(z);
    return kFieldWall;
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    if (!InsideOuter(x, z)) return kFieldWall;
    float crate = 0.0f;
    if (OnCrate(x, z, r, &crate)) return crate;
    if (!InsideInner(x, z)) return LookupHeightMap(x, z);
    // Here a point past the side walls but inside the inner area is floor 0, not wall.
    if (x < r - 20.0f || x > 20.0f - r) return 0.0f;
    if (r + 5.0f <= z && z <= r + 25.0f) return 0.0f;
    if (-25.0f - r <= z && z <= -5.0f - r) return 1.0f;
    if (-10.0f <= z && z <= 10.0f) return Ramp(z);
    return kFieldWall;
}

float CField::GetFloorHeight(const dxlib::Vector3& pos) const {
    const float x = pos.x;
    const float z = pos.z;
    if (!InsideOuter(x, z)) return kFieldWall;
    if (!InsideInner(x, z)) return LookupHeightMap(x, z);
    // Floor bounds use no radius.
    if (x < -20.0f || x > 20.0f) return 0.0f;
    if (5.0f <= z && z <= 25.0f) return 0.0f;
    if (-25.0f <= z && z <= -5.0f) return 1.0f;
    if (-10.0f <= z && z <= 10.0f) return Ramp(z);
    return kFieldWall;
}

float CField::ScrollOffset() const {
    // The scroll is frame × speed, wrapped with period kPeriod.
    return WrapScroll(static_cast<float>(GetFrame()) * ParamEntry(kScrollKey, 0), kPeriod, kPeriod);
}

void CField::DrawMesh2(int drawType) {
    if (far.get() == nullptr || far->effect.effect == nullptr) return;
    dxlib::Matrix camera;
    const dxlib::Matrix view = DeviceView();
    dxlib::MatrixMultiply(&camera, &view, &farProjection);
    far->effect.effect->SetInt("DrawType", drawType);
    far->effect.effect->SetFloat("scroll", 0.0f);
    dxlib::Matrix world = farWorld;
    // The first copy starts one period behind the scrolled position.
    world._43 = farWorld._43 + ScrollOffset() - kPeriod;
    for (int i = 0; i < 3; ++i) {
        SetWorld(*far, world, camera);
        DrawMeshMaterial2(far, 1.0f);
        // The copies step forward one period each, at −P, 0 and +P around the scrolled position.
        world._43 += kPeriod;
    }
}

}  // namespace game::field05
