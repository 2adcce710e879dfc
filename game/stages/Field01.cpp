/*
 * Stage 01's props and heights. Eight containers at fixed places serve both as props and as solid
 * blocks 1.3 high. Aircraft and cars come from parallel parameter arrays, and the sky's
 * orientation from a parameter triple. Because Reset reads param, LoadParam runs it again after a
 * good parse. GetHeight walls a body in at the inner rectangle shrunk by r; GetHeight2 walls it at
 * the outer rectangle and takes the height map between the two.
 */
#include "game/stages/Field01.h"

#include <algorithm>

#include "game/services/Angles.h"

namespace game::field01 {

namespace {

struct Place {
    float x, z;
};
// Container centres. Each footprint is 2.4 square (half-size 1.2, the x and z scale in Reset) and
// 1.3 tall.
constexpr Place kContainers[8] = {{-1.2f, 5.5f},   {1.2f, 5.5f},    {-1.2f, -5.5f},  {1.2f, -5.5f},
                                  {-15.5f, 12.5f}, {-15.5f, 14.9f}, {15.5f, -12.5f}, {15.5f, -14.9f}};

}  // namespace

CField::CField() {
    SetLight(-1.0f, 1.0f, -1.0f, 0.7f);
    propsReady = true;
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
                       {"container.x", &container},
                       {"aircraft.x", &aircraft},
                       {"cars.x", &cars}},
                      {}, false);
}

int CField::LoadParam(IFieldFileLoader* files) {
    const int result = CFieldBase::LoadParam(files);
    // The props and sky depend on param, so they are rebuilt only after a successful parse. A
    // failed parse leaves the earlier layout.
    if (result == 0) Reset();
    return result;
}

void CField::PlaceRow(std::uint32_t xKey, std::uint32_t yKey, std::uint32_t zKey, std::uint32_t angleKey,
                      const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    // Without parameters no prop of this row is placed.
    if (!param) return;
    const std::vector<float>& xs = param->GetFloatArray(xKey);
    const std::vector<float>& ys = param->GetFloatArray(yKey);
    const std::vector<float>& zs = param->GetFloatArray(zKey);
    const std::vector<float>& angles = param->GetFloatArray(angleKey);
    // Only props that all four arrays describe are placed: a shorter array is never read past.
    const std::size_t count = std::min({xs.size(), ys.size(), zs.size(), angles.size()});
    for (std::size_t i = 0; i < count; ++i)
        propsB.push_back(MakeFieldProp({.mesh = mesh,
                                        .rotation = {0, angles[i] * kDegreesToRadians, 0},
                                        .position = {xs[i], ys[i], zs[i]}}));
}

void CField::Reset() {
    frame = 0;
    propsA.clear();
    propsB.clear();
    for (const Place& place : kContainers)
        propsA.push_back(MakeFieldProp(
            {.mesh = container, .scale = {2.4f, 1.3f, 2.4f}, .position = {place.x, 0, place.z}}));
    // Aircraft are appended to propsB before cars.
    PlaceRow(kAircraftXKey, kAircraftYKey, kAircraftZKey, kAircraftAngleKey, aircraft);
    PlaceRow(kCarXKey, kCarYKey, kCarZKey, kCarAngleKey, cars);
    // A sky array of fewer than three angles leaves the sky as it is.
    if (param && param->GetFloatArray(kSkyKey).size() >= 3) {
        const std::vector<float>& sky3 = param->GetFloatArray(kSkyKey);
        // The array is read as degrees in the order pitch, yaw, roll, while the call takes yaw,
        // pitch, roll.
        dxlib::MatrixRotationYawPitchRoll(&skyWorld, sky3[1] * kDegreesToRadians, sky3[0] * kDegreesToRadians,
                                          sky3[2] * kDegreesToRadians);
    }
}

float CField::ContainerHeight(float x, float z, float r) const {
    // Footprint half-size grown by r. For r = 0.5 the point (2.8, 5.5) is within 1.2 + 1.7 = 2.9
    // of the container at x = 1.2, so it returns 1.3.
    const float e = r + 1.2f;
    for (const Place& c : kContainers)
        if (c.x - e <= x && x <= c.x + e && c.z - e <= z && z <= c.z + e) return 1.3f;
    return 0.0f;
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    const float a = innerWidth / 2 - r;
    const float b = innerDepth / 2 - r;
    // Bounds are inclusive; anything else, including a NaN coordinate, is wall.
    if (!(-a <= pos.x && pos.x <= a && -b <= pos.z && pos.z <= b)) return kFieldWall;
    return ContainerHeight(pos.x, pos.z, r);
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    const float x = pos.x;
    const float z = pos.z;
    if (!(-outerWidth / 2 < x && x < outerWidth / 2 && -outerDepth / 2 < z && z < outerDepth / 2))
        return kFieldWall;
    // The inner rectangle is tested without r, so its whole area uses container heights. The band
    // up to the strict outer bounds uses the height map.
    if (-innerWidth / 2 <= x && x <= innerWidth / 2 && -innerDepth / 2 <= z && z <= innerDepth / 2)
        return ContainerHeight(x, z, r);
    return LookupHeightMap(x, z);
}

}  // namespace game::field01
