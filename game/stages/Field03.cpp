/*
 * Stage 03's heights and props. Terrace gives the floor height, folded through the origin, so (x,
 * z) and (−x, −z) match. The four stones are placed by Reset and raise a body to 1.3 in the height
 * queries. The gate and lanterns go into propsB and take no part in heights. GetHeight and
 * GetHeight2 check stones before the terrace, while GetFloorHeight ignores them.
 */
#include "game/stages/Field03.h"

namespace game::field03 {

namespace {

struct Place {
    float x, y, z;
};
// The stones: placed by Reset and stood on by the height queries.
constexpr Place kStones[4] = {
    {-1.5f, 0.0f, -15.0f}, {1.5f, 0.0f, 15.0f}, {-15.5f, 0.0f, 12.5f}, {15.5f, 0.0f, -12.5f}};
// Two rows of lanterns at x = ±12; only Reset uses them.
constexpr Place kLanterns[6] = {{12, 0, 34},  {-12, 0, 34}, {12, 0, 40},
                                {-12, 0, 40}, {12, 0, 46},  {-12, 0, 46}};
constexpr float kStoneTop = 1.3f;

// The terrace, point-symmetric about the origin: top at 1, ground at 0, ramps of 1 in 5.
float Terrace(float x, float z) {
    // Folding: any point with x < 0 becomes (−x, −z), so only u ≥ 0 has to be handled.
    const float u = x >= 0.0f ? x : -x;
    const float v = x >= 0.0f ? z : -z;
    float h = 0.0f;
    if (v <= 0.0f) {
        // Ramp on the v ≤ 0 side. At v = −5 it gives 1, at v = −7.5 it gives 0.5, and at v = −10
        // it gives 0. Above −5 the value exceeds 1 and is clamped.
        h = 0.2f * v + 2.0f;
    } else {
        // Ground past the terrace, at v > 10 and u < 10.
        if (v > 10.0f && u < 10.0f) return 0.0f;
        if (v <= 5.0f) return 1.0f;
        if (u >= 15.0f) return 1.0f;
        // Where both ramps meet, the higher one wins. For u = 14 and v = 12, across is 0.8 and
        // along is −0.4, giving 0.8.
        const float across = 0.2f * u - 2.0f;
        const float along = 2.0f - 0.2f * v;
        h = across > along ? across : along;
    }
    // The clamp keeps every result within 0..1.
    if (h < 0.0f) return 0.0f;
    if (h > 1.0f) return 1.0f;
    return h;
}

bool OnStone(float x, float z, float r) {
    // Stones are 3 square: half-size 1.5, grown by r.
    const float e = r + 1.5f;
    for (const Place& s : kStones)
        if (s.x - e <= x && x <= s.x + e && s.z - e <= z && z <= s.z + e) return true;
    return false;
}

}  // namespace

CField::CField() {
    SetLight(-0.5f, 1.0f, -0.5f, 0.4f);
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
                       {"stone.x", &stoneMesh},
                       {"tourou.x", &tourouMesh},
                       {"torii.x", &toriiMesh}},
                      {}, false);
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    for (const Place& s : kStones)
        propsA.push_back(MakeFieldProp({.mesh = stoneMesh, .position = {s.x, s.y, s.z}}));
    propsB.push_back(
        MakeFieldProp({.mesh = toriiMesh, .position = {0.0f, 0.2f, -40.0f}, .radius = 30.0f, .cull = false}));
    for (const Place& l : kLanterns)
        propsB.push_back(MakeFieldProp({.mesh = tourouMesh, .position = {l.x, l.y, l.z}}));
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    if (!InsideWalls(pos.x, pos.z, r)) return kFieldWall;
    // Stones are tested first, so their top replaces the terrace height under them.
    if (OnStone(pos.x, pos.z, r)) return kStoneTop;
    return Terrace(pos.x, pos.z);
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    if (!InsideOuter(pos.x, pos.z)) return kFieldWall;
    if (!InsideInner(pos.x, pos.z)) return LookupHeightMap(pos.x, pos.z);
    return OnStone(pos.x, pos.z, r) ? kStoneTop : Terrace(pos.x, pos.z);
}

float CField::GetFloorHeight(const dxlib::Vector3& pos) const {
    if (!InsideOuter(pos.x, pos.z)) return kFieldWall;
    if (!InsideInner(pos.x, pos.z)) return LookupHeightMap(pos.x, pos.z);
    // Floor height uses neither r nor the stones.
    return Terrace(pos.x, pos.z);
}

}  // namespace game::field03
