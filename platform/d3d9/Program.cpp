// Program constants, and the program calls of the device.
#include "platform/d3d9/Program.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/d3d9/DeviceAccess.h"

namespace d3d9 {

ProgramConstant& ProgramConstants::Slot(std::string_view name) {
    for (ProgramConstant& value : values)
        if (value.name == name) return value;
    return values.emplace_back(ProgramConstant{std::string(name), ConstantType::Float, 0, 0, {}, {}});
}

void ProgramConstants::SetFloats(std::string_view name, const float* data, UINT components, UINT count) {
    ProgramConstant& c = Slot(name);
    c.type = ConstantType::Float;
    c.components = components;
    c.count = count;
    c.floats.assign(data, data + static_cast<size_t>(components) * count);
    c.ints.clear();
}

void ProgramConstants::SetInts(std::string_view name, const INT* data, UINT components, UINT count) {
    ProgramConstant& c = Slot(name);
    c.type = ConstantType::Int;
    c.components = components;
    c.count = count;
    c.ints.assign(data, data + static_cast<size_t>(components) * count);
    c.floats.clear();
}

void ProgramConstants::SetMatrices(std::string_view name, const D3DMATRIX* data, UINT count) {
    ProgramConstant& c = Slot(name);
    c.type = ConstantType::Matrix;
    c.components = 16;
    c.count = count;
    c.floats.resize(static_cast<size_t>(16) * count);
    for (UINT i = 0; i < count; ++i) std::memcpy(&c.floats[i * 16], &data[i].m[0][0], sizeof(float) * 16);
    c.ints.clear();
}

void ProgramConstants::SetSampler(std::string_view name, DWORD stage) {
    ProgramConstant& c = Slot(name);
    c.type = ConstantType::Sampler;
    c.components = 1;
    c.count = 1;
    c.ints.assign(1, static_cast<INT>(stage));
    c.floats.clear();
}

const ProgramConstant* ProgramConstants::Find(std::string_view name) const {
    for (const ProgramConstant& value : values)
        if (value.name == name) return &value;
    return nullptr;
}

ProgramHandle CreateProgram(IDirect3DDevice9* device, ProgramSource source) {
    if (device == nullptr || source.fragment.empty() || source.vertex.empty() != source.pretransformed)
        return kNoProgram;
    std::lock_guard guard(device->Lock());
    const ProgramHandle program = DeviceAccess::NextProgram(*device)++;
    DeviceAccess::DriverOf(*device).CreateProgram(program, source);
    DeviceAccess::Programs(*device).insert(program);
    return program;
}

void ForgetProgram(IDirect3DDevice9* device, ProgramHandle program) {
    if (device == nullptr) return;
    std::lock_guard guard(device->Lock());
    if (DeviceAccess::Programs(*device).erase(program) == 0) return;
    DeviceState& state = DeviceAccess::MutableStateOf(*device);
    if (state.program == program) state.program = kNoProgram;
    DeviceAccess::DriverOf(*device).ForgetProgram(program);
}

HRESULT SetProgram(IDirect3DDevice9* device, ProgramHandle program) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    std::lock_guard guard(device->Lock());
    if (program != kNoProgram && DeviceAccess::Programs(*device).count(program) == 0)
        return D3DERR_INVALIDCALL;
    DeviceAccess::MutableStateOf(*device).program = program;
    return D3D_OK;
}

HRESULT CommitConstants(IDirect3DDevice9* device, std::shared_ptr<const ProgramConstants> constants) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    std::lock_guard guard(device->Lock());
    DeviceAccess::MutableStateOf(*device).constants = std::move(constants);
    return D3D_OK;
}

ProgramStatus GetProgramStatus(IDirect3DDevice9* device, ProgramHandle program, std::string* log) {
    if (device == nullptr) return ProgramStatus::Failed;
    std::lock_guard guard(device->Lock());
    if (DeviceAccess::Programs(*device).count(program) == 0) {
        if (log != nullptr) *log = "unknown program";
        return ProgramStatus::Failed;
    }
    return DeviceAccess::DriverOf(*device).QueryProgram(program, log);
}

}  // namespace d3d9
