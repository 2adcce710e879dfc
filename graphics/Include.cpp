#include "graphics/Include.h"

#include <string>

#include "platform/win32/CodePage.h"

namespace dxlib {

HRESULT Include::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, const void*, const void** data, UINT* bytes) {
    if (fileName == nullptr || data == nullptr || bytes == nullptr || loader == nullptr) return E_FAIL;
    std::wstring name;
    const int count = MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
    if (count > 1) {
        name.resize(static_cast<size_t>(count));
        MultiByteToWideChar(CP_ACP, 0, fileName, -1, name.data(), count);
        name.resize(static_cast<size_t>(count - 1));
    }
    std::vector<std::uint8_t> contents;
    if (loader->Load(contents, name, 0, 0) != 0) return E_FAIL;
    buffers.push_back(std::move(contents));
    *data = buffers.back().data();
    *bytes = static_cast<UINT>(buffers.back().size());
    return S_OK;
}

HRESULT Include::Close(const void* data) {
    for (auto it = buffers.begin(); it != buffers.end(); ++it) {
        if (it->data() == data) {
            buffers.erase(it);
            break;
        }
    }
    return S_OK;
}

}  // namespace dxlib
