// Textures from image files on the null device: decoding, sizes, colour key, mip chains, refusal
// of cut-off and oversized files, and normal maps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3d9/null/NullDevice.h"
#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/D3DXTexture.h"

namespace {

// Reads the whole named fixture from TEST_FIXTURES_DIR as raw bytes. A file that cannot be opened
// gives an empty vector, which callers hand to the decoder like any other data.
std::vector<BYTE> Fixture(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureTest : public NullDeviceTest {
protected:
    // Loads the bytes as a square request of size by size with a full mip chain (D3DX_DEFAULT
    // levels), usage 0, the managed pool, the given image filter, a box mip filter and the colour
    // key. The status goes out through result. The texture starts as nullptr, so a refused load
    // that writes nothing still returns null. Passing D3DFMT_UNKNOWN keeps the file's own format.
    IDirect3DTexture9* Load(const std::vector<BYTE>& bytes, UINT size, DWORD filter, D3DCOLOR key,
                            D3DXIMAGE_INFO* info, HRESULT* result, D3DFORMAT format = D3DFMT_A8R8G8B8) {
        IDirect3DTexture9* texture = nullptr;
        *result = D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()),
                                                      size, size, D3DX_DEFAULT, 0, format, D3DPOOL_MANAGED,
                                                      filter, D3DX_FILTER_BOX, key, info, nullptr, &texture);
        return texture;
    }
    // Copies one level out as 32-bit pixels in row order. It walks rows by Pitch because a row may
    // be wider than Width pixels, and it reads Width DWORDs per row, so it fits only 32-bit
    // formats. A failed lock is reported, but the copy still runs.
    static std::vector<DWORD> Level(IDirect3DTexture9* texture, UINT level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        std::vector<DWORD> pixels;
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row =
                reinterpret_cast<const DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            pixels.insert(pixels.end(), row, row + desc.Width);
        }
        texture->UnlockRect(level);
        return pixels;
    }
};

// Describes one fixture load. fileFormat and sourceFormat are what D3DXIMAGE_INFO must report, key
// is the colour key passed in, and topLeft is the expected level 0 in row order.
struct DecodeCase {
    const char* file;
    D3DXIMAGE_FILEFORMAT fileFormat;
    D3DFORMAT sourceFormat;
    D3DCOLOR key;
    std::vector<DWORD> topLeft;  // level 0 with D3DX_FILTER_NONE: the image in the corner of 4x2
};

// Opaque ARGB colours. kDark's channels, 10, 20 and 30, are the ones the mip test averages.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000,
                kWhite = 0xFFFFFFFF, kDark = 0xFF0A141E;

// Each 3x2 fixture is loaded at D3DX_DEFAULT, which rounds each side up to a power of two and so
// gives 4x2. With D3DX_FILTER_NONE the image is not stretched, so column 3 of both rows stays 0. A
// pixel equal to the key also becomes 0, as the keyed rows show for kBlack, kWhite and kGreen.
TEST_F(TextureTest, Decode_FixturesGiveTheirPixelsSizeAndFormat) {
    const DecodeCase cases[] = {
        {"rgb3x2.png", D3DXIFF_PNG, D3DFMT_X8R8G8B8, 0, {kRed, kGreen, kBlack, 0, kBlue, kWhite, kDark, 0}},
        {"rgb3x2.png", D3DXIFF_PNG, D3DFMT_X8R8G8B8, kBlack, {kRed, kGreen, 0, 0, kBlue, kWhite, kDark, 0}},
        {"rgba3x2.png",
         D3DXIFF_PNG,
         D3DFMT_A8R8G8B8,
         0,
         {kRed, 0x8000FF00, 0x00000000, 0, 0x400000FF, kWhite, 0x010A141E, 0}},
        {"rgb3x2.bmp", D3DXIFF_BMP, D3DFMT_X8R8G8B8, 0, {kRed, kGreen, kBlack, 0, kBlue, kWhite, kDark, 0}},
        {"rgb3x2.bmp", D3DXIFF_BMP, D3DFMT_X8R8G8B8, kWhite, {kRed, kGreen, kBlack, 0, kBlue, 0, kDark, 0}},
        // The file's transparent index (green) is not applied: only a colour key removes it.
        {"key3x2.gif", D3DXIFF_BMP, D3DFMT_X8R8G8B8, 0, {kRed, kGreen, kBlack, 0, kBlue, kGreen, kRed, 0}},
        {"key3x2.gif", D3DXIFF_BMP, D3DFMT_X8R8G8B8, kGreen, {kRed, 0, kBlack, 0, kBlue, 0, kRed, 0}},
        {"plain3x2.gif", D3DXIFF_BMP, D3DFMT_X8R8G8B8, 0, {kRed, kGreen, kBlack, 0, kBlue, kGreen, kRed, 0}},
    };
    for (const DecodeCase& c : cases) {
        // The key is printed in decimal, so a failing case reads as the file name plus a key
        // number.
        SCOPED_TRACE(std::string(c.file) + " key " + std::to_string(c.key));
        D3DXIMAGE_INFO info{};
        HRESULT result = E_FAIL;
        IDirect3DTexture9* texture =
            Load(Fixture(c.file), D3DX_DEFAULT, D3DX_FILTER_NONE, c.key, &info, &result);
        ASSERT_EQ(D3D_OK, result);
        EXPECT_EQ(3u, info.Width);
        EXPECT_EQ(2u, info.Height);
        EXPECT_EQ(c.fileFormat, info.ImageFileFormat);
        EXPECT_EQ(c.sourceFormat, info.Format);
        EXPECT_EQ(D3DRTYPE_TEXTURE, info.ResourceType);
        // 4x2 halves to 2x1 and then to 1x1, so a full chain has three levels.
        ASSERT_EQ(3u, texture->GetLevelCount()) << "4x2, 2x1, 1x1";
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(4u, desc.Width);
        EXPECT_EQ(2u, desc.Height);
        // Whatever the source format, level 0 has the requested A8R8G8B8.
        EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
        EXPECT_EQ(c.topLeft, Level(texture, 0));
        texture->Release();
    }
}

