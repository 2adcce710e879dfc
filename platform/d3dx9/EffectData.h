// Layer-internal: a parsed effect (see EFFECTS.md) and the values of its parameters.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Program.h"

namespace d3dx9::fx {

enum class Type { Float, Float2, Float3, Float4, Float4x4, Int, Bool, Texture };

// Floats per element of a numeric type; 0 for textures.
unsigned FloatsOf(Type type);
const char* NameOf(Type type);

// What a parameter holds. Shared parameters keep theirs in the pool, so that every effect made
// with the pool sees the same value.
struct Value {
    Type type = Type::Float;
    unsigned elements = 1;      // array length, 1 for a single value
    std::vector<float> floats;  // FloatsOf(type) * elements (ints and bools stored as floats too)
    IDirect3DBaseTexture9* texture = nullptr;  // one reference
    ~Value() {
        if (texture != nullptr) texture->Release();
    }
};

struct Parameter {
    std::string name;
    bool shared = false;
    bool array = false;
    std::shared_ptr<Value> value;
};

struct Sampler {
    std::string name;
    DWORD stage = 0;
    int texture = -1;  // index of the texture parameter, or -1: the stage keeps the device's texture
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> states;
};

struct Pass {
    std::string name;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
    std::string vertexSource;  // complete GLSL 330 stages, macros and uniforms included
    std::string fragmentSource;
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

// What Begin saved, restored by End.
struct SavedState {
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
    std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> textures;  // one reference each
    std::vector<std::pair<DWORD, std::pair<D3DSAMPLERSTATETYPE, DWORD>>> samplerStates;
};

// Where a source was found malformed: `file` the "#include" name as written, empty for the source
// itself; `line` 1-based in that file; `reason` in words, quoting the source's bytes as they are.
struct SourceError {
    std::string file;
    int line = 0;
    std::string reason;
};

struct EffectData {
    std::vector<std::unique_ptr<Parameter>> parameters;  // stable addresses: they are the handles
    std::vector<Sampler> samplers;
    std::vector<std::unique_ptr<Technique>> techniques;  // likewise
    std::vector<std::string> errors;            // "file(line): reason", "memory" naming the source itself
    SourceError failure;                        // the same fault, its parts apart
    std::vector<d3d9::ProgramHandle> programs;  // per pass of every technique, in order

    // Drawing state of the effect object.
    std::size_t technique = 0;
    bool begun = false;
    int pass = -1;
    bool saved = false;
    SavedState state;
};

// Effects are made on the loading thread while the game thread draws with others of the same
// pool: the list of shared values is guarded; a value's type and size never change once made.
struct PoolData {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Value>> shared;
};

struct Macro {
    std::string name;
    std::string definition;
};

// Reads effect source. Include lines go through `open` (name -> bytes, false when it cannot be
// read). False with the messages in data->errors and the fault in data->failure.
class IncludeReader {
public:
    virtual bool Read(const std::string& name, std::string* text) = 0;

protected:
    ~IncludeReader() = default;
};
// The source with every "#include" line replaced by the named file's lines (the compiled form).
// False with "file(line): message" in `error`.
bool ExpandIncludes(const std::string& source, IncludeReader* includes, std::string* out, std::string* error);
bool ParseEffect(const std::string& source, const std::vector<Macro>& macros, IncludeReader* includes,
                 PoolData* pool, EffectData* data);
// The calling thread's last fault of D3DXCreateEffect: what D3DXGetLastEffectError answers.
SourceError& LastError();

// The device programs of an effect's passes (see EffectProgram.cpp).
// One program per pass of every technique, in order; kNoProgram where the device made none.
std::vector<d3d9::ProgramHandle> CreatePrograms(IDirect3DDevice9* device, const EffectData& effect);
void ForgetPrograms(IDirect3DDevice9* device, const std::vector<d3d9::ProgramHandle>& programs);
// Makes `program` current with a snapshot of the effect's parameter values and sampler stages.
HRESULT BindProgram(IDirect3DDevice9* device, d3d9::ProgramHandle program, const EffectData& effect);
// Back to the fixed pipeline.
HRESULT UnbindProgram(IDirect3DDevice9* device);

}  // namespace d3dx9::fx
