// Texture loading on the null device: the GIF colour-key probe, drawing sizes, render targets and
// normal maps.
#include <memory>

#include "graphics/TextureLoader.h"
#include "graphics/tests/NullDevice.h"

namespace {

using dxlib::Texture;
using dxlib::TextureLoader;

TEST(GifColorKey, ProbeFindsTheTransparentColourOnlyWhereItMayLook) {
    const auto keyed = FixtureBytes("key3x2.gif");
    const D3DCOLOR caller = 0xFF123456;
    EXPECT_EQ(0xFF00FF00u, dxlib::GifColorKey(keyed.data(), static_cast<UINT>(keyed.size()), caller));
    EXPECT_EQ(0xFF00FF00u, dxlib::GifColorKey(keyed.data(), static_cast<UINT>(keyed.size()), 0));
    for (const char* file : {"plain3x2.gif", "comment3x2.gif", "rgb3x2.png"}) {
        const auto bytes = FixtureBytes(file);
        EXPECT_EQ(caller, dxlib::GifColorKey(bytes.data(), static_cast<UINT>(bytes.size()), caller)) << file;
    }
    // The extension sits at 13 + 3 * 4 = 25; its index at 31; the entry at 13 + 3 * 1.
    for (UINT size = 0; size < 32; ++size)
        EXPECT_EQ(caller, dxlib::GifColorKey(keyed.data(), size, caller)) << "cut to " << size;
    EXPECT_EQ(0xFF00FF00u, dxlib::GifColorKey(keyed.data(), 32, caller));
    // An index whose palette entry lies beyond the data.
    std::vector<std::uint8_t> far = keyed;
    far[31] = 200;
    EXPECT_EQ(caller, dxlib::GifColorKey(far.data(), static_cast<UINT>(far.size()), caller));
}

using TextureLoaderTest = GraphicsDeviceTest;

DWORD Pixel(const Texture& texture, UINT x, UINT y) {
    D3DLOCKED_RECT locked{};
    texture.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    const DWORD value = static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x];
    texture.texture->UnlockRect(0);
    return value;
}

TEST_F(TextureLoaderTest, Gif_KeysItsOwnTransparentColourWhateverTheCallerPassed) {
    TextureLoader loader;
    const auto keyed = FixtureBytes("key3x2.gif");
    const auto plain = FixtureBytes("plain3x2.gif");
    // Unfiltered, so that pixels keep their colours.
    auto load = [&](const std::vector<std::uint8_t>& bytes, D3DCOLOR key) {
        return std::unique_ptr<Texture>(loader.LoadWithOle(bytes.data(), static_cast<UINT>(bytes.size()), 1,
                                                           0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                           D3DX_FILTER_NONE, D3DX_FILTER_NONE, key));
    };
    std::unique_ptr<Texture> a = load(keyed, 0xFFFF0000);
    ASSERT_TRUE(a);
    EXPECT_EQ(0u, Pixel(*a, 1, 0)) << "green keyed out";
    EXPECT_EQ(0xFFFF0000u, Pixel(*a, 0, 0)) << "the caller's red is not";
    std::unique_ptr<Texture> b = load(plain, 0xFFFF0000);
    ASSERT_TRUE(b);
    EXPECT_EQ(0u, Pixel(*b, 0, 0)) << "without an extension the caller's key holds";
    EXPECT_EQ(0xFF00FF00u, Pixel(*b, 1, 0));
}

TEST_F(TextureLoaderTest, DrawingSize_IsTheImagesWithTheLinearFilter) {
    TextureLoader loader;
    const auto png = FixtureBytes("rgb3x2.png");
    std::unique_ptr<Texture> linear(loader.LoadPicture(png.data(), static_cast<UINT>(png.size()), 0));
    ASSERT_TRUE(linear);
    EXPECT_EQ(3u, linear->levelDesc.Width);
    EXPECT_EQ(2u, linear->levelDesc.Height);
    EXPECT_EQ(3u, linear->imageInfo.Width);
    std::unique_ptr<Texture> point(loader.LoadWithOle(png.data(), static_cast<UINT>(png.size()), 1, 0,
                                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                                      D3DX_FILTER_POINT, 0));
    ASSERT_TRUE(point);
    EXPECT_EQ(4u, point->levelDesc.Width) << "level 0's own size";
    EXPECT_EQ(nullptr, loader.LoadPicture(nullptr, 0, 0));
    const std::uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(nullptr, loader.LoadPicture(junk, 3, 0));
}

