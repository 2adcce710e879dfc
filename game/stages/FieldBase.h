// What the eight stages share: parameters, start positions, frame counter, props, height map and
// the drawing passes. Each stage derives from it and adds its loading, props and height profile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "game/stages/Field.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace game {

// Keys of "param.txt" read by every stage.
inline constexpr std::uint32_t kFieldOuterWidthKey = 0x6354E264;
inline constexpr std::uint32_t kFieldOuterDepthKey = 0x8D5A8348;
inline constexpr std::uint32_t kFieldInnerWidthKey = 0x31D22996;
inline constexpr std::uint32_t kFieldInnerDepthKey = 0xDFDC48BA;
inline constexpr std::uint32_t kFieldStartKey = 0x684248DB;

// Answer of the height queries for a wall or outside the stage.
inline constexpr float kFieldWall = 100.0f;

class HeightRaster;

// One prop: a mesh placed by its world matrix. `radius` widens the visibility test of a list-B prop;
// `cull` hides it behind the camera.
struct FieldProp {
    gmlib::smart_ptr<dxlib::Mesh> mesh;
    dxlib::Matrix world;
    float radius = 0.0f;
    bool cull = false;
};
// How a prop stands, its fields named where the stage places it (designated initialisers).
struct FieldPropPlacement {
    gmlib::smart_ptr<dxlib::Mesh> mesh;
    dxlib::Vector3 scale{1.0f, 1.0f, 1.0f};
    dxlib::Vector3 rotation{0.0f, 0.0f, 0.0f};  // radians about x, y and z
    dxlib::Vector3 position{0.0f, 0.0f, 0.0f};
    float radius = 10.0f;
    bool cull = true;
};
// The prop whose world is Scale × Rz × Rx × Ry × Translation of `placement`.
FieldProp MakeFieldProp(const FieldPropPlacement& placement);

class CFieldBase : public IField {
public:
    struct StageHeightMap {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        float scaleX = 0.0f;
        float scaleZ = 0.0f;
        std::vector<float> heights;
    };
    // Side of the square picture the height map is drawn into.
    static constexpr std::uint32_t kHeightMapSize = 1024;

    CFieldBase();
    CFieldBase(const CFieldBase& other);
    CFieldBase& operator=(const CFieldBase&) = delete;
    ~CFieldBase() override;

    int LoadParam(IFieldFileLoader* loader) override;
    void Reset() override { frame = 0; }
    void Draw() override;
    void DrawProps() override;
    void Update() override {}
    void Step() override { ++frame; }
    int GetFrame() const override { return frame; }
    dxlib::Vector3 GetStartPosition(int side) override;
    const float* GetDrawInfo() const override { return light; }
    float GetFloorHeight(const dxlib::Vector3& pos) const override;
    int BuildHeightMap() override;

    bool IsBackgroundEnabled() const { return GetFieldSettings().backgroundEnabled; }
    bool IsFloorEnabled() const { return GetFieldSettings().floorEnabled; }
    virtual void DrawMesh(int drawType);
    virtual void DrawMesh2(int drawType);
    virtual void DrawMesh3(int drawType);
    void DrawMeshMaterial(const dxlib::Mesh& mesh, ID3DXEffect* effect);
    void DrawMeshMaterial2(const gmlib::smart_ptr<dxlib::Mesh>& mesh, float alpha);
    // Darkens the drawn arena with the characters' shadow-mapped shadows and the props' planar
    // shadows (needs the host's two shared textures, else it draws nothing).
    virtual void DrawShadowMap();
    // Adds a diagonal glow of the stage's bright parts (needs the glare target and chain).
    virtual void DrawGlare();
    // Crops the orthographic light projection `lightProjection` to the eight caster points seen
    // through `lightView`, so that they fill the light depth map.
    static void FitLightProjection(const dxlib::Matrix& lightView, dxlib::Matrix* lightProjection,
                                   const dxlib::Vector3 points[8]);
    // The light camera of a character standing at `position`, fitted around it.
    dxlib::Matrix LightViewProjection(const dxlib::Vector3& position) const;
    // Takes over one reference of `effect` and releases it before returning.
    void DrawGeometry(const dxlib::Matrix* viewProjection, ID3DXEffect* effect);
    // The solid geometry in drawing order: the far, near and floor layers that are present, then
    // the props of list B; the pointers live as long as the stage's meshes and prop list.
    struct GeometryItem {
        const dxlib::Mesh* mesh;
        const dxlib::Matrix* world;
    };
    std::vector<GeometryItem> GeometryItems() const;
    // The height map's view from above with its orthographic projection over the outer rectangle.
    dxlib::Matrix HeightMapViewProjection() const;
    // The height picture whose pixels the height map holds, drawn on the CPU: A8R8G8B8 bytes of
    // kHeightMapSize rows without padding, top row at the +z edge (see HeightRaster).
    std::vector<std::uint8_t> DrawHeightPicture() const;
    // The stage's geometry drawn into `raster` from above, in the device's drawing order.
    void DrawGeometry(HeightRaster& raster) const;
    const dxlib::Effect& GetHeightEffect() const { return heightEffect; }

