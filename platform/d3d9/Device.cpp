// Device creation, state and resource creation. Drawing, presenting and reset: Device_Draw.cpp.
#include "platform/d3d9/Device.h"

#include <bit>
#include <new>

#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/Driver.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr D3DMATRIX kIdentity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8;
}

bool IsColorFormat(D3DFORMAT format) {
    return BytesPerPixel(format) != 0 && !IsDepthFormat(format);
}

// Surfaces larger than the adapter reports are refused, as the platform does.
bool FitsCaps(UINT width, UINT height) {
    static const D3DCAPS9 caps = d3d9::ShaderModel3Caps();
    return width > 0 && height > 0 && width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight;
}

RECT WholeOf(const D3DSURFACE_DESC& target) {
    return {0, 0, static_cast<LONG>(target.Width), static_cast<LONG>(target.Height)};
}

// Makes a resource; running out of memory is a result code, not an exception.
template <class T, class Make>
HRESULT Made(T** out, Make make) {
    try {
        *out = make();
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
}

}  // namespace

ULONG IDirect3DSwapChain9::AddRef() {
    return device->AddRef();
}
ULONG IDirect3DSwapChain9::Release() {
    return device->Release();
}

HRESULT IDirect3DSwapChain9::Present(const RECT* source, const RECT* destination, HWND window,
                                     const RGNDATA* dirty, DWORD flags) {
    if (flags != 0) return D3DERR_INVALIDCALL;
    return device->Present(source, destination, window, dirty);
}

HRESULT IDirect3DSwapChain9::GetPresentParameters(D3DPRESENT_PARAMETERS* out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(device->Lock());
    *out = device->parameters;
    return D3D_OK;
}

HRESULT IDirect3DSwapChain9::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    return device->GetBackBuffer(0, index, type, surface);
}

HRESULT IDirect3DSwapChain9::GetDevice(IDirect3DDevice9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

IDirect3DDevice9* IDirect3DDevice9::Create(IDirect3D9* d3d, std::unique_ptr<d3d9::Driver> driver,
                                           const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags) {
    return new IDirect3DDevice9(d3d, std::move(driver), parameters, behaviorFlags);
}

IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* d3d, std::unique_ptr<d3d9::Driver> driver,
                                   const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags)
    : d3d(d3d),
      driver(std::move(driver)),
      parameters(parameters),
      behaviorFlags(behaviorFlags),
      swapChain(this) {
    d3d->AddRef();
    const D3DSURFACE_DESC back{parameters.BackBufferFormat, D3DRTYPE_SURFACE,
                               D3DUSAGE_RENDERTARGET,       D3DPOOL_DEFAULT,
                               parameters.MultiSampleType,  0,
                               parameters.BackBufferWidth,  parameters.BackBufferHeight};
    backBuffer = new IDirect3DSurface9(this, IDirect3DSurface9::Kind::BackBuffer, back, false, nullptr, 0);
    if (parameters.EnableAutoDepthStencil) {
        D3DSURFACE_DESC depth = back;
        depth.Format = parameters.AutoDepthStencilFormat;
        depth.Usage = D3DUSAGE_DEPTHSTENCIL;
        autoDepthStencil =
            new IDirect3DSurface9(this, IDirect3DSurface9::Kind::DepthStencil, depth, false, nullptr, 0);
    }
    SetDefaultState();
}

IDirect3DDevice9::~IDirect3DDevice9() {
    ReleaseBindings();
    delete backBuffer;
    delete autoDepthStencil;
    driver.reset();
    d3d->Release();
}

