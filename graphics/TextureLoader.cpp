/*
 * Builds Texture records through D3DX on the device Direct3D holds. File loads read the whole
 * file, through the given loader or one Win32 read, and then take the in-memory path that picture
 * bytes use; on that path GIF bytes are only scanned for a transparent colour. Empty textures and
 * render targets go through CreateTexture. Normal maps are computed from a loaded height map,
 * which is then freed. Records are built in a unique_ptr and released to the caller only on
 * success.
 */
#include "graphics/TextureLoader.h"

#include <memory>
#include <vector>

#include "graphics/Direct3D.h"
#include "platform/win32/File.h"

namespace dxlib {

namespace {

constexpr DWORD kFileAttributeNormal = 0x80;

// The whole file through the loader, or with one read from the file system.
bool ReadWhole(const std::wstring& name, common::IFileLoader* loader, std::vector<std::uint8_t>* bytes) {
    // A loader result of 0 is success; any other value fails the read.
    if (loader != nullptr) return loader->Load(*bytes, name, 0, 0) == 0;
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, kFileAttributeNormal, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE;
    if (ok) {
        bytes->resize(size);
        DWORD read = 0;
        // A short read counts as failure.
        ok = ReadFile(file, bytes->data(), size, &read, nullptr) != FALSE && read == size;
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

D3DCOLOR GifColorKey(const BYTE* bytes, UINT byteCount, D3DCOLOR colorKey) {
    if (bytes == nullptr || byteCount < 3 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        return colorKey;
    // The probe reads byte 10, the extension at 13 + 3n up to its sixth byte, and the palette
    // entry; without those bytes the caller's key stands.
    if (byteCount <= 10) return colorKey;
    // The low three bits n of the packed byte give 2^(n+1) three-byte entries. For example, n = 7
    // gives 256 entries, so the extension is expected at 13 + 768 = 781 and needs more than 787
    // bytes.
    const size_t entries = size_t{1} << ((bytes[10] & 7) + 1);
    const size_t at = 13 + 3 * entries;
    if (byteCount <= at + 6) return colorKey;
    // It must start with the introducer 0x21 and the label 0xF9, and its transparency flag, bit 0
    // of the packed byte, must be set.
    if (bytes[at] != 0x21 || bytes[at + 1] != 0xF9 || (bytes[at + 3] & 1) == 0) return colorKey;
    // Byte 6 is the transparent index; its entry sits at 13 + 3 × index, so index 2 is at 19.
    const size_t entry = 13 + 3 * static_cast<size_t>(bytes[at + 6]);
    if (byteCount <= entry + 2) return colorKey;
    return 0xFF000000u | static_cast<D3DCOLOR>(bytes[entry]) << 16 |
           static_cast<D3DCOLOR>(bytes[entry + 1]) << 8 | bytes[entry + 2];
}

Texture* TextureLoader::Load(const std::wstring& name, D3DCOLOR colorKey, common::IFileLoader* loader) {
    return LoadFromFile(name, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                        D3DX_FILTER_LINEAR, colorKey, loader);
}

Texture* TextureLoader::LoadPicture(const void* bytes, UINT byteCount, D3DCOLOR colorKey) {
    return LoadWithOle(bytes, byteCount, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                       D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, colorKey);
}

Texture* TextureLoader::CreateRenderTarget(UINT width, UINT height, bool withDepth) {
    return CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                         withDepth);
}

Texture* TextureLoader::NormalMapFrom(Texture* heightMap, float amplitude) {
    if (heightMap == nullptr) return nullptr;
    // From here the height map is owned and destroyed on every return, whether or not the normal
    // map is made.
    std::unique_ptr<Texture> height(heightMap);
    Texture* normals = CreateTexture(height->levelDesc.Width, height->levelDesc.Height, 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, false);
    if (normals == nullptr) return nullptr;
    D3DXComputeNormalMap(normals->texture, height->texture, nullptr, 0, D3DX_CHANNEL_RED, amplitude);
    return normals;
}

Texture* TextureLoader::LoadNormalMap(const std::wstring& name, float amplitude,
                                      common::IFileLoader* loader) {
    // Colour key 0 turns keying off, so no height texel becomes transparent.
    return NormalMapFrom(Load(name, 0, loader), amplitude);
}

Texture* TextureLoader::LoadNormalMapPicture(const void* bytes, UINT byteCount, float amplitude) {
    return NormalMapFrom(LoadPicture(bytes, byteCount, 0), amplitude);
}

Texture* TextureLoader::LoadFromFile(const std::wstring& name, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     common::IFileLoader* loader) {
    std::vector<std::uint8_t> bytes;
    // An empty file returns null before any decoding.
    if (!ReadWhole(name, loader, &bytes) || bytes.empty()) return nullptr;
    return LoadWithOle(bytes.data(), static_cast<UINT>(bytes.size()), mipLevels, usage, format, pool, filter,
                       mipFilter, colorKey);
}

Texture* TextureLoader::LoadWithOle(const void* bytes, UINT byteCount, UINT mipLevels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                    D3DCOLOR colorKey) {
    if (bytes == nullptr) return nullptr;
    // A GIF is decoded directly (as a bitmap made from it would be); only its key is found here.
    colorKey = GifColorKey(static_cast<const BYTE*>(bytes), byteCount, colorKey);
    auto record = std::make_unique<Texture>();
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device.get(), bytes, byteCount, D3DX_DEFAULT, D3DX_DEFAULT,
                                                   mipLevels, usage, format, pool, filter, mipFilter,
                                                   colorKey, &record->imageInfo, nullptr, &record->texture)))
        return nullptr;
    // Only Width and Height of levelDesc are set on this path; its other fields stay zero. The
    // linear filter takes the source image's size, and any other filter queries level 0.
    if (filter == D3DX_FILTER_LINEAR) {
        record->levelDesc.Width = record->imageInfo.Width;
        record->levelDesc.Height = record->imageInfo.Height;
    } else {
        D3DSURFACE_DESC desc{};
        record->texture->GetLevelDesc(0, &desc);
        record->levelDesc.Width = desc.Width;
        record->levelDesc.Height = desc.Height;
    }
    return record.release();
}

Texture* TextureLoader::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, bool withDepth) {
    auto record = std::make_unique<Texture>();
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    if (FAILED(D3DXCreateTexture(device.get(), width, height, levels, usage, format, pool, &record->texture)))
        return nullptr;
    // imageInfo keeps the requested size, while levelDesc gets level 0's full description.
    record->imageInfo.Width = width;
    record->imageInfo.Height = height;
    record->texture->GetLevelDesc(0, &record->levelDesc);
    if ((usage & D3DUSAGE_RENDERTARGET) != 0) {
        // This surface reference is released by ~Texture.
        record->texture->GetSurfaceLevel(0, &record->surface);
        // If the depth surface fails, returning destroys the record, which releases the texture
        // and surface already made, and the call yields null.
        if (withDepth &&
            FAILED(device->CreateDepthStencilSurface(width, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                     &record->depthSurface, nullptr)))
            return nullptr;
    }
    return record.release();
}

}  // namespace dxlib