// Load passes one size for both sides. A request of 8 therefore gives 8x8, while 0 and
// D3DX_DEFAULT round 3x2 up to 4x2 and D3DX_DEFAULT_NONPOW2 keeps 3x2.
TEST_F(TextureTest, Sizes_DefaultRoundsUpAndFiltersScale) {
    struct SizeCase {
        UINT requested;
        DWORD filter;
        UINT width, height;
    };
    const SizeCase cases[] = {
        {D3DX_DEFAULT, D3DX_FILTER_LINEAR, 4, 2},
        {0, D3DX_FILTER_LINEAR, 4, 2},
        {D3DX_DEFAULT_NONPOW2, D3DX_FILTER_LINEAR, 3, 2},
        {8, D3DX_FILTER_POINT, 8, 8},
    };
    const std::vector<BYTE> png = Fixture("rgb3x2.png");
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.requested);
        D3DXIMAGE_INFO info{};
        HRESULT result = E_FAIL;
        IDirect3DTexture9* texture = Load(png, c.requested, c.filter, 0, &info, &result);
        ASSERT_EQ(D3D_OK, result);
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(c.width, desc.Width);
        EXPECT_EQ(c.height, desc.Height);
        // info reports the file's width, not the texture's.
        EXPECT_EQ(3u, info.Width) << "the source size is kept";
        texture->Release();
    }
    // Same size: an exact copy; scaled by 8/3 with POINT: blocks of the nearest pixel.
    D3DXIMAGE_INFO info{};
    HRESULT result = E_FAIL;
    IDirect3DTexture9* same = Load(png, D3DX_DEFAULT_NONPOW2, D3DX_FILTER_LINEAR, 0, &info, &result);
    // At 3x2 there is no padding column, so the six pixels come back exactly in row order.
    EXPECT_EQ((std::vector<DWORD>{kRed, kGreen, kBlack, kBlue, kWhite, kDark}), Level(same, 0));
    same->Release();
    IDirect3DTexture9* point = Load(png, 8, D3DX_FILTER_POINT, 0, &info, &result);
    const std::vector<DWORD> pixels = Level(point, 0);
    // These expectations fit taking source column x * 3 / 8 rounded down. x = 3 gives column 1
    // (green) and x = 7 gives column 2 (black). Pixel 63, at row 7 and column 7, maps to row 1 and
    // column 2 (kDark).
    EXPECT_EQ(kRed, pixels[0]);
    EXPECT_EQ(kGreen, pixels[3]);
    EXPECT_EQ(kBlack, pixels[7]);
    EXPECT_EQ(kDark, pixels[63]);
    point->Release();
}