void IDirect3DDevice9::SetDefaultState() {
    ReleaseBindings();
    auto& rs = state.renderStates;
    rs.fill(0);
    rs[D3DRS_ZENABLE] = parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = std::bit_cast<DWORD>(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = std::bit_cast<DWORD>(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = std::bit_cast<DWORD>(64.0f);
    rs[D3DRS_POINTSCALE_A] = std::bit_cast<DWORD>(1.0f);
    rs[D3DRS_POINTSCALE_B] = std::bit_cast<DWORD>(0.0f);
    rs[D3DRS_POINTSCALE_C] = std::bit_cast<DWORD>(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (DWORD stage = 0; stage < d3d9::kMaxTextureStages; ++stage) {
        auto& ts = state.stageStates[stage];
        ts.fill(0);
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        auto& ss = state.samplerStates[stage];
        ss.fill(0);
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    state.world = state.view = state.projection = kIdentity;
    state.material = {};
    state.viewport = {0, 0, parameters.BackBufferWidth, parameters.BackBufferHeight, 0.0f, 1.0f};
    state.scissor = WholeOf(backBuffer->Desc());
    state.fvf = 0;
    state.renderTarget = backBuffer;
    state.depthStencil = autoDepthStencil;
    state.program = d3d9::kNoProgram;
    state.constants.reset();
}

void IDirect3DDevice9::ReleaseBindings() {
    for (auto& texture : state.textures) Rebind<IDirect3DBaseTexture9>(texture, nullptr);
    for (auto& stream : state.streams) Rebind<IDirect3DVertexBuffer9>(stream.buffer, nullptr);
    Rebind<IDirect3DIndexBuffer9>(state.indices, nullptr);
    Rebind<IDirect3DVertexDeclaration9>(state.declaration, nullptr);
    // The device's own surfaces are not counted: they would keep the device alive.
    if (state.renderTarget != backBuffer && state.renderTarget != nullptr) state.renderTarget->Release();
    if (state.depthStencil != autoDepthStencil && state.depthStencil != nullptr)
        state.depthStencil->Release();
    state.renderTarget = backBuffer;
    state.depthStencil = autoDepthStencil;
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    d3d->AddRef();
    *out = d3d;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    return d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps);
}

HRESULT IDirect3DDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    if (index != 0) {
        *out = nullptr;
        return D3DERR_INVALIDCALL;
    }
    swapChain.AddRef();
    *out = &swapChain;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) {
    if (out == nullptr || chain != 0 || index != 0) return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *out = backBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
    Guard guard(lock);
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = state.renderTarget->Desc();
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > target.Width ||
        viewport->Y + viewport->Height > target.Height)
        return D3DERR_INVALIDCALL;
    state.viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
    Guard guard(lock);
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = state.viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
    Guard guard(lock);
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    const RECT whole = WholeOf(state.renderTarget->Desc());
    if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top ||
        rect->right > whole.right || rect->bottom > whole.bottom)
        return D3DERR_INVALIDCALL;
    state.scissor = *rect;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
    Guard guard(lock);
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    *rect = state.scissor;
    return D3D_OK;
}

