#include "platform/d3d9/null/NullDevice.h"

#include <memory>

#include "platform/d3d9/null/NullDriver.h"

namespace d3d9null {

IDirect3DDevice9* CreateHeadlessDevice(UINT width, UINT height) {
    auto adapter = std::make_shared<NullAdapter>();
    adapter->texturePixels = false;  // nothing here draws or reads a texture
    IDirect3D9* d3d = new IDirect3D9(adapter);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    IDirect3DDevice9* made = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made);
    d3d->Release();  // the device holds it
    return made;
}

}  // namespace d3d9null
