// The seam between effect passes and the device's GLSL programs (platform/d3d9/Program.h).
#include <cstring>
#include <memory>

#include "platform/d3dx9/EffectData.h"

namespace d3dx9::fx {

// Makes one program per pass, going through techniques in order and through each technique's
// passes in order. The index of a pass in that flattened order is its index in the returned
// vector, and callers rely on that to find a pass's program.
std::vector<d3d9::ProgramHandle> CreatePrograms(IDirect3DDevice9* device, const EffectData& effect) {
    std::vector<d3d9::ProgramHandle> programs;
    for (const auto& technique : effect.techniques)
        for (const Pass& pass : technique->passes)
            programs.push_back(d3d9::CreateProgram(device, {pass.vertexSource, pass.fragmentSource, false}));
    return programs;
}

void ForgetPrograms(IDirect3DDevice9* device, const std::vector<d3d9::ProgramHandle>& programs) {
    // Gives every handle to ForgetProgram in vector order and leaves the vector itself unchanged.
    for (d3d9::ProgramHandle program : programs) d3d9::ForgetProgram(device, program);
}

HRESULT BindProgram(IDirect3DDevice9* device, d3d9::ProgramHandle program, const EffectData& effect) {
    // A snapshot: the device keeps the committed one, so every commit makes a new one.
    auto constants = std::make_shared<d3d9::ProgramConstants>();
    for (const auto& parameter : effect.parameters) {
        const Value& value = *parameter->value;
        const float* floats = value.floats.data();
        // Textures add no constant here. Float4x4 values go as D3DMATRIX arrays. Int and Bool go
        // as one INT per element, converted from their float storage. Every other type goes as
        // floats, with FloatsOf(type) components per element.
        switch (value.type) {
            case Type::Texture:
                break;
            case Type::Float4x4: {
                std::vector<D3DMATRIX> matrices(value.elements);
                std::memcpy(matrices.data(), floats, sizeof(D3DMATRIX) * value.elements);
                constants->SetMatrices(parameter->name, matrices.data(), value.elements);
                break;
            }
            case Type::Int:
            case Type::Bool: {
                // Each stored float is truncated to INT, so 1.0f becomes 1.
                std::vector<INT> ints(value.floats.begin(), value.floats.end());
                constants->SetInts(parameter->name, ints.data(), 1, value.elements);
                break;
            }
            default:
                constants->SetFloats(parameter->name, floats, FloatsOf(value.type), value.elements);
        }
    }
    for (const Sampler& sampler : effect.samplers) constants->SetSampler(sampler.name, sampler.stage);
    // The program is set before the constants are committed. If SetProgram fails, the snapshot is
    // dropped and nothing is committed.
    HRESULT result = d3d9::SetProgram(device, program);
    if (FAILED(result)) return result;
    return d3d9::CommitConstants(device, std::move(constants));
}

HRESULT UnbindProgram(IDirect3DDevice9* device) {
    // The constants are cleared before the program is unset. The commit's result is ignored, and
    // only SetProgram's result is returned.
    d3d9::CommitConstants(device, nullptr);
    return d3d9::SetProgram(device, d3d9::kNoProgram);
}

}  // namespace d3dx9::fx