// Level 0 loads unscaled with FILTER_NONE, so level 1 is built by Load's box mip filter from the
// whole 4x2 level, including its empty column.
TEST_F(TextureTest, MipChain_AveragesTwoByTwoBlocks) {
    HRESULT result = E_FAIL;
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture =
        Load(Fixture("rgb3x2.png"), D3DX_DEFAULT, D3DX_FILTER_NONE, 0, &info, &result);
    ASSERT_EQ(D3D_OK, result);
    // Level 0 is red green black 0 / blue white dark 0 (the empty column is transparent black).
    const std::vector<DWORD> level1 = Level(texture, 1);
    ASSERT_EQ(2u, level1.size());
    // Each channel is the mean of four pixels, rounded half up. Red is (255 + 0 + 0 + 255) / 4 =
    // 127.5, stored as 128, and green and blue work out the same; alpha stays 255.
    EXPECT_EQ(D3DCOLOR_ARGB(255, 128, 128, 128), level1[0]);  // red, green, blue, white
    // Alpha averages 255, 255, 0 and 0 to 127.5, stored as 128. kDark's 10, 20 and 30 divided over
    // four pixels give 2.5, 5 and 7.5, stored as 3, 5 and 8.
    EXPECT_EQ(D3DCOLOR_ARGB(128, 3, 5, 8), level1[1]);        // black, dark and two empty pixels
    texture->Release();
}

// Every prefix of each fixture, from one byte up to the last byte it needs, must be refused with
// D3DXERR_INVALIDDATA and no texture. The empty prefix is not tried.
TEST_F(TextureTest, Refused_CutOffOversizedAndUnknownData) {
    HRESULT result = E_FAIL;
    D3DXIMAGE_INFO info{};
    for (const char* file : {"rgb3x2.png", "rgba3x2.png", "rgb3x2.bmp", "key3x2.gif", "comment3x2.gif"}) {
        const std::vector<BYTE> whole = Fixture(file);
        // A GIF is whole once its first image ends; the trailer byte may be missing.
        const size_t needed = whole[0] == 'G' ? whole.size() - 1 : whole.size();
        for (size_t cut = 1; cut < needed; ++cut) {
            SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(cut));
            const std::vector<BYTE> part(whole.begin(), whole.begin() + static_cast<long>(cut));
            EXPECT_EQ(nullptr, Load(part, D3DX_DEFAULT, D3DX_FILTER_LINEAR, 0, &info, &result));
            EXPECT_EQ(D3DXERR_INVALIDDATA, result);
        }
    }
    std::vector<BYTE> wide = Fixture("rgb3x2.png");
    // The 8-byte PNG signature is followed by a 4-byte chunk length and a 4-byte type. IHDR's
    // big-endian width therefore starts at offset 16, and offset 18 is its second-lowest byte.
    wide[16 + 2] = 0x20;  // IHDR width 0x2003: beyond the largest texture
    EXPECT_EQ(nullptr, Load(wide, D3DX_DEFAULT, D3DX_FILTER_LINEAR, 0, &info, &result));
    EXPECT_EQ(D3DXERR_INVALIDDATA, result);
    std::vector<BYTE> tall = Fixture("rgb3x2.bmp");
    // The BMP info header's little-endian height sits at offset 22, so setting its third byte adds
    // 0x10000 to the height of 2.
    tall[22 + 2] = 0x01;  // height 65538
    EXPECT_EQ(nullptr, Load(tall, D3DX_DEFAULT, D3DX_FILTER_LINEAR, 0, &info, &result));
    EXPECT_EQ(D3DXERR_INVALIDDATA, result);
    // Five bytes that carry no known image signature.
    const std::vector<BYTE> text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(nullptr, Load(text, D3DX_DEFAULT, D3DX_FILTER_LINEAR, 0, &info, &result));
    EXPECT_EQ(D3DXERR_INVALIDDATA, result);
}

// A headless device (one that draws nothing) gets each file's sizes, levels and formats as a decoding
// device does, without its pixels; a cut-off file is still refused.
TEST_F(TextureTest, HeadlessDevice_SameTexturesWithoutPixels) {
    IDirect3DDevice9* headless = d3d9null::CreateHeadlessDevice();
    ASSERT_NE(nullptr, headless);
    for (const char* file : {"rgb3x2.png", "rgba3x2.png", "rgb3x2.bmp", "key3x2.gif"}) {
        SCOPED_TRACE(file);
        const std::vector<BYTE> bytes = Fixture(file);
        D3DXIMAGE_INFO expectedInfo{}, info{};
        HRESULT result = E_FAIL;
        // The reference texture comes from the decoding null device. D3DFMT_UNKNOWN is passed on
        // both devices, so the formats come from the file rather than from a request.
        IDirect3DTexture9* expected =
            Load(bytes, D3DX_DEFAULT, D3DX_FILTER_LINEAR, 0, &expectedInfo, &result, D3DFMT_UNKNOWN);
        ASSERT_EQ(D3D_OK, result);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemoryEx(
                              headless, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT,
                              D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                              D3DX_FILTER_LINEAR, D3DX_FILTER_BOX, 0, &info, nullptr, &texture));
        // Both infos start zeroed, so any field the headless path fills differently fails this
        // bytewise compare.
        EXPECT_EQ(0, std::memcmp(&expectedInfo, &info, sizeof info));
        ASSERT_EQ(expected->GetLevelCount(), texture->GetLevelCount());
        for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC expectedDesc{}, desc{};
            expected->GetLevelDesc(level, &expectedDesc);
            texture->GetLevelDesc(level, &desc);
            EXPECT_EQ(0, std::memcmp(&expectedDesc, &desc, sizeof desc)) << "level " << level;
        }
        // The headless level 0 has the same pixel count as the decoded one, and every pixel is
        // zero.
        EXPECT_EQ(std::vector<DWORD>(Level(expected, 0).size(), 0), Level(texture, 0));
        expected->Release();
        texture->Release();
        // Dropping the last eight bytes goes past the point where a GIF may lose only its trailer,
        // so every fixture here must be refused.
        const std::vector<BYTE> cut(bytes.begin(), bytes.end() - 8);
        EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateTextureFromFileInMemoryEx(
                                           headless, cut.data(), static_cast<UINT>(cut.size()), D3DX_DEFAULT,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_FILTER_LINEAR, D3DX_FILTER_BOX, 0, &info, nullptr, &texture));
    }
    // A count of 0 shows that the released textures no longer hold the device.
    EXPECT_EQ(0u, headless->Release());
}