TEST_F(TextureLoaderTest, Load_ReadsThroughTheLoaderOrTheFileSystem) {
    TextureLoader loader;
    MapFileLoader files;
    files.files[L"t.png"] = FixtureBytes("rgb3x2.png");
    files.files[L"empty.png"] = {};
    std::unique_ptr<Texture> viaLoader(loader.Load(L"t.png", 0, &files));
    EXPECT_TRUE(viaLoader);
    EXPECT_EQ(nullptr, loader.Load(L"empty.png", 0, &files));
    EXPECT_EQ(nullptr, loader.Load(L"missing.png", 0, &files));
    const std::string path = std::string(TEST_FIXTURES_DIR) + "/rgb3x2.png";
    std::unique_ptr<Texture> viaFile(loader.Load(std::wstring(path.begin(), path.end()), 0, nullptr));
    ASSERT_TRUE(viaFile);
    EXPECT_EQ(3u, viaFile->levelDesc.Width);
    EXPECT_EQ(nullptr, loader.Load(L"no such file.png", 0, nullptr));
}

TEST_F(TextureLoaderTest, RenderTarget_HasItsSurfaceAndDepthAndBlocksResetUntilDestroyed) {
    TextureLoader loader;
    std::unique_ptr<Texture> target(loader.CreateRenderTarget(32, 16, true));
    ASSERT_TRUE(target);
    ASSERT_NE(nullptr, target->surface);
    ASSERT_NE(nullptr, target->depthSurface);
    D3DSURFACE_DESC depth{};
    target->depthSurface->GetDesc(&depth);
    EXPECT_EQ(D3DFMT_D16, depth.Format);
    EXPECT_EQ(32u, depth.Width);
    EXPECT_EQ(32u, target->levelDesc.Width);
    EXPECT_EQ(16u, target->imageInfo.Height);
    EXPECT_EQ(D3DPOOL_DEFAULT, target->levelDesc.Pool);
    std::unique_ptr<Texture> plain(loader.CreateRenderTarget(8, 8, false));
    EXPECT_EQ(nullptr, plain->depthSurface);
    driver->presentFailures = 1;
    dxlib::D3DComPtr<IDirect3DSwapChain9> chain = dxlib::Direct3D::GetInstance()->GetSwapChain();
    chain->Present(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(D3DERR_INVALIDCALL, dxlib::Direct3D::GetInstance()->ResetDevice());
    target.reset();
    plain.reset();
    EXPECT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice());
}

TEST_F(TextureLoaderTest, NormalMap_HasTheHeightMapsDrawingSize) {
    TextureLoader loader;
    const auto png = FixtureBytes("rgb3x2.png");
    std::unique_ptr<Texture> normals(
        loader.LoadNormalMapPicture(png.data(), static_cast<UINT>(png.size()), 2.0f));
    ASSERT_TRUE(normals);
    EXPECT_EQ(3u, normals->levelDesc.Width);
    EXPECT_EQ(2u, normals->levelDesc.Height);
    EXPECT_EQ(1u, normals->texture->GetLevelCount());
    // Red heights 1, 0, 0 / 0, 1, 0.04: pixel (1, 0) rises to the left, so its normal leans right.
    EXPECT_GT((Pixel(*normals, 1, 0) >> 16) & 0xFF, 0x80u);
    EXPECT_EQ(nullptr, loader.LoadNormalMap(L"missing.png", 1.0f, nullptr));
}

}  // namespace
