// libFuzzer entry: any bytes as a .x file must load into a frame tree whose meshes, skins and keys
// stay in range (also through the indexed-blended conversion and processor skinning), or be
// refused with nothing left allocated.
#include <memory>

#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3dx9/fuzz/HierarchyCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = new IDirect3D9(std::make_shared<d3d9null::NullAdapter>());
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 16;
        p.BackBufferHeight = 16;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = TRUE;
        IDirect3DDevice9* made = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made);
        d3d->Release();
        return made;
    }();
    return d3dx9::fuzz::CheckHierarchy(device, data, size);
}
