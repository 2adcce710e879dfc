// ID3DXEffect, ID3DXEffectPool and D3DXCreateEffect. The format itself: EffectParser.cpp.
#include "platform/d3dx9/D3DXEffect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3dx9/EffectData.h"

namespace {

using namespace d3dx9::fx;

Parameter* Find(EffectData& data, D3DXHANDLE handle) {
    if (handle == nullptr) return nullptr;
    for (auto& parameter : data.parameters)
        if (reinterpret_cast<D3DXHANDLE>(parameter.get()) == handle) return parameter.get();
    for (auto& parameter : data.parameters)
        if (parameter->name == handle) return parameter.get();
    return nullptr;
}

// A numeric parameter that takes `floats` floats per element of a value of one of the types.
Value* Numeric(EffectData& data, D3DXHANDLE handle, std::initializer_list<Type> types) {
    Parameter* parameter = Find(data, handle);
    if (parameter == nullptr) return nullptr;
    for (Type type : types)
        if (parameter->value->type == type) return parameter->value.get();
    return nullptr;
}

HRESULT Store(Value* value, const float* floats, size_t count) {
    if (value == nullptr) return D3DERR_INVALIDCALL;
    std::copy_n(floats, std::min(count, value->floats.size()), value->floats.begin());
    return D3D_OK;
}

class IncludeAdapter : public IncludeReader {
public:
    explicit IncludeAdapter(ID3DXInclude* include) : include(include) {}
    bool Read(const std::string& name, std::string* text) override {
        if (include == nullptr) return false;
        const void* data = nullptr;
        UINT bytes = 0;
        if (FAILED(include->Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes))) return false;
        text->assign(static_cast<const char*>(data), bytes);
        include->Close(data);
        return true;
    }

private:
    ID3DXInclude* include;
};

}  // namespace

ID3DXEffectPool::ID3DXEffectPool() : data(std::make_unique<d3dx9::fx::PoolData>()) {}
ID3DXEffectPool::~ID3DXEffectPool() = default;

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool) {
    if (pool == nullptr) return D3DERR_INVALIDCALL;
    try {
        *pool = new ID3DXEffectPool();
    } catch (const std::bad_alloc&) {
        *pool = nullptr;
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

ID3DXEffect::ID3DXEffect(IDirect3DDevice9* device, std::unique_ptr<EffectData> data, ID3DXEffectPool* pool)
    : device(device), pool(pool), data(std::move(data)) {
    device->AddRef();
    if (pool != nullptr) pool->AddRef();
    this->data->programs = CreatePrograms(device, *this->data);
}

ID3DXEffect::~ID3DXEffect() {
    if (data->begun) End();
    ForgetPrograms(device, data->programs);
    data.reset();  // parameter values release their textures
    if (pool != nullptr) pool->Release();
    device->Release();
}

D3DXHANDLE ID3DXEffect::GetParameterByName(D3DXHANDLE parent, LPCSTR name) {
    if (parent != nullptr || name == nullptr) return nullptr;
    for (auto& parameter : data->parameters)
        if (parameter->name == name) return reinterpret_cast<D3DXHANDLE>(parameter.get());
    return nullptr;
}

D3DXHANDLE ID3DXEffect::GetTechniqueByName(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (auto& technique : data->techniques)
        if (technique->name == name) return reinterpret_cast<D3DXHANDLE>(technique.get());
    return nullptr;
}

D3DXHANDLE ID3DXEffect::GetTechnique(UINT index) {
    if (index >= data->techniques.size()) return nullptr;
    return reinterpret_cast<D3DXHANDLE>(data->techniques[index].get());
}

HRESULT ID3DXEffect::SetTechnique(D3DXHANDLE technique) {
    if (technique == nullptr || data->begun) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < data->techniques.size(); ++i) {
        if (reinterpret_cast<D3DXHANDLE>(data->techniques[i].get()) == technique) {
            data->technique = i;
            return D3D_OK;
        }
    }
    for (size_t i = 0; i < data->techniques.size(); ++i) {
        if (data->techniques[i]->name == technique) {
            data->technique = i;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

D3DXHANDLE ID3DXEffect::GetCurrentTechnique() {
    return reinterpret_cast<D3DXHANDLE>(data->techniques[data->technique].get());
}

HRESULT ID3DXEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    return Store(Numeric(*data, parameter, {Type::Float4x4}), &matrix->_11, 16);
}

HRESULT ID3DXEffect::SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) {
    if (matrices == nullptr && count > 0) return D3DERR_INVALIDCALL;
    Value* value = Numeric(*data, parameter, {Type::Float4x4});
    if (value == nullptr || count > value->elements) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) std::copy_n(&matrices[i]._11, 16, value->floats.begin() + i * 16);
    return D3D_OK;
}

HRESULT ID3DXEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    if (vector == nullptr) return D3DERR_INVALIDCALL;
    Value* value = Numeric(*data, parameter, {Type::Float, Type::Float2, Type::Float3, Type::Float4});
    if (value == nullptr) return D3DERR_INVALIDCALL;
    return Store(value, &vector->x, std::min<size_t>(4, d3dx9::fx::FloatsOf(value->type)));
}

