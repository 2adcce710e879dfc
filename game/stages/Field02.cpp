/*
 * Stage 02: four poles at (±d, ±d) whose offset and scale come from parameters. LoadParam reads
 * these values and then rebuilds the props through Reset. OnPole tests the same four squares the
 * props occupy, and a pole's top is its y scale.
 */
#include "game/stages/Field02.h"

#include <cmath>

namespace game::field02 {

CField::CField() {
    SetLight(-1.0f, 1.0f, -1.0f, 0.5f);
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    const int damaged = LoadCommon(
        files, {{"sky.x", &sky}, {"far.x", &far}, {"near.x", &near}, {"floor.x", &floor}, {"pole.x", &pole}},
        {}, true);
    // Without a loader the tree texture is skipped and LoadCommon's result is returned unchanged.
    if (loader == nullptr) return damaged;
    tree = LoadTexture("tree.png");
    loader->Pop();
    return damaged;
}

int CField::LoadParam(IFieldFileLoader* files) {
    const int result = CFieldBase::LoadParam(files);
    if (result != 0) return result;
    // Only the first entry of the offset array is used.
    poleOffset = ParamEntry(kPoleOffsetKey, 0);
    // Missing size entries read as 0.
    for (int i = 0; i < 3; ++i) poleSize[i] = ParamEntry(kPoleSizeKey, static_cast<std::size_t>(i));
    // Reset has to follow the reads so that the poles take the new offset and size. On failure it
    // returns earlier, keeping the previous values.
    Reset();
    return 0;
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    const float d = poleOffset;
    const float places[4][2] = {{-d, d}, {-d, -d}, {d, d}, {d, -d}};
    for (const auto& place : places)
        propsA.push_back(MakeFieldProp({.mesh = pole,
                                        .scale = {poleSize[0], poleSize[1], poleSize[2]},
                                        .position = {place[0], 0, place[1]}}));
}

bool CField::OnPole(float x, float z, float r) const {
    const float d = poleOffset;
    // Footprint half-extents grown by r. With size {2, 3, 2}, d = 10 and r = 0.5, the point (11.4,
    // 10) lies 1.4 ≤ 1.5 from a centre, so it stands on a pole at height 3.
    const float ex = poleSize[0] / 2 + r;
    const float ez = poleSize[2] / 2 + r;
    const float centres[4][2] = {{d, d}, {-d, d}, {d, -d}, {-d, -d}};
    for (const auto& c : centres)
        if (std::fabs(x - c[0]) <= ex && std::fabs(z - c[1]) <= ez) return true;
    return false;
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    const float a = innerWidth / 2 - r;
    const float b = innerDepth / 2 - r;
    if (!(-a <= pos.x && pos.x <= a && -b <= pos.z && pos.z <= b)) return kFieldWall;
    // Standing height is poleSize[1], the same y scale Reset gives the mesh.
    return OnPole(pos.x, pos.z, r) ? poleSize[1] : 0.0f;
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    if (!(-outerWidth / 2 < x && x < outerWidth / 2 && -outerDepth / 2 < z && z < outerDepth / 2))
        return kFieldWall;
    // The band between the inner and outer rectangles uses the height map; poles are only tested
    // inside the inner one.
    if (!(-innerWidth / 2 <= x && x <= innerWidth / 2 && -innerDepth / 2 <= z && z <= innerDepth / 2))
        return LookupHeightMap(x, z);
    return OnPole(x, z, r) ? poleSize[1] : 0.0f;
}

}  // namespace game::field02
