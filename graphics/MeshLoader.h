// Makes static meshes from .x data, with their materials and textures.
//
// Results are new records owned by the caller, or null when the data cannot be read or loaded.
// A texture a material names but that cannot be made leaves a null texture in its subset. Any
// thread; the device is the one stored in Direct3D.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "graphics/Mesh.h"

namespace dxlib {

class MeshLoader {
public:
    virtual ~MeshLoader() = default;
    // The named .x file: through `loader` when given (and its textures too), else from the file
    // system (textures relative to the current directory).
    virtual Mesh* Load(const std::wstring& name, common::IFileLoader* loader);
    // .x data already in memory; `loader` serves the texture files (null: the file system).
    virtual Mesh* LoadFromMemory(const void* bytes, UINT byteCount, common::IFileLoader* loader);

private:
    Mesh* Finish(Mesh* record, ID3DXBuffer* materials, DWORD count, common::IFileLoader* loader);
};

}  // namespace dxlib
