#include "graphics/EffectLoader.h"

#include <cstring>
#include <string>

#include "framework/DataFileError.h"
#include "graphics/ErrorBox.h"
#include "graphics/Include.h"
#include "graphics/ModelError.h"

namespace dxlib {

EffectLoader::EffectLoader() {
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return;
    if (((caps.VertexShaderVersion >> 8) & 0xFF) < 2) macros[0].Definition = "vs_1_1";
    if (((caps.PixelShaderVersion >> 8) & 0xFF) < 2) {
        macros[1].Definition = "ps_1_1";
        compileFlags = D3DXSHADER_USE_LEGACY_D3DX9_31_DLL;
    }
}

Effect EffectLoader::Load(const void* bytes, UINT byteCount, common::IFileLoader* includeLoader) {
    return Create(bytes, byteCount, nullptr, includeLoader);
}

Effect EffectLoader::Create(const void* bytes, UINT byteCount, ID3DXEffectPool* pool,
                            common::IFileLoader* includeLoader) {
    Effect effect;
    Include include(includeLoader);
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DXCreateEffect(device.get(), bytes, byteCount, macros, &include, compileFlags, pool,
                                &effect.effect, &errors))) {
        if (errors != nullptr) {
            const char* text = static_cast<const char*>(errors->GetBufferPointer());
            const std::string message(text != nullptr ? text : "",
                                      text != nullptr ? strnlen(text, errors->GetBufferSize()) : 0);
            ShowErrorBox(message.c_str(), "Error");
            errors->Release();
        }
        return Effect(effect);
    }
    if (errors != nullptr) errors->Release();
    effect.effect->OnResetDevice();
    return Effect(effect);
}

Effect EffectLoader::CreateFromFile(const std::vector<std::uint8_t>& bytes, std::wstring_view name,
                                    ID3DXEffectPool* pool, common::IFileLoader* loader) {
    if (bytes.empty()) {
        gmlib::ReportEmpty(loader, name);
        return Effect();
    }
    Effect effect = Create(bytes.data(), static_cast<UINT>(bytes.size()), pool, loader);
    if (effect.effect == nullptr) ReportEffectError(loader, name);
    return effect;
}

}  // namespace dxlib
