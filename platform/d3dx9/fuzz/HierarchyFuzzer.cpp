// libFuzzer entry: any bytes as a .x file must load into a frame tree whose meshes, skins and keys
// stay in range (also through the indexed-blended conversion and processor skinning), or be
// refused with nothing left allocated.
#include <memory>

#include "platform/d3d9/null/NullDevice.h"
#include "platform/d3dx9/fuzz/HierarchyCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static IDirect3DDevice9* device = d3d9null::CreateHeadlessDevice();
    return d3dx9::fuzz::CheckHierarchy(device, data, size);
}