HRESULT ID3DXEffect::SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) {
    if (vectors == nullptr && count > 0) return D3DERR_INVALIDCALL;
    Value* value = Numeric(*data, parameter, {Type::Float4});
    if (value == nullptr || count > value->elements) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) std::copy_n(&vectors[i].x, 4, value->floats.begin() + i * 4);
    return D3D_OK;
}

HRESULT ID3DXEffect::SetFloat(D3DXHANDLE parameter, float value) {
    return Store(Numeric(*data, parameter, {Type::Float}), &value, 1);
}

HRESULT ID3DXEffect::SetInt(D3DXHANDLE parameter, INT value) {
    const float stored = static_cast<float>(value);
    return Store(Numeric(*data, parameter, {Type::Int, Type::Bool}), &stored, 1);
}

HRESULT ID3DXEffect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    Value* value = Numeric(*data, parameter, {Type::Texture});
    if (value == nullptr) return D3DERR_INVALIDCALL;
    if (texture != nullptr) texture->AddRef();
    if (value->texture != nullptr) value->texture->Release();
    value->texture = texture;
    return D3D_OK;
}

HRESULT ID3DXEffect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) {
    Value* value = Numeric(*data, parameter, {Type::Float4x4});
    if (value == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    std::copy_n(value->floats.begin(), 16, &matrix->_11);
    return D3D_OK;
}

HRESULT ID3DXEffect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) {
    Value* value = Numeric(*data, parameter, {Type::Float, Type::Float2, Type::Float3, Type::Float4});
    if (value == nullptr || vector == nullptr) return D3DERR_INVALIDCALL;
    *vector = {0, 0, 0, 0};
    std::copy_n(value->floats.begin(), std::min<size_t>(4, d3dx9::fx::FloatsOf(value->type)), &vector->x);
    return D3D_OK;
}