    // The height-map value of the cell under (x, z); 100.0 outside the grid or without a map.
    float LookupHeightMap(float x, float z) const;
    // Fills a height map from an A8R8G8B8 picture of `width` x `height` pixels whose rows lie
    // `pitch` bytes apart, top row at the +z edge.
    static void ReadHeightPixels(StageHeightMap& map, const std::uint8_t* pixels, std::uint32_t width,
                                 std::uint32_t height, std::int32_t pitch, float mapWidth, float mapDepth);
    // A map's grid of `width` x `height` cells over `mapWidth` x `mapDepth`, its heights not yet set.
    static void SizeHeightMap(StageHeightMap& map, std::uint32_t width, std::uint32_t height, float mapWidth,
                              float mapDepth);
    const gmlib::smart_ptr<StageHeightMap>& GetHeightMap() const { return heightMap; }
    // Makes the stage's height map from a picture instead of the device (tests and tools).
    void SetHeightMap(const gmlib::smart_ptr<StageHeightMap>& map) { heightMap = map; }
    const std::vector<FieldProp>& GetPropsA() const { return propsA; }
    const std::vector<FieldProp>& GetPropsB() const { return propsB; }
    const dxlib::Matrix& GetSkyWorld() const { return skyWorld; }
    float GetOuterWidth() const { return outerWidth; }
    float GetOuterDepth() const { return outerDepth; }
    float GetInnerWidth() const { return innerWidth; }
    float GetInnerDepth() const { return innerDepth; }

protected:
    // The common loading steps: keep the loader, push "field/NN/", read the parameters, load the
    // `meshes` and then `textures` (name, handle) in order, then the shared effects from "field/".
    // Leaves the stage folder pushed when `keepStageFolder` is set. 1 when the parameters do not
    // parse, else 0: IField::Load's answer.
    struct MeshSlot {
        const char* name;
        gmlib::smart_ptr<dxlib::Mesh>* handle;
    };
    struct TextureSlot {
        const char* name;
        gmlib::smart_ptr<dxlib::Texture>* handle;
    };
    int LoadCommon(IFieldFileLoader* loader, const std::vector<MeshSlot>& meshes,
                   const std::vector<TextureSlot>& textures, bool keepStageFolder);
    // A stage's model or picture from its folder; one the folder lacks is named on standard error
    // (gmlib::ReportIfUnreadable) and left empty.
    gmlib::smart_ptr<dxlib::Mesh> LoadMesh(const std::string& name);
    gmlib::smart_ptr<dxlib::Texture> LoadTexture(const std::string& name);
    dxlib::Effect LoadEffect(const std::string& name);
    // Entry i of a float array parameter, or 0 when the parameter is shorter.
    float ParamEntry(std::uint32_t key, std::size_t i) const;
    // Strictly inside the outer rectangle (the height map's extent).
    bool InsideOuter(float x, float z) const {
        return -outerWidth / 2 < x && x < outerWidth / 2 && -outerDepth / 2 < z && z < outerDepth / 2;
    }
    // Inside the inner rectangle, borders included.
    bool InsideInner(float x, float z) const {
        return -innerWidth / 2 <= x && x <= innerWidth / 2 && -innerDepth / 2 <= z && z <= innerDepth / 2;
    }
    // Inside the inner rectangle drawn in by a body's radius r, borders included.
    bool InsideWalls(float x, float z, float r) const {
        const float a = innerWidth / 2 - r;
        const float b = innerDepth / 2 - r;
        return -a <= x && x <= a && -b <= z && z <= b;
    }
    // A scrolling offset s brought below `limit` by steps of `period`; an offset that is not a
    // number becomes 0 and a huge one is reduced in one step (stepping would never end).
    static float WrapScroll(float s, float limit, float period);
    // The matrices the drawing reads from the device.
    static dxlib::Matrix DeviceView();
    // The flat-shadow or props pass's visibility test of a list-B prop.
    bool IsVisible(const FieldProp& prop, const dxlib::Matrix& view) const;
    // Sets "mW" and "mWVP" on a mesh's effect.
    static void SetWorld(const dxlib::Mesh& mesh, const dxlib::Matrix& world,
                         const dxlib::Matrix& viewProjection);
    static void SetDrawType(const dxlib::Mesh& mesh, int drawType);

    std::shared_ptr<gmlib::IParam> param;
    gmlib::smart_ptr<dxlib::Mesh> sky, far, near, floor;
    dxlib::Matrix skyWorld, farWorld, nearWorld, floorWorld;
    bool propsReady = false;
    std::vector<FieldProp> propsA;
    std::vector<FieldProp> propsB;
    dxlib::Effect shadowEffect, depthEffect, softEffect, glareEffect;
    gmlib::smart_ptr<dxlib::Texture> glareTarget;
    std::vector<gmlib::smart_ptr<dxlib::Texture>> glareChain;
    dxlib::Effect heightEffect;
    float light[4] = {};
    IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
    dxlib::Matrix projection;
    dxlib::Matrix farProjection;
    float outerWidth = 0.0f;
    float outerDepth = 0.0f;
    float innerWidth = 0.0f;
    float innerDepth = 0.0f;
    int frame = 0;
    gmlib::smart_ptr<StageHeightMap> heightMap;
    IFieldFileLoader* loader = nullptr;

    // Sets the light record to the normalised direction and the fourth value.
    void SetLight(float x, float y, float z, float w);
};

}  // namespace game
