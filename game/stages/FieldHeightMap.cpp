// The height map: the stage's geometry drawn from above on the CPU as "height.fx" draws it, and
// read back as the device's picture would be, so that every machine has the same ground.
#include "game/stages/FieldBase.h"
#include "game/stages/HeightRaster.h"

namespace game {

void CFieldBase::ReadHeightPixels(StageHeightMap& map, const std::uint8_t* pixels, std::uint32_t width,
                                  std::uint32_t height, std::int32_t pitch, float mapWidth, float mapDepth) {
    SizeHeightMap(map, width, height, mapWidth, mapDepth);
    map.heights.assign(static_cast<std::size_t>(width) * height, 0.0f);
    for (std::uint32_t r = 0; r < height; ++r) {
        // Rows lie `pitch` bytes apart, which may be more than four bytes a pixel.
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(r) * pitch;
        float* out = &map.heights[static_cast<std::size_t>(height - 1 - r) * width];
        for (std::uint32_t c = 0; c < width; ++c)
            out[c] = HeightOfPixel(row + static_cast<std::size_t>(c) * 4);
    }
}

void CFieldBase::SizeHeightMap(StageHeightMap& map, std::uint32_t width, std::uint32_t height, float mapWidth,
                               float mapDepth) {
    map.width = width;
    map.height = height;
    map.scaleX = static_cast<float>(width) / mapWidth;
    map.scaleZ = static_cast<float>(height) / mapDepth;
}

float CFieldBase::LookupHeightMap(float x, float z) const {
    const StageHeightMap* map = heightMap.get();
    if (map == nullptr) return kFieldWall;
    const float fi = (outerWidth / 2 + x) * map->scaleX;
    const float fj = (outerDepth / 2 + z) * map->scaleZ;
    // Truncation toward zero keeps (-1, 0) in cell 0; anything else outside (and NaN) is a wall,
    // tested before the conversion so that no out-of-range float becomes an integer.
    if (!(fi > -1.0f && fi < static_cast<float>(map->width) && fj > -1.0f &&
          fj < static_cast<float>(map->height)))
        return kFieldWall;
    const auto i = static_cast<std::uint32_t>(static_cast<int>(fi));
    const auto j = static_cast<std::uint32_t>(static_cast<int>(fj));
    return map->heights[static_cast<std::size_t>(j) * map->width + i];
}

float CFieldBase::GetFloorHeight(const dxlib::Vector3& pos) const {
    const float x = pos.x;
    const float z = pos.z;
    if (x <= -outerWidth / 2 || x >= outerWidth / 2 || z <= -outerDepth / 2 || z >= outerDepth / 2)
        return kFieldWall;
    if (-innerWidth / 2 <= x && x <= innerWidth / 2 && -innerDepth / 2 <= z && z <= innerDepth / 2)
        return 0.0f;
    return LookupHeightMap(x, z);
}

dxlib::Matrix CFieldBase::HeightMapViewProjection() const {
    // Straight down from just above the highest height, +z at the top of the picture; depth 0 to 1
    // spans heights 10.0 down to -25.0 over the outer rectangle.
    const dxlib::Vector3 eye(0.0f, 11.0f, 0.0f);
    const dxlib::Vector3 at(0.0f, -25.0f, 0.0f);
    const dxlib::Vector3 up(0.0f, 0.0f, 1.0f);
    dxlib::Matrix view;
    dxlib::Matrix ortho;
    dxlib::Matrix viewProjection;
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixOrthoLH(&ortho, outerWidth, outerDepth, 1.0f, 36.0f);
    dxlib::MatrixMultiply(&viewProjection, &view, &ortho);
    return viewProjection;
}

std::vector<std::uint8_t> CFieldBase::DrawHeightPicture() const {
    HeightRaster raster(kHeightMapSize, kHeightMapSize);
    DrawGeometry(raster);
    return raster.TakePicture();
}

void CFieldBase::DrawGeometry(HeightRaster& raster) const {
    const dxlib::Matrix viewProjection = HeightMapViewProjection();
    for (const GeometryItem& item : GeometryItems()) {
        const ID3DXMesh& mesh = *item.mesh->mesh;
        dxlib::Matrix worldViewProjection;
        dxlib::MatrixMultiply(&worldViewProjection, item.world, &viewProjection);
        const std::vector<DWORD>& attributes = mesh.Attributes();
        // Subset by subset, each subset's faces in their order: the device's drawing order, which
        // decides between surfaces of equal depth.
        for (std::size_t subset = 0; subset < item.mesh->materials.size(); ++subset) {
            for (DWORD face = 0; face < mesh.GetNumFaces(); ++face) {
                if (attributes[face] != subset) continue;
                const float* a = mesh.Position(mesh.Index(face, 0));
                const float* b = mesh.Position(mesh.Index(face, 1));
                const float* c = mesh.Position(mesh.Index(face, 2));
                if (a != nullptr && b != nullptr && c != nullptr)
                    raster.DrawTriangle(a, b, c, worldViewProjection);
            }
        }
    }
}

int CFieldBase::BuildHeightMap() {
    // Drawn straight into the map's heights: the values ReadHeightPixels would read from the picture.
    gmlib::smart_ptr<StageHeightMap> map(new StageHeightMap());
    SizeHeightMap(*map, kHeightMapSize, kHeightMapSize, outerWidth, outerDepth);
    HeightRaster raster(kHeightMapSize, kHeightMapSize, map->heights);
    DrawGeometry(raster);
    heightMap = map;
    return 0;
}

}  // namespace game