HRESULT ID3DXEffect::GetFloat(D3DXHANDLE parameter, float* out) {
    Value* value = Numeric(*data, parameter, {Type::Float});
    if (value == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
    *out = value->floats[0];
    return D3D_OK;
}

HRESULT ID3DXEffect::GetInt(D3DXHANDLE parameter, INT* out) {
    Value* value = Numeric(*data, parameter, {Type::Int, Type::Bool});
    if (value == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
    *out = static_cast<INT>(value->floats[0]);
    return D3D_OK;
}

HRESULT ID3DXEffect::GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) {
    Value* value = Numeric(*data, parameter, {Type::Texture});
    if (value == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = value->texture;
    if (*texture != nullptr) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT ID3DXEffect::Begin(UINT* passes, DWORD flags) {
    if (data->begun) return D3DERR_INVALIDCALL;
    const Technique& technique = *data->techniques[data->technique];
    if (passes != nullptr) *passes = static_cast<UINT>(technique.passes.size());
    data->begun = true;
    data->pass = -1;
    data->saved = (flags & D3DXFX_DONOTSAVESTATE) == 0;
    if (!data->saved) return D3D_OK;
    SavedState& saved = data->state;
    for (const Pass& pass : technique.passes) {
        for (const auto& [state, value] : pass.renderStates) {
            bool known = false;
            for (const auto& entry : saved.renderStates) known = known || entry.first == state;
            if (known) continue;
            DWORD current = 0;
            device->GetRenderState(state, &current);
            saved.renderStates.emplace_back(state, current);
        }
    }
    for (const Sampler& sampler : data->samplers) {
        IDirect3DBaseTexture9* current = nullptr;
        device->GetTexture(sampler.stage, &current);  // the saved state holds this reference
        saved.textures.emplace_back(sampler.stage, current);
        for (const auto& [state, value] : sampler.states) {
            DWORD currentValue = 0;
            device->GetSamplerState(sampler.stage, state, &currentValue);
            saved.samplerStates.push_back({sampler.stage, {state, currentValue}});
        }
    }
    return D3D_OK;
}

HRESULT ID3DXEffect::Apply(bool states) {
    const Technique& technique = *data->techniques[data->technique];
    const Pass& pass = technique.passes[static_cast<size_t>(data->pass)];
    if (states) {
        for (const auto& [state, value] : pass.renderStates) device->SetRenderState(state, value);
        for (const Sampler& sampler : data->samplers)
            for (const auto& [state, value] : sampler.states)
                device->SetSamplerState(sampler.stage, state, value);
    }
    for (const Sampler& sampler : data->samplers) {
        if (sampler.texture < 0) continue;
        HRESULT result = device->SetTexture(
            sampler.stage, data->parameters[static_cast<size_t>(sampler.texture)]->value->texture);
        if (FAILED(result)) return result;
    }
    size_t program = static_cast<size_t>(data->pass);
    for (size_t i = 0; i < data->technique; ++i) program += data->techniques[i]->passes.size();
    return BindProgram(device, data->programs[program], *data);
}

HRESULT ID3DXEffect::BeginPass(UINT pass) {
    if (!data->begun || data->pass >= 0 || pass >= data->techniques[data->technique]->passes.size())
        return D3DERR_INVALIDCALL;
    data->pass = static_cast<int>(pass);
    return Apply(true);
}

HRESULT ID3DXEffect::CommitChanges() {
    if (!data->begun) return D3DERR_INVALIDCALL;
    if (data->pass < 0) return D3D_OK;  // nothing applied yet: BeginPass will
    return Apply(false);
}

HRESULT ID3DXEffect::EndPass() {
    if (data->pass < 0) return D3DERR_INVALIDCALL;
    data->pass = -1;
    return D3D_OK;
}

HRESULT ID3DXEffect::End() {
    if (!data->begun) return D3DERR_INVALIDCALL;
    if (data->pass >= 0) EndPass();
    data->begun = false;
    UnbindProgram(device);
    if (!data->saved) return D3D_OK;
    SavedState& saved = data->state;
    for (const auto& [state, value] : saved.renderStates) device->SetRenderState(state, value);
    for (const auto& [stage, entry] : saved.samplerStates)
        device->SetSamplerState(stage, entry.first, entry.second);
    for (const auto& [stage, texture] : saved.textures) {
        device->SetTexture(stage, texture);
        if (texture != nullptr) texture->Release();
    }
    saved = {};
    return D3D_OK;
}

HRESULT ID3DXEffect::OnLostDevice() {
    for (auto& parameter : data->parameters) {
        Value& value = *parameter->value;
        if (value.texture != nullptr && value.texture->GetPool() == D3DPOOL_DEFAULT) {
            value.texture->Release();
            value.texture = nullptr;
        }
    }
    return D3D_OK;
}

HRESULT ID3DXEffect::OnResetDevice() {
    return D3D_OK;
}

HRESULT ID3DXEffect::GetDevice(IDirect3DDevice9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* srcData, UINT srcDataLen,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD, ID3DXEffectPool* pool,
                         ID3DXEffect** effect, ID3DXBuffer** errors) {
    d3dx9::fx::LastError() = {};
    if (errors != nullptr) *errors = nullptr;
    if (effect == nullptr) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (device == nullptr || srcData == nullptr || srcDataLen == 0) return D3DERR_INVALIDCALL;
    try {
        std::vector<Macro> macros;
        for (const D3DXMACRO* macro = defines; macro != nullptr && macro->Name != nullptr; ++macro)
            macros.push_back({macro->Name, macro->Definition != nullptr ? macro->Definition : ""});
        auto data = std::make_unique<EffectData>();
        IncludeAdapter includes(include);
        const std::string source(static_cast<const char*>(srcData), srcDataLen);
        if (!ParseEffect(source, macros, &includes, pool != nullptr ? &pool->Data() : nullptr, data.get())) {
            d3dx9::fx::LastError() = data->failure;
            if (errors != nullptr) {
                std::string text;
                for (const std::string& line : data->errors) {
                    text += line;
                    text += '\n';
                }
                std::vector<BYTE> bytes(text.begin(), text.end());
                bytes.push_back(0);
                *errors = new ID3DXBuffer(std::move(bytes));
            }
            return D3DXERR_INVALIDDATA;
        }
        *effect = new ID3DXEffect(device, std::move(data), pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

D3DXEFFECTERROR D3DXGetLastEffectError() {
    const SourceError& last = d3dx9::fx::LastError();
    return {last.file, static_cast<UINT>(last.line), last.reason};
}
