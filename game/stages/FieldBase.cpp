/*
 * This is the machinery the stages share: building props from placements, the base constructor's
 * two projections, copying for Clone, reading param.txt and the stage sizes in it, wrapping scroll
 * offsets, start positions, and loading meshes, textures and effects through the game's resource
 * loader. LoadCommon ties the loading together by keeping the file loader in `loader`, which
 * LoadMesh, LoadTexture and LoadEffect then read, so those helpers need LoadCommon to have run
 * first. Every parameter read goes through ParamEntry, which answers 0 for a missing set or a
 * short array.
 */
#include "game/stages/FieldBase.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/DataFileError.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

dxlib::Matrix Identity() {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

std::wstring Widen(const std::string& name) {
    // Each char is widened to one wchar_t unchanged, which keeps ASCII names as they are.
    return std::wstring(name.begin(), name.end());
}

}  // namespace

FieldProp MakeFieldProp(const FieldPropPlacement& placement) {
    FieldProp prop;
    prop.mesh = placement.mesh;
    dxlib::Matrix scale;
    dxlib::Matrix rotation;
    dxlib::MatrixScaling(&scale, placement.scale.x, placement.scale.y, placement.scale.z);
    // Yaw takes rotation.y, pitch takes rotation.x and roll takes rotation.z.
    dxlib::MatrixRotationYawPitchRoll(&rotation, placement.rotation.y, placement.rotation.x,
                                      placement.rotation.z);
    dxlib::Matrix translation = Identity();
    translation._41 = placement.position.x;
    translation._42 = placement.position.y;
    translation._43 = placement.position.z;
    // In row-vector order the prop is sized, turned and only then moved, so its position is not
    // rotated.
    dxlib::MatrixMultiply(&prop.world, &scale, &rotation);
    dxlib::MatrixMultiplyInPlace(&prop.world, &translation);
    prop.radius = placement.radius;
    prop.cull = placement.cull;
    return prop;
}

CFieldBase::CFieldBase()
    : skyWorld(Identity()), farWorld(Identity()), nearWorld(Identity()), floorWorld(Identity()) {
    // The main projection's view distance depends on the longView setting read at construction:
    // 500 units, else 150.
    const float farPlane = GetFieldSettings().longView ? 500.0f : 150.0f;
    dxlib::MatrixPerspectiveFovLH(&projection, kPi / 6.0f, 4.0f / 3.0f, 0.1f, farPlane);
    // The far layers get their own projection, from 10 to 1000 units.
    dxlib::MatrixPerspectiveFovLH(&farProjection, kPi / 6.0f, 4.0f / 3.0f, 10.0f, 1000.0f);
}

CFieldBase::CFieldBase(const CFieldBase& other)
    : IField(other),
      param(other.param),
      sky(other.sky),
      far(other.far),
      near(other.near),
      floor(other.floor),
      skyWorld(other.skyWorld),
      farWorld(other.farWorld),
      nearWorld(other.nearWorld),
      floorWorld(other.floorWorld),
      propsReady(other.propsReady),
      propsA(other.propsA),
      propsB(other.propsB),
      glareTarget(other.glareTarget),
      glareChain(other.glareChain),
      vertexDeclaration(other.vertexDeclaration),
      projection(other.projection),
      farProjection(other.farProjection),
      outerWidth(other.outerWidth),
      outerDepth(other.outerDepth),
      innerWidth(other.innerWidth),
      innerDepth(other.innerDepth),
      frame(other.frame),
      heightMap(other.heightMap),
      loader(other.loader) {
    // Effects are assigned, not copy-constructed: the clone's members stay registered for resets.
    shadowEffect = other.shadowEffect;
    depthEffect = other.depthEffect;
    softEffect = other.softEffect;
    glareEffect = other.glareEffect;
    heightEffect = other.heightEffect;
    for (int i = 0; i < 4; ++i) light[i] = other.light[i];
    // The copy holds its own reference to the shared declaration, which the Release in the
    // destructor balances.
    if (vertexDeclaration != nullptr) vertexDeclaration->AddRef();
}

CFieldBase::~CFieldBase() {
    heightMap = gmlib::smart_ptr<StageHeightMap>();
    if (vertexDeclaration != nullptr) vertexDeclaration->Release();
}

void CFieldBase::SetLight(float x, float y, float z, float w) {
    const dxlib::Vector3 direction(x, y, z);
    dxlib::Vector3 normal;
    // E.g. (-1, 0.7, 1) has a length of about 1.578 and becomes about (-0.634, 0.444, 0.634); w is
    // stored as given.
    dxlib::Vec3Normalize(&normal, &direction);
    light[0] = normal.x;
    light[1] = normal.y;
    light[2] = normal.z;
    light[3] = w;
}

int CFieldBase::LoadParam(IFieldFileLoader* files) {
    std::vector<std::uint8_t> bytes;
    // The answers are 1 when the file is unread or empty, 2 when it does not parse (after the
    // error box), and 0 on success.
    if (gmlib::LoadDataFile(files, L"param.txt", bytes) != 0) return 1;
    if (bytes.empty()) {
        gmlib::ReportEmpty(files, L"param.txt");
        return 1;
    }
    std::string error;
    gmlib::CParam* parsed = gmlib::CParam::LoadFileReporting(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<unsigned>(bytes.size()),
                                                             gmlib::ArchivePath(files, L"param.txt"), &error);
    if (parsed == nullptr) {
        dxlib::ShowErrorBox(error.c_str(), "error");
        return 2;
    }
    // Only a parsed set replaces param and the sizes, so a failed reload keeps the previous ones.
    param.reset(parsed);
    // A missing size reads as 0 rather than past an empty array.
    outerWidth = ParamEntry(kFieldOuterWidthKey, 0);
    outerDepth = ParamEntry(kFieldOuterDepthKey, 0);
    innerWidth = ParamEntry(kFieldInnerWidthKey, 0);
    innerDepth = ParamEntry(kFieldInnerDepthKey, 0);
    return 0;
}

