// The height map: the stage's geometry drawn from above with "height.fx" and read back.
#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/TextureLoader.h"

namespace game {

void CFieldBase::ReadHeightPixels(StageHeightMap& map, const std::uint8_t* pixels, std::uint32_t width,
                                  std::uint32_t height, std::int32_t pitch, float mapWidth, float mapDepth) {
    map.width = width;
    map.height = height;
    map.scaleX = static_cast<float>(width) / mapWidth;
    map.scaleZ = static_cast<float>(height) / mapDepth;
    map.heights.assign(static_cast<std::size_t>(width) * height, 0.0f);
    for (std::uint32_t r = 0; r < height; ++r) {
        // Rows lie `pitch` bytes apart, which may be more than four bytes a pixel.
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(r) * pitch;
        float* out = &map.heights[static_cast<std::size_t>(height - 1 - r) * width];
        for (std::uint32_t c = 0; c < width; ++c) {
            const std::uint8_t* p = row + static_cast<std::size_t>(c) * 4;
            const float v = p[2] / 256.0f + p[1] / 65536.0f + p[0] / 16777216.0f;
            out[c] = 10.0f - v * 35.0f;
        }
    }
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

int CFieldBase::BuildHeightMap() {
    heightMap = gmlib::smart_ptr<StageHeightMap>();
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device || heightEffect.effect == nullptr) return 1;

    dxlib::TextureLoader textures;
    std::unique_ptr<dxlib::Texture> target(textures.CreateRenderTarget(kHeightMapSize, kHeightMapSize, true));
    if (!target || target->surface == nullptr) return 1;
    const dxlib::RenderTargetScope scope(device.get());
    scope.Use(*target);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);

    const dxlib::Vector3 eye(0.0f, 11.0f, 0.0f);
    const dxlib::Vector3 at(0.0f, -25.0f, 0.0f);
    const dxlib::Vector3 up(0.0f, 0.0f, 1.0f);
    dxlib::Matrix view;
    dxlib::Matrix ortho;
    dxlib::Matrix viewProjection;
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixOrthoLH(&ortho, outerWidth, outerDepth, 1.0f, 36.0f);
    dxlib::MatrixMultiply(&viewProjection, &view, &ortho);
    const dxlib::Vector4 posBase(0.0f, 10.0f, 0.0f, 1.0f);
    heightEffect.effect->SetVector("posBase", &posBase);
    heightEffect.effect->SetFloat("distance", 35.0f);

    const bool inScene = SUCCEEDED(device->BeginScene());
    heightEffect.effect->AddRef();
    DrawGeometry(&viewProjection, heightEffect.effect);
    if (inScene) device->EndScene();
    scope.Restore();

    IDirect3DSurface9* copy = nullptr;
    int result = 1;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(kHeightMapSize, kHeightMapSize, D3DFMT_A8R8G8B8,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target->surface, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            gmlib::smart_ptr<StageHeightMap> map(new StageHeightMap());
            ReadHeightPixels(*map, static_cast<const std::uint8_t*>(locked.pBits), kHeightMapSize,
                             kHeightMapSize, locked.Pitch, outerWidth, outerDepth);
            copy->UnlockRect();
            heightMap = map;
            result = 0;
        }
    }
    if (copy != nullptr) copy->Release();
    return result;
}

}  // namespace game
