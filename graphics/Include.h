// Serves an effect's "#include" lines through a file loader.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "framework/FileLoader.h"
#include "platform/d3dx9/D3DXEffect.h"

namespace dxlib {

class Include : public ID3DXInclude {
public:
    // `loader` may be null: every include then fails.
    explicit Include(common::IFileLoader* loader) : loader(loader) {}
    virtual ~Include() = default;
    // Converts the Shift-JIS name to a wide string and reads the whole file through the loader:
    // S_OK with the bytes (an empty file gives 0 bytes), E_FAIL when it cannot be read.
    HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, const void* parentData, const void** data,
                 UINT* bytes) override;
    // Frees the bytes Open gave; S_OK.
    HRESULT Close(const void* data) override;

private:
    common::IFileLoader* loader;
    // One buffer per open file, so that includes may nest.
    std::list<std::vector<std::uint8_t>> buffers;
};

}  // namespace dxlib
