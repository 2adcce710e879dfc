#include "graphics/MeshLoader.h"

#include <memory>
#include <vector>

#include "framework/DataFileError.h"
#include "graphics/Direct3D.h"
#include "graphics/ModelError.h"
#include "platform/d3dx9/D3DXTexture.h"
#include "platform/win32/CodePage.h"

namespace dxlib {

namespace {

std::wstring FromShiftJis(const std::string& text) {
    const int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (count <= 1) return {};
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), count);
    wide.resize(static_cast<size_t>(count - 1));
    return wide;
}

IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, const std::string& name,
                               common::IFileLoader* loader) {
    IDirect3DTexture9* texture = nullptr;
    if (loader == nullptr) {
        D3DXCreateTextureFromFileExA(device, name.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR,
                                     0, nullptr, nullptr, &texture);
        return texture;
    }
    std::vector<std::uint8_t> bytes;
    if (loader->Load(bytes, FromShiftJis(name), 0, 0) != 0 || bytes.empty()) return nullptr;
    D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT,
                                        D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                        &texture);
    return texture;
}

}  // namespace

Mesh* MeshLoader::Load(const std::wstring& name, common::IFileLoader* loader) {
    if (loader == nullptr) {
        auto record = std::make_unique<Mesh>();
        D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
        ID3DXBuffer* materials = nullptr;
        DWORD count = 0;
        if (FAILED(D3DXLoadMeshFromXW(name.c_str(), D3DXMESH_MANAGED, device.get(), &record->adjacency,
                                      &materials, nullptr, &count, &record->mesh))) {
            ReportModelError(nullptr, name);
            return nullptr;
        }
        return Finish(record.release(), materials, count, nullptr);
    }
    std::vector<std::uint8_t> bytes;
    if (loader->Load(bytes, name, 0, 0) != 0) return nullptr;
    if (bytes.empty()) {
        gmlib::ReportEmpty(loader, name);
        return nullptr;
    }
    Mesh* mesh = LoadFromMemory(bytes.data(), static_cast<UINT>(bytes.size()), loader);
    if (mesh == nullptr) ReportModelError(loader, name);
    return mesh;
}

Mesh* MeshLoader::LoadFromMemory(const void* bytes, UINT byteCount, common::IFileLoader* loader) {
    auto record = std::make_unique<Mesh>();
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromXInMemory(bytes, byteCount, D3DXMESH_MANAGED, device.get(), &record->adjacency,
                                         &materials, nullptr, &count, &record->mesh)))
        return nullptr;
    return Finish(record.release(), materials, count, loader);
}

Mesh* MeshLoader::Finish(Mesh* made, ID3DXBuffer* materials, DWORD count, common::IFileLoader* loader) {
    std::unique_ptr<Mesh> record(made);
    D3DComPtr<ID3DXBuffer> materialBuffer(materials);
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    const auto* list =
        materials != nullptr ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    for (DWORD i = 0; i < count && list != nullptr; ++i) {
        D3DMATERIAL9 material = list[i].MatD3D;
        material.Ambient = material.Diffuse;
        IDirect3DTexture9* texture = nullptr;
        std::string name;
        if (list[i].pTextureFilename != nullptr && list[i].pTextureFilename[0] != '\0') {
            name = list[i].pTextureFilename;
            // The same name, byte for byte, shares the texture already made.
            bool found = false;
            for (size_t j = 0; j < record->textureNames.size(); ++j) {
                if (record->textureNames[j] != name) continue;
                texture = record->textures[j];
                if (texture != nullptr) texture->AddRef();
                found = true;
                break;
            }
            if (!found) texture = MakeTexture(device.get(), name, loader);
        }
        record->materials.push_back(material);
        record->textures.push_back(texture);
        record->textureNames.push_back(name);
    }
    if ((record->mesh->GetFVF() & D3DFVF_NORMAL) == 0) {
        ID3DXMesh* clone = nullptr;
        if (FAILED(record->mesh->CloneMeshFVF(record->mesh->GetOptions(),
                                              record->mesh->GetFVF() | D3DFVF_NORMAL, device.get(), &clone)))
            return nullptr;
        record->mesh->Release();
        record->mesh = clone;
        D3DXComputeNormals(clone, nullptr);
    }
    return record.release();
}

}  // namespace dxlib
