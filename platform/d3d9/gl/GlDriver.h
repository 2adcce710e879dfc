// The OpenGL driver of one device. Everything is drawn into framebuffer objects stored top row
// first, as Direct3D surfaces are; Present blits the back buffer to the window upside down.
// GL calls happen only on the thread that created the device; resources dropped on other threads
// are queued and deleted there on the next call.
#pragma once

#include <SDL.h>

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/d3d9/Driver.h"
#include "platform/d3d9/gl/GlEffectProgram.h"
#include "platform/d3d9/gl/GlProgram.h"

class Direct3DBuffer9;
class IDirect3DSurface9;
class IDirect3DTexture9;

namespace d3d9gl {

class GlDriver : public d3d9::Driver {
public:
    // Takes over `ownWindow` when not null (a hidden window made for this device).
    GlDriver(SDL_Window* window, SDL_Window* ownWindow, SDL_GLContext context);
    ~GlDriver() override;
    // Makes the back buffer; false when the GL objects cannot be made.
    bool Initialize(const D3DPRESENT_PARAMETERS& parameters);

    HRESULT Present(HWND window) override;
    bool CanReset() override { return true; }
    HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters) override;
    HRESULT Clear(const d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                  D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) override;
    HRESULT ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) override;
    void Forget(const IDirect3DResource9* resource) override;
    void Changed(IDirect3DResource9* resource) override { pending.insert(resource); }
    UINT UploadPending(UINT byteBudget) override;
    void CreateProgram(d3d9::ProgramHandle program, const d3d9::ProgramSource& source) override;
    void ForgetProgram(d3d9::ProgramHandle program) override;
    d3d9::ProgramStatus QueryProgram(d3d9::ProgramHandle program, std::string* log) override;

private:
    // The parameters of a stage's sampler object.
    struct SamplerParameters {
        GLint wrapS = 0, wrapT = 0, mag = 0, min = 0;
        DWORD border = 0;
    };
    // A GL texture or buffer with the generation of the CPU copy it holds.
    struct TextureObject {
        GLuint name = 0;
        std::uint64_t generation = 0;
    };
    using BufferObject = TextureObject;
    struct Framebuffer {
        GLuint name = 0;
        const void* colorOwner;  // the texture or the device's back buffer
        const void* depthOwner;
        bool complete = false;
    };
    struct BackBuffer {
        GLuint color = 0, depth = 0, framebuffer = 0;
        GLuint resolveColor = 0, resolveFramebuffer = 0;  // only with multisampling
        UINT width = 0, height = 0;
    };

    void MakeCurrent();
    void DeletePending();
    bool MakeBackBuffer(const D3DPRESENT_PARAMETERS& parameters);
    void FreeBackBuffer();
    GLuint TextureFor(IDirect3DTexture9* texture);
    GLuint DepthBufferFor(IDirect3DSurface9* surface);
    // The framebuffer of a colour and depth pair; `complete` tells whether GL can draw into it.
    GLuint FramebufferFor(IDirect3DSurface9* color, IDirect3DSurface9* depth, bool* complete = nullptr);
    // The state's depth surface when it can serve its target, else null.
    static IDirect3DSurface9* UsableDepth(const d3d9::DeviceState& state);
    // Binds the framebuffer, viewport and depth range of the state's target; false when GL
    // cannot draw into it.
    bool BindTarget(const d3d9::DeviceState& state);
    void ApplyRenderStates(const d3d9::DeviceState& state);
    void BindTextures(const d3d9::DeviceState& state);
    // Sets the parameters of the stage's sampler that differ from those it has.
    void SetSampler(DWORD stage, const SamplerParameters& parameters);
    void SetupVertices(const d3d9::DrawCall& call);
    // The effect program of the state, built; null when it cannot be built or is unknown.
    EffectProgram* EffectFor(d3d9::ProgramHandle program);
    // Binds the index data of the call; the result is the offset to pass to the draw.
    const void* SetupIndices(const d3d9::DrawCall& call, GLsizeiptr indexSize);
    // Binds the GL copy of a vertex or index buffer, uploading it when it changed.
    void BindBuffer(GLenum target, const Direct3DBuffer9* buffer);
    // The read framebuffer holding the surface's pixels, resolved when multisampled.
    GLuint ReadableFramebuffer(IDirect3DSurface9* surface);
    GLuint ResolvedBackBuffer();

    SDL_Window* window;
    SDL_Window* ownWindow;
    SDL_GLContext context;
    BackBuffer back;
    FixedFunctionProgram program;
    GLuint vertexArray = 0, vertexStream = 0, indexStream = 0;
    GLuint samplers[d3d9::kMaxTextureStages] = {};
    std::unordered_map<const void*, TextureObject> textures;
    std::unordered_map<const void*, GLuint> depthBuffers;
    std::unordered_map<const void*, BufferObject> buffers;
    std::map<std::pair<const void*, const void*>, Framebuffer> framebuffers;
    std::vector<GLuint> deadTextures, deadRenderbuffers, deadFramebuffers, deadBuffers, deadPrograms;
    std::unordered_map<d3d9::ProgramHandle, EffectProgram> effects;
    // Textures and buffers whose CPU copy changed since it was last uploaded (or made).
    std::unordered_set<const IDirect3DResource9*> pending;
    float maxPointSize = 64.0f;
    bool stageBound[d3d9::kMaxTextureStages] = {};          // false: no texture bound on the unit
    SamplerParameters samplerSet[d3d9::kMaxTextureStages];  // what each sampler object holds
    unsigned enabledAttributes = 0;  // the vertex arrays switched on, a bit per attribute location
};

}  // namespace d3d9gl