TEST_F(TextureTest, FromFileA_ReadsTheNamedFile) {
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    const std::string name = std::string(TEST_FIXTURES_DIR) + "/rgb3x2.bmp";
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(device, name.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                   D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                   D3DX_FILTER_LINEAR, 0, &info, nullptr, &texture));
    // The mip level count of 1 passed above limits the chain to a single level.
    EXPECT_EQ(1u, texture->GetLevelCount());
    EXPECT_EQ(D3DXIFF_BMP, info.ImageFileFormat);
    texture->Release();
    // texture still holds the pointer released above, so the nullptr check shows that a failed
    // call clears the output. A missing file is reported as D3DXERR_INVALIDDATA.
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              D3DXCreateTextureFromFileExA(device, "no such file.png", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                           D3DX_FILTER_LINEAR, 0, &info, nullptr, &texture));
    EXPECT_EQ(nullptr, texture);
}

TEST_F(TextureTest, CreateTexture_DefaultsAndRenderTargets) {
    IDirect3DTexture9* texture = nullptr;
    // With every size at D3DX_DEFAULT, the texture is 256 wide and gets the full chain 256, 128,
    // and so on down to 1: nine levels.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, &texture));
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(256u, desc.Width);
    EXPECT_EQ(9u, texture->GetLevelCount());
    texture->Release();
    // A render target in the default pool with one level keeps 640x480 as asked, with no rounding
    // to powers of two.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, 640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &texture));
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(640u, desc.Width);
    EXPECT_EQ(480u, desc.Height);
    texture->Release();
}

// A 4x1 height map, read from red alone, becomes a normal map whose x component follows the height
// difference between a pixel's two neighbours, wrapping at the edges.
TEST_F(TextureTest, NormalMap_FlatIsUpAndSlopesTiltAgainstTheRise) {
    IDirect3DTexture9* height = nullptr;
    IDirect3DTexture9* normals = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &height, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normals, nullptr));
    D3DLOCKED_RECT locked{};
    height->LockRect(0, &locked, nullptr, 0);
    // Red rises 0, 51, 102, 153 (heights 0 to 0.6); green noise must not count.
    const DWORD heights[4] = {0xFF00FF00, 0xFF330000, 0xFF66FF00, 0xFF990000};
    // There is only one row, so Pitch never matters here.
    std::copy(heights, heights + 4, static_cast<DWORD*>(locked.pBits));
    height->UnlockRect(0);
    ASSERT_EQ(D3D_OK, D3DXComputeNormalMap(normals, height, nullptr, 0, D3DX_CHANNEL_RED, 1.0f));
    // Each component c in [-1, 1] is stored as (c + 1) / 2 * 255, rounded. -0.4 / 1.077 = -0.371
    // gives 80, 0 gives 128, and 1 / 1.077 = 0.928 gives 246; alpha is 255.
    const std::vector<DWORD> out = Level(normals, 0);
    // Pixel 1: dh = h(0) - h(2) = -0.4, so n = (-0.4, 0, 1) / 1.077.
    EXPECT_EQ(D3DCOLOR_ARGB(255, 80, 128, 246), out[1]);
    // Pixel 0 wraps: h(3) - h(1) = 0.4.
    EXPECT_EQ(D3DCOLOR_ARGB(255, 175, 128, 246), out[0]);
    // The same textures with flags 1 instead of 0 are refused, so this check rests on the flags
    // alone.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXComputeNormalMap(normals, height, nullptr, 1, D3DX_CHANNEL_RED, 1.0f));
    height->Release();
    normals->Release();
}

}  // namespace
