// D3DX effects in the layer's own effect format (see EFFECTS.md): parameters, effect pools,
// techniques with passes, render states, samplers and per-pass GLSL programs.
//
// D3DXCreateEffect parses and checks the file on the calling thread (any thread); the GLSL of a
// pass is linked on its first use on the drawing thread. Begin, BeginPass, CommitChanges, EndPass
// and End set device state and belong to the drawing thread; parameters may be set from any one
// thread at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Types.h"
#include "platform/d3dx9/D3DXBuffer.h"
#include "platform/d3dx9/D3DXMath.h"

// A parameter or technique: a handle from the effect, or its name as a string.
using D3DXHANDLE = const char*;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Serves "#include" lines. Open gives the named file's bytes, which stay valid until Close.
class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, const void* parentData, const void** data,
                         UINT* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};

constexpr DWORD D3DXSHADER_USE_LEGACY_D3DX9_31_DLL = 0x10000;
// Begin flags.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 0x2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 0x4;

namespace d3dx9::fx {
struct EffectData;
struct PoolData;
}  // namespace d3dx9::fx

// Holds the values of the parameters marked `shared`: effects made with the same pool share them
// by name (the first effect that declares one decides its type).
class ID3DXEffectPool : public IUnknown {
public:
    // Layer-internal.
    ID3DXEffectPool();
    d3dx9::fx::PoolData& Data() { return *data; }

private:
    ~ID3DXEffectPool() override;
    std::unique_ptr<d3dx9::fx::PoolData> data;
};

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool);

class ID3DXEffect : public IUnknown {
public:
    // A parameter's handle; null for an unknown name. `parent` must be null (no structures here).
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name);
    D3DXHANDLE GetTechniqueByName(LPCSTR name);
    // The technique at `index` in file order, or null.
    D3DXHANDLE GetTechnique(UINT index);
    HRESULT SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique();

    // Setters check the parameter's type and size (D3DERR_INVALIDCALL for an unknown handle or a
    // type that does not fit). Arrays take up to the parameter's element count.
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix);
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count);
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector);
    HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count);
    HRESULT SetFloat(D3DXHANDLE parameter, float value);
    HRESULT SetInt(D3DXHANDLE parameter, INT value);
    // The effect holds one reference to the texture until another is set or the effect goes.
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture);
    // Readers, for the tests and for code that reads back what it set.
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix);
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector);
    HRESULT GetFloat(D3DXHANDLE parameter, float* value);
    HRESULT GetInt(D3DXHANDLE parameter, INT* value);
    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture);

    // Starts the current technique: *passes (when given) receives its pass count. With flags 0 the
    // device state the technique's passes change (render states, textures and sampler states of
    // their stages, references included) is saved, and End restores it.
    HRESULT Begin(UINT* passes, DWORD flags);
    // Applies the pass's render states, textures and program with the current parameter values.
    HRESULT BeginPass(UINT pass);
    // Applies parameter changes made inside the pass.
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();
    // Drops the effect's references to default-pool textures (so that Reset can succeed).
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();
    HRESULT GetDevice(IDirect3DDevice9** device);

    // Layer-internal.
    ID3DXEffect(IDirect3DDevice9* device, std::unique_ptr<d3dx9::fx::EffectData> data, ID3DXEffectPool* pool);
    d3dx9::fx::EffectData& Data() { return *data; }

private:
    ~ID3DXEffect() override;
    HRESULT Apply(bool states);
    IDirect3DDevice9* device;
    ID3DXEffectPool* pool;
    std::unique_ptr<d3dx9::fx::EffectData> data;
};

// Parses and checks an effect. `defines` ends with a {null, null} entry (or is null); the macros
// reach each GLSL stage as #define lines. `include` serves "#include" lines (they fail without it).
// flags: 0 or D3DXSHADER_USE_LEGACY_D3DX9_31_DLL (no meaning here). Results: D3D_OK;
// D3DXERR_INVALIDDATA for a malformed file, with "name(line): message" lines in `errors` (when
// given); D3DERR_INVALIDCALL for bad arguments.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* srcData, UINT srcDataLen,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool,
                         ID3DXEffect** effect, ID3DXBuffer** errors);

// Layer addition, kept per thread as GetLastError is: where the calling thread's last
// D3DXCreateEffect call found its source malformed (D3DXERR_INVALIDDATA). File: the "#include"
// name as the source wrote it, empty for the source itself (the "memory" of `errors`); Line: the
// 1-based line in that file; Reason: in words, quoting the source's bytes as they are (escape them
// before showing). An empty file and reason and line 0 when that call found no such fault.
struct D3DXEFFECTERROR {
    std::string File;
    UINT Line;
    std::string Reason;
};
D3DXEFFECTERROR D3DXGetLastEffectError();
