// Compiles effects for the device stored in Direct3D, resolving "#include" lines through a file
// loader. Any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/FileLoader.h"
#include "graphics/Effect.h"

namespace dxlib {

class EffectLoader {
public:
    // Picks the shader targets from the device's capabilities: "vs_1_1" below vertex shader 2,
    // "ps_1_1" and the legacy compiler flag below pixel shader 2, else "vs_2_0" / "ps_2_0".
    EffectLoader();
    virtual ~EffectLoader() = default;
    // Create without an effect pool.
    virtual Effect Load(const void* bytes, UINT byteCount, common::IFileLoader* includeLoader);
    // The effect, or an empty Effect when it cannot be made; a format error is shown in a message
    // box (caption "Error") with the compiler's text. The result is an unregistered copy: keep it
    // by assigning it to a default-constructed Effect.
    virtual Effect Create(const void* bytes, UINT byteCount, ID3DXEffectPool* pool,
                          common::IFileLoader* includeLoader);
    // Create from `bytes`, the file `name` read through `loader` (which also serves the "#include"
    // lines). An empty file is not made; it, or a malformed source, is also named for its author on
    // standard error: the file in the archives that holds the fault, the line and the reason.
    Effect CreateFromFile(const std::vector<std::uint8_t>& bytes, std::wstring_view name,
                          ID3DXEffectPool* pool, common::IFileLoader* loader);

    DWORD compileFlags = 0;
    D3DXMACRO macros[3] = {{"VS_VERSION", "vs_2_0"}, {"PS_VERSION", "ps_2_0"}, {nullptr, nullptr}};
};

}  // namespace dxlib
