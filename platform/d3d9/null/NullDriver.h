// The headless Direct3D 9 back end: keeps no pixels beyond the CPU copies, draws nothing, and
// records what reaches it so that tests can read it (draws and clears of the current frame only: a
// Present drops them, so that a program running on it does not grow). Device loss and adapter
// capabilities can be injected, so that every recovery and creation path runs without a GPU.
//
// Tests reach the recorder of a device with d3d9null::Of(device) and configure an adapter before
// creating a device on it:
//     auto adapter = std::make_shared<d3d9null::NullAdapter>();
//     adapter->maxSamples[D3DFMT_D24S8] = 0;
//     IDirect3D9* d3d = new IDirect3D9(adapter);
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/Driver.h"

class IDirect3DDevice9;

namespace d3d9null {

// One recorded draw: what was drawn and the state it was drawn with.
struct DrawRecord {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;
    bool indexed;
    UINT stride;
    DWORD fvf;
    const void* texture0;  // identity only; may be gone by the time a test looks
    const void* renderTarget;
    d3d9::ProgramHandle program;                              // kNoProgram for the fixed pipeline
    std::shared_ptr<const d3d9::ProgramConstants> constants;  // as committed before the draw
    std::array<UINT, d3d9::kMaxStreams> strides;              // 0 for a stream the draw does not read
    d3d9::DeviceState state;                                  // pointers in it are identities only
};

struct ClearRecord {
    DWORD flags;
    D3DCOLOR color;
    float z;
    const void* renderTarget;
};

struct CreateRecord {
    DWORD behaviorFlags;
    D3DPRESENT_PARAMETERS parameters;
};

class NullDriver : public d3d9::Driver {
public:
    // Loss injection. `presentFailures` Presents report D3DERR_DEVICELOST; after a loss,
    // TestCooperativeLevel reports D3DERR_DEVICELOST `lostChecks` more times before
    // D3DERR_DEVICENOTRESET; `resetFailures` Resets fail with D3DERR_DEVICELOST.
    int presentFailures = 0;
    int lostChecks = 0;
    int resetFailures = 0;
    // Programs whose fragment source contains this text fail to build (empty: none fail).
    std::string refusedProgramText;
    // Off for a device that only holds what a program loads (see NullAdapter::texturePixels).
    bool texturePixels = true;

    // What reached the back end since the last Present, in order (each Present empties them).
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    int presents = 0;
    std::vector<D3DPRESENT_PARAMETERS> resets;
    // Programs as created, and the ones built so far (at their first draw or an upload step).
    std::map<d3d9::ProgramHandle, d3d9::ProgramSource> programs;
    std::set<d3d9::ProgramHandle> built;
    // Textures and buffers changed since the last upload step.
    std::set<const IDirect3DResource9*> pending;

    HRESULT Present(HWND window) override;
    bool CanReset() override;
    HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters) override;
    HRESULT Clear(const d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                  D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) override;
    HRESULT ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) override;
    void Forget(const IDirect3DResource9* resource) override { pending.erase(resource); }
    void Changed(IDirect3DResource9* resource) override { pending.insert(resource); }
    UINT UploadPending(UINT byteBudget) override;
    void CreateProgram(d3d9::ProgramHandle program, const d3d9::ProgramSource& source) override;
    void ForgetProgram(d3d9::ProgramHandle program) override;
    d3d9::ProgramStatus QueryProgram(d3d9::ProgramHandle program, std::string* log) override;
    bool KeepsTexturePixels() const override { return texturePixels; }

private:
    // Builds the program when it waits; false when it is refused.
    bool Build(d3d9::ProgramHandle program);
};

// Adapter 0 of the null back end: an X8R8G8B8 desktop of 1280x1024, vertex and pixel shader 3.0,
// 2x and 4x multisampling and all depth formats unless a test says otherwise.
class NullAdapter : public d3d9::Adapter {
public:
    NullAdapter();

    D3DDISPLAYMODE mode{1280, 1024, 60, D3DFMT_X8R8G8B8};
    D3DCAPS9 caps;
    // Highest multisample type per supported format; a format that is missing is unsupported.
    std::map<D3DFORMAT, DWORD> maxSamples;
    // Device creation with these vertex-processing flags fails with D3DERR_NOTAVAILABLE.
    DWORD refusedProcessing = 0;
    // Every CreateDevice that reached the back end, refused ones included.
    std::vector<CreateRecord> creates;
    // Off: the devices made on this adapter load image files into textures without decoding their
    // pixels, and a texture level takes memory only when locked, for programs that draw nothing.
    bool texturePixels = true;

    D3DDISPLAYMODE DisplayMode() override { return mode; }
    bool SupportsMultiSample(D3DFORMAT format, D3DMULTISAMPLE_TYPE type) override;
    D3DCAPS9 Caps() override { return caps; }
    std::unique_ptr<d3d9::Driver> CreateDriver(HWND window, DWORD behaviorFlags,
                                               const D3DPRESENT_PARAMETERS& parameters,
                                               HRESULT* result) override;
};

// An adapter whose devices run on a test's own kind of NullDriver (one that records more, or checks
// what reaches it).
template <class TestDriver>
class NullAdapterOf : public NullAdapter {
public:
    std::unique_ptr<d3d9::Driver> CreateDriver(HWND, DWORD, const D3DPRESENT_PARAMETERS&,
                                               HRESULT* result) override {
        *result = D3D_OK;
        return std::make_unique<TestDriver>();
    }
};

// The null back end of a device, or null when the device runs on another back end.
NullDriver* Of(IDirect3DDevice9* device);

}  // namespace d3d9null