namespace {
D3DMATRIX* TransformSlot(d3d9::DeviceState& state, D3DTRANSFORMSTATETYPE type) {
    switch (type) {
        case D3DTS_WORLD:
            return &state.world;
        case D3DTS_VIEW:
            return &state.view;
        case D3DTS_PROJECTION:
            return &state.projection;
        default:
            return nullptr;
    }
}
}  // namespace

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    Guard guard(lock);
    D3DMATRIX* slot = TransformSlot(state, type);
    if (slot == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    *slot = *matrix;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    Guard guard(lock);
    D3DMATRIX* slot = TransformSlot(state, type);
    if (slot == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
    Guard guard(lock);
    if (material == nullptr) return D3DERR_INVALIDCALL;
    state.material = *material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material) {
    Guard guard(lock);
    if (material == nullptr) return D3DERR_INVALIDCALL;
    *material = state.material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE type, DWORD value) {
    Guard guard(lock);
    if (static_cast<DWORD>(type) >= kRenderStateCount) return D3DERR_INVALIDCALL;
    state.renderStates[type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE type, DWORD* value) {
    Guard guard(lock);
    if (static_cast<DWORD>(type) >= kRenderStateCount || value == nullptr) return D3DERR_INVALIDCALL;
    *value = state.renderStates[type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Guard guard(lock);
    if (stage >= d3d9::kMaxTextureStages || static_cast<DWORD>(type) >= kTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    state.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    Guard guard(lock);
    if (stage >= d3d9::kMaxTextureStages || static_cast<DWORD>(type) >= kTextureStageStateCount ||
        value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    Guard guard(lock);
    if (sampler >= d3d9::kMaxTextureStages || static_cast<DWORD>(type) >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    state.samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    Guard guard(lock);
    if (sampler >= d3d9::kMaxTextureStages || static_cast<DWORD>(type) >= kSamplerStateCount ||
        value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = state.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    Guard guard(lock);
    if (stage >= d3d9::kMaxTextureStages) return D3DERR_INVALIDCALL;
    if (texture != nullptr && texture->Owner() != this) return D3DERR_INVALIDCALL;
    Rebind(state.textures[stage], texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    Guard guard(lock);
    if (stage >= d3d9::kMaxTextureStages || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = state.textures[stage];
    if (*texture != nullptr) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
    Guard guard(lock);
    if (texture == nullptr || shared != nullptr || !FitsCaps(width, height) || !IsColorFormat(format))
        return D3DERR_INVALIDCALL;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    if ((usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0) return D3DERR_INVALIDCALL;
    if ((renderTarget || dynamic) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (renderTarget && dynamic) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    return Made(texture,
                [&] { return IDirect3DTexture9::Create(this, width, height, levels, usage, format, pool); });
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
    Guard guard(lock);
    if (buffer == nullptr || shared != nullptr || length == 0 || pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    return Made(buffer, [&] { return IDirect3DVertexBuffer9::Create(this, length, usage, fvf, pool); });
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
    Guard guard(lock);
    if (buffer == nullptr || shared != nullptr || length == 0 || pool == D3DPOOL_SCRATCH ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return Made(buffer, [&] { return IDirect3DIndexBuffer9::Create(this, length, usage, format, pool); });
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                                    IDirect3DSurface9** surface, HANDLE* shared) {
    Guard guard(lock);
    if (surface == nullptr || shared != nullptr || !FitsCaps(width, height) || !IsDepthFormat(format))
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC desc{
        format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, 0, width, height};
    return Made(surface,
                [&] { return IDirect3DSurface9::Create(this, IDirect3DSurface9::Kind::DepthStencil, desc); });
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, HANDLE* shared) {
    Guard guard(lock);
    if (surface == nullptr || shared != nullptr || !FitsCaps(width, height) || !IsColorFormat(format) ||
        pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // An offscreen surface in the default pool is not lockable on the platform either; allow it
    // as a plain memory surface only in the system-memory and scratch pools.
    const D3DSURFACE_DESC desc{format,
                               D3DRTYPE_SURFACE,
                               pool == D3DPOOL_DEFAULT ? 0u : D3DUSAGE_DYNAMIC,
                               pool,
                               D3DMULTISAMPLE_NONE,
                               0,
                               width,
                               height};
    return Made(surface, [&] {
        return IDirect3DSurface9::Create(this, IDirect3DSurface9::Kind::OffscreenPlain, desc);
    });
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration) {
    Guard guard(lock);
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (list.size() >= MAXD3DDECLLENGTH || e->Stream >= d3d9::kMaxStreams || DeclTypeSize(e->Type) == 0)
            return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    *declaration = IDirect3DVertexDeclaration9::Create(this, std::move(list));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    Guard guard(lock);
    if (index != 0 || surface == nullptr || !surface->IsRenderTarget() || surface->Owner() != this)
        return D3DERR_INVALIDCALL;
    if (surface != backBuffer) surface->AddRef();
    if (state.renderTarget != backBuffer) state.renderTarget->Release();
    state.renderTarget = surface;
    state.viewport = {0, 0, surface->Desc().Width, surface->Desc().Height, 0.0f, 1.0f};
    state.scissor = WholeOf(surface->Desc());
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    Guard guard(lock);
    if (index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
    state.renderTarget->AddRef();
    *surface = state.renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    Guard guard(lock);
    if (surface != nullptr &&
        (surface->GetKind() != IDirect3DSurface9::Kind::DepthStencil || surface->Owner() != this))
        return D3DERR_INVALIDCALL;
    if (surface != nullptr && surface != autoDepthStencil) surface->AddRef();
    if (state.depthStencil != nullptr && state.depthStencil != autoDepthStencil)
        state.depthStencil->Release();
    state.depthStencil = surface;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    Guard guard(lock);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = state.depthStencil;
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();  // the automatic surface counts on the device
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    Guard guard(lock);
    Rebind(state.declaration, declaration);
    state.fvf = 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    Guard guard(lock);
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = state.declaration;
    if (*declaration != nullptr) (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    Guard guard(lock);
    Rebind<IDirect3DVertexDeclaration9>(state.declaration, nullptr);
    state.fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) {
    Guard guard(lock);
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = state.fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
    return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
    return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
    Guard guard(lock);
    if (stream >= d3d9::kMaxStreams) return D3DERR_INVALIDCALL;
    if (buffer != nullptr && buffer->Owner() != this) return D3DERR_INVALIDCALL;
    Rebind(state.streams[stream].buffer, buffer);
    state.streams[stream].offset = offset;
    state.streams[stream].stride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices) {
    Guard guard(lock);
    Rebind(state.indices, indices);
    return D3D_OK;
}
