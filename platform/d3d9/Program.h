// Programs: the seam on which the effect layer (ID3DXEffect) draws its passes. Layer-internal:
// the game reaches it through effects; only the layer, its tests and its benchmarks include it.
//
// An effect turns each pass into one program made of GLSL 3.30 source:
//
//     d3d9::ProgramSource source;
//     source.vertex = "uniform mat4 mWVP;\n"
//                     "out vec4 color;\n"
//                     "void VertexMain() { gl_Position = mWVP * inPosition; color = inColor0; }\n";
//     source.fragment = "in vec4 color;\n"
//                       "uniform sampler2D DecaleTex;\n"
//                       "vec4 PixelMain() { return color * texture(DecaleTex, vec2(0.5)); }\n";
//     d3d9::ProgramHandle pass = d3d9::CreateProgram(device, std::move(source));
//
// and draws a pass with it:
//
//     auto constants = std::make_shared<d3d9::ProgramConstants>();
//     constants->SetMatrices("mWVP", &wvp, 1);
//     constants->SetSampler("DecaleTex", 0);   // the texture set on stage 0 with SetTexture
//     d3d9::SetProgram(device, pass);           // BeginPass
//     d3d9::CommitConstants(device, constants); // CommitChanges, and BeginPass after setting values
//     device->DrawIndexedPrimitive(...);
//     d3d9::SetProgram(device, d3d9::kNoProgram); // End: back to the fixed pipeline
//     d3d9::ForgetProgram(device, pass);        // when the effect is released
//
// Vertex source defines `void VertexMain()`, which writes gl_Position in Direct3D's clip space
// (and gl_PointSize for point sprites) and any outputs of its own. The layer declares the vertex
// attributes before it, at the locations the declaration's usages map to:
//     vec4 inPosition (POSITION 0 or POSITIONT 0), vec4 inBlendWeight, vec4 inBlendIndices
//     (UBYTE4 indices arrive as 0.0 to 255.0), vec4 inNormal, vec4 inColor0, vec4 inColor1,
//     vec4 inTexCoord0, vec4 inTexCoord1, float inPointSize.
// A missing attribute reads as (0, 0, 0, 1), except inColor0, which reads as opaque white.
// After VertexMain the layer flips y for its top-row-first surfaces.
//
// Fragment source defines `vec4 PixelMain()`, which returns the colour; the layer then applies
// the device's alpha test (ALPHATESTENABLE, ALPHAFUNC, ALPHAREF) and writes the target.
//
// A pass that draws pre-transformed (XYZRHW) vertices sets `pretransformed` and leaves `vertex`
// empty: the layer's own vertex stage places the vertices as the fixed pipeline does and hands
// the fragment source these inputs, which the layer declares: vec4 d3d_Color0, vec4 d3d_Color1,
// vec4 d3d_TexCoord0, vec4 d3d_TexCoord1.
//
// Names starting with "d3d_" and "in" + an attribute name above are the layer's.
//
// Constants are set by GLSL uniform name. Matrices are D3DMATRIX values uploaded as stored:
// GLSL `m * v` is HLSL's `mul(v, m)` (row vectors), and `m[3]` is the translation row. A
// sampler constant names the texture stage whose texture (SetTexture) and sampler states
// (SetSamplerState) it reads; a stage without a texture reads (0, 0, 0, 1). Bool uniforms take
// SetInts. Uniforms that the snapshot does not name keep their last value in the program (0 before
// the first commit); names the program lacks are skipped, and a value whose type or size does
// not fit its uniform is dropped by GL.
//
// Threads: CreateProgram, ForgetProgram, SetProgram and CommitConstants may be called from any
// thread (effects are made on the loading thread). Programs are compiled and linked on the
// drawing thread, at their first draw or at IDirect3DDevice9::UploadPendingResources.
//
// Failures: a program that does not compile or link is not drawn: every draw with it answers
// D3DERR_INVALIDCALL, and GetProgramStatus answers ProgramStatus::Failed with the compiler's
// log (also printed once on standard error).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

class IDirect3DDevice9;

namespace d3d9 {

using ProgramHandle = std::uint32_t;
constexpr ProgramHandle kNoProgram = 0;

struct ProgramSource {
    std::string vertex;    // defines VertexMain; empty with `pretransformed`
    std::string fragment;  // defines PixelMain
    bool pretransformed = false;
};

enum class ConstantType { Float, Int, Matrix, Sampler };

// One uniform, or one uniform array from its first element.
struct ProgramConstant {
    std::string name;
    ConstantType type;
    UINT components;            // per element: 1 to 4 (Float, Int), 16 (Matrix), 1 (Sampler)
    UINT count;                 // elements
    std::vector<float> floats;  // Float and Matrix: components x count values
    std::vector<INT> ints;      // Int: components x count values; Sampler: the texture stage
};

// The values an effect commits, as one snapshot: the device keeps a reference to it, so an
// effect builds a new snapshot for each commit instead of changing one that was committed.
class ProgramConstants {
public:
    // `components` 1 to 4 per element, `count` elements; a second value of a name replaces it.
    void SetFloats(std::string_view name, const float* values, UINT components, UINT count);
    void SetInts(std::string_view name, const INT* values, UINT components, UINT count);
    void SetMatrices(std::string_view name, const D3DMATRIX* values, UINT count);
    void SetSampler(std::string_view name, DWORD stage);

    const std::vector<ProgramConstant>& Values() const { return values; }
    // The constant of that name, or null.
    const ProgramConstant* Find(std::string_view name) const;

private:
    ProgramConstant& Slot(std::string_view name);
    std::vector<ProgramConstant> values;
};

enum class ProgramStatus { Pending, Linked, Failed };

// A new program, kNoProgram for a null device or an empty fragment source (or vertex source
// without `pretransformed`).
ProgramHandle CreateProgram(IDirect3DDevice9* device, ProgramSource source);
// The program is no longer used; unknown handles are ignored. Unsets it when it is current.
void ForgetProgram(IDirect3DDevice9* device, ProgramHandle program);
// The program for the next draws; kNoProgram for the fixed pipeline. D3DERR_INVALIDCALL for an
// unknown handle.
HRESULT SetProgram(IDirect3DDevice9* device, ProgramHandle program);
// The constants for the next draws (null: none). They stay until the next commit.
HRESULT CommitConstants(IDirect3DDevice9* device, std::shared_ptr<const ProgramConstants> constants);
// Pending before the drawing thread has built it; Failed with the log in `log` (may be null).
ProgramStatus GetProgramStatus(IDirect3DDevice9* device, ProgramHandle program, std::string* log);

// The complete GLSL stages the gl back end compiles for `source`, prelude and epilogue included:
// for checking a program offline (glslangValidator) before it reaches a device.
void ComposeProgramStages(const ProgramSource& source, std::string* vertex, std::string* fragment);

}  // namespace d3d9
