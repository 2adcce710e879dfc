#include "platform/d3d9/null/NullDriver.h"

#include <cstring>

#include "platform/d3d9/DeviceAccess.h"

namespace d3d9null {

HRESULT NullDriver::Present(HWND) {
    // A running program presents for ever: the records are of the frame since the last Present.
    draws.clear();
    clears.clear();
    ++presents;
    if (presentFailures > 0) {
        --presentFailures;
        return D3DERR_DEVICELOST;
    }
    return D3D_OK;
}

bool NullDriver::CanReset() {
    if (lostChecks > 0) {
        --lostChecks;
        return false;
    }
    return true;
}

HRESULT NullDriver::Reset(const D3DPRESENT_PARAMETERS& parameters) {
    resets.push_back(parameters);
    if (resetFailures > 0) {
        --resetFailures;
        return D3DERR_DEVICELOST;
    }
    return D3D_OK;
}

HRESULT NullDriver::Clear(const d3d9::DeviceState& state, DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color,
                          float z, DWORD) {
    clears.push_back({flags, color, z, state.renderTarget});
    // Keep the colour in the target's memory, so that a read-back shows the last clear.
    if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    IDirect3DSurface9* target = state.renderTarget;
    const D3DVIEWPORT9& v = state.viewport;
    if (BytesPerPixel(target->Desc().Format) != 4) return D3D_OK;
    for (DWORD y = v.Y; y < v.Y + v.Height; ++y) {
        auto* row = reinterpret_cast<DWORD*>(target->Bits() + static_cast<size_t>(y) * target->Pitch());
        for (DWORD x = v.X; x < v.X + v.Width; ++x) row[x] = color;
    }
    return D3D_OK;
}

HRESULT NullDriver::Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) {
    if (state.program != d3d9::kNoProgram && !Build(state.program)) return D3DERR_INVALIDCALL;
    std::array<UINT, d3d9::kMaxStreams> strides{};
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i) strides[i] = call.streams[i].stride;
    draws.push_back({call.type, call.primitiveCount, call.vertexCount, call.indices != nullptr,
                     call.streams[0].stride, state.fvf, state.textures[0], state.renderTarget, state.program,
                     state.constants, strides, state});
    return D3D_OK;
}

UINT NullDriver::UploadPending(UINT) {
    // Nothing to upload: the step empties the queue and builds the programs.
    pending.clear();
    for (const auto& [program, source] : programs) Build(program);
    return 0;
}

void NullDriver::CreateProgram(d3d9::ProgramHandle program, const d3d9::ProgramSource& source) {
    programs[program] = source;
}

void NullDriver::ForgetProgram(d3d9::ProgramHandle program) {
    programs.erase(program);
    built.erase(program);
}

bool NullDriver::Build(d3d9::ProgramHandle program) {
    const auto found = programs.find(program);
    if (found == programs.end()) return false;
    if (!refusedProgramText.empty() && found->second.fragment.find(refusedProgramText) != std::string::npos)
        return false;
    built.insert(program);
    return true;
}

d3d9::ProgramStatus NullDriver::QueryProgram(d3d9::ProgramHandle program, std::string* log) {
    if (built.count(program) != 0) return d3d9::ProgramStatus::Linked;
    const auto found = programs.find(program);
    if (found != programs.end() && !refusedProgramText.empty() &&
        found->second.fragment.find(refusedProgramText) != std::string::npos) {
        if (log != nullptr) *log = "refused by the test";
        return d3d9::ProgramStatus::Failed;
    }
    return d3d9::ProgramStatus::Pending;
}

HRESULT NullDriver::ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) {
    const INT rowBytes = source->Pitch();
    for (UINT y = 0; y < source->Desc().Height; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * pitch,
                    source->Bits() + static_cast<size_t>(y) * rowBytes, rowBytes);
    return D3D_OK;
}

NullAdapter::NullAdapter() : caps(d3d9::ShaderModel3Caps()) {
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16})
        maxSamples[format] = 4;
}

bool NullAdapter::SupportsMultiSample(D3DFORMAT format, D3DMULTISAMPLE_TYPE type) {
    const auto found = maxSamples.find(format);
    if (found == maxSamples.end()) return false;
    return type <= D3DMULTISAMPLE_NONMASKABLE || static_cast<DWORD>(type) <= found->second;
}

std::unique_ptr<d3d9::Driver> NullAdapter::CreateDriver(HWND, DWORD behaviorFlags,
                                                        const D3DPRESENT_PARAMETERS& parameters,
                                                        HRESULT* result) {
    creates.push_back({behaviorFlags, parameters});
    if ((behaviorFlags & refusedProcessing) != 0) {
        *result = D3DERR_NOTAVAILABLE;
        return nullptr;
    }
    *result = D3D_OK;
    auto driver = std::make_unique<NullDriver>();
    driver->texturePixels = texturePixels;
    return driver;
}

NullDriver* Of(IDirect3DDevice9* device) {
    std::lock_guard guard(device->Lock());
    return dynamic_cast<NullDriver*>(&d3d9::DeviceAccess::DriverOf(*device));
}

}  // namespace d3d9null