float CFieldBase::ParamEntry(std::uint32_t key, std::size_t i) const {
    // Before any successful LoadParam, every entry is 0.
    if (!param) return 0.0f;
    const std::vector<float>& values = param->GetFloatArray(key);
    return i < values.size() ? values[i] : 0.0f;
}

float CFieldBase::WrapScroll(float s, float limit, float period) {
    // Infinity and NaN both become 0.
    if (!std::isfinite(s)) return 0.0f;
    const double low = static_cast<double>(limit) - period;
    // Large offsets go through fmod measured from low = limit - period, which for a positive
    // period lands them in [low, limit); e.g. with limit 1000, period 1000 and s = 2.5e6 the
    // result is 0. Smaller offsets step down: 2500 becomes 1500, then 500. An offset already below
    // limit, negative ones included, comes back unchanged.
    if (s >= 1.0e6f) s = static_cast<float>(std::fmod(static_cast<double>(s) - low, period) + low);
    while (s >= limit) s -= period;
    return s;
}

dxlib::Vector3 CFieldBase::GetStartPosition(int side) {
    dxlib::Vector3 position(ParamEntry(kFieldStartKey, 0), ParamEntry(kFieldStartKey, 1),
                            ParamEntry(kFieldStartKey, 2));
    // Side 1 starts mirrored through the centre in x and z, e.g. (0, 0, -20) becomes (0, 0, 20);
    // any other side uses the parameter as written.
    if (side == 1) {
        position.x = -position.x;
        position.z = -position.z;
    }
    const IFieldHost* host = GetFieldHost();
    const float radius = host != nullptr ? host->GetPlayerRadius(side) : 0.0f;
    // The start height is the stage's own GetHeight for that side's radius (0 without a host), so
    // a start point on a crate stands on its top.
    position.y = GetHeight(position, radius);
    return position;
}

gmlib::smart_ptr<dxlib::Mesh> CFieldBase::LoadMesh(const std::string& name) {
    IGameResourceLoader* resources = GetGameResourceLoader();
    dxlib::Mesh* mesh = resources != nullptr ? resources->LoadMesh(Widen(name), loader) : nullptr;
    // Without a resource loader the handle comes back empty with no report; only a failed load
    // through the loader is reported.
    if (mesh == nullptr && resources != nullptr) gmlib::ReportIfUnreadable(loader, Widen(name));
    return mesh != nullptr ? gmlib::smart_ptr<dxlib::Mesh>(mesh) : gmlib::smart_ptr<dxlib::Mesh>();
}

gmlib::smart_ptr<dxlib::Texture> CFieldBase::LoadTexture(const std::string& name) {
    IGameResourceLoader* resources = GetGameResourceLoader();
    dxlib::Texture* texture = resources != nullptr ? resources->LoadTexture(Widen(name), 0, loader) : nullptr;
    if (texture == nullptr && resources != nullptr) gmlib::ReportIfUnreadable(loader, Widen(name));
    return texture != nullptr ? gmlib::smart_ptr<dxlib::Texture>(texture)
                              : gmlib::smart_ptr<dxlib::Texture>();
}

dxlib::Effect CFieldBase::LoadEffect(const std::string& name) {
    IGameResourceLoader* resources = GetGameResourceLoader();
    if (resources == nullptr) return dxlib::Effect();
    return resources->LoadEffect(Widen(name), loader);
}

int CFieldBase::LoadCommon(IFieldFileLoader* files, const std::vector<MeshSlot>& meshes,
                           const std::vector<TextureSlot>& textures, bool keepStageFolder) {
    loader = files;
    // The loader is stored even when it is null; in that case nothing is loaded and 0 is returned.
    if (loader == nullptr) return 0;
    char folder[16];
    // Two digits with a leading zero: field 5 reads "field/05/".
    std::snprintf(folder, sizeof folder, "field/%02d/", GetFieldNo());
    loader->Push(Widen(folder));
    // Without its parameters the stage still stands (every point outside it); damaged ones were
    // shown to the player, and such a stage is not played.
    const int damaged = LoadParam(loader) == 2 ? 1 : 0;
    // Slots are filled in the order given, and a failed mesh leaves its handle empty.
    for (const MeshSlot& slot : meshes) *slot.handle = LoadMesh(slot.name);
    for (const TextureSlot& slot : textures) *slot.handle = LoadTexture(slot.name);
    // The shared effects are read one folder up, from "field/".
    loader->Push(L"../");
    depthEffect = LoadEffect("depth.fx");
    shadowEffect = LoadEffect("shadow.fx");
    softEffect = LoadEffect("soft.fx");
    heightEffect = LoadEffect("height.fx");
    loader->Pop();
    // Callers that keep the stage folder pushed have to pop it themselves.
    if (!keepStageFolder) loader->Pop();
    return damaged;
}

}  // namespace game
