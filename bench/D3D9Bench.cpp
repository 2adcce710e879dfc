// Draw calls through the Direct3D 9 stand-in on the OpenGL back end (offscreen): 1,000 small
// meshes a frame, 2D quads from user memory with a texture change per quad, and effect-program
// draws with a constant upload per draw; and the cost of one call on the null back end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Program.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

// The layout matches D3DFVF_XYZ | D3DFVF_DIFFUSE: three floats and then a colour. sizeof(Vertex)
// is the stride given to SetStreamSource.
struct Vertex {
    float x, y, z;
    D3DCOLOR diffuse;
};

// A unit cube: 8 vertices, 12 triangles.
struct Cube {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;

    // Creates both buffers, fills each one through Lock, memcpy and Unlock, and leaves them bound
    // together with the FVF. The benchmarks then issue draws without rebinding anything. Release
    // must be called before the device goes.
    explicit Cube(IDirect3DDevice9* device) {
        const Vertex corners[8] = {{-1, -1, -1, 0xFFFF0000}, {1, -1, -1, 0xFF00FF00}, {-1, 1, -1, 0xFF0000FF},
                                   {1, 1, -1, 0xFFFFFFFF},   {-1, -1, 1, 0xFFFF0000}, {1, -1, 1, 0xFF00FF00},
                                   {-1, 1, 1, 0xFF0000FF},   {1, 1, 1, 0xFFFFFFFF}};
        // Thirty-six indices make 12 triangles. Corner k has x from bit 0, y from bit 1 and z from
        // bit 2; for example, corner 5 is (1, -1, 1).
        const WORD faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        void* data = nullptr;
        device->CreateVertexBuffer(sizeof corners, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vertices,
                                   nullptr);
        // An offset and size of 0 lock the whole buffer.
        vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, corners, sizeof corners);
        vertices->Unlock();
        device->CreateIndexBuffer(sizeof faces, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
        indices->Lock(0, 0, &data, 0);
        std::memcpy(data, faces, sizeof faces);
        indices->Unlock();
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
        device->SetIndices(indices);
    }
    void Release(IDirect3DDevice9* device) {
        // The stream and index bindings are cleared first, so the device no longer holds the
        // buffers when they are released.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        vertices->Release();
        indices->Release();
    }
};

// Builds a windowed 640 x 480 device with a D24S8 depth buffer and immediate presentation, so
// Present does not wait for vertical sync. The result of CreateDevice is not checked, so device
// stays nullptr on failure, and callers test for that.
IDirect3DDevice9* MakeDevice(IDirect3D9* d3d) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                      &p, &device);
    return device;
}

// One frame of `meshes` cubes, each with its own world matrix, as the battle draws its objects.
void DrawFrame(IDirect3DDevice9* device, int meshes) {
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    // The cube is scaled to 0.02 and placed at z 0.5. The translation sits in _41 to _43, and the
    // loop overwrites its x and y.
    D3DMATRIX world{{{0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0.5f, 1}}};
    for (int i = 0; i < meshes; ++i) {
        // Cubes form a grid 32 wide with a 0.06 pitch starting at -0.95. Cube 33 lands at (-0.89,
        // -0.89), and with 1000 cubes the top row is 31, at y 0.91.
        world._41 = -0.95f + 0.06f * static_cast<float>(i % 32);
        world._42 = -0.95f + 0.06f * static_cast<float>(i / 32);
        device->SetTransform(D3DTS_WORLD, &world);
        // Covers all 8 vertices from index 0 and draws 12 triangles, which is the whole cube.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// An offscreen OpenGL device for one benchmark, released with it.
class GlBench {
public:
    explicit GlBench(benchmark::State& state) {
        // An overwrite of 0 keeps any SDL_VIDEODRIVER the caller has already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto adapter = d3d9gl::CreateGlAdapter();
        if (adapter == nullptr) {
            state.SkipWithError("no SDL video");
            return;
        }
        d3d = new IDirect3D9(adapter);
        device = MakeDevice(d3d);
        // On failure the benchmark is marked skipped and device stays nullptr. Each benchmark
        // checks for that before it draws.
        if (device == nullptr) {
            state.SkipWithError("no OpenGL 3.3 device");
            return;
        }
        // With fixed-function lighting off, the vertex colours are drawn as they are.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    ~GlBench() {
        // The device is released before the Direct3D object it came from.
        if (device != nullptr) device->Release();
        if (d3d != nullptr) d3d->Release();
    }
    void CountFrames(benchmark::State& state, int drawsPerFrame) const {
        // Items are iterations times draws per frame. frames/s is a rate counter, so it is divided
        // by the run's time.
        state.SetItemsProcessed(state.iterations() * drawsPerFrame);
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

void BM_GlThousandMeshes(benchmark::State& state) {
    GlBench gl(state);
    if (gl.device == nullptr) return;
    Cube cube(gl.device);
    for (auto _ : state) DrawFrame(gl.device, 1000);
    gl.CountFrames(state, 1000);
    cube.Release(gl.device);
}
BENCHMARK(BM_GlThousandMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 2D layer's pattern: 400 textured quads a frame from user memory, each with another of 16
// textures.
void BM_Gl2DQuads(benchmark::State& state) {
    GlBench gl(state);
    if (gl.device == nullptr) return;
    IDirect3DDevice9* device = gl.device;
    constexpr int kTextures = 16, kQuads = 400;
    IDirect3DTexture9* textures[kTextures] = {};
    for (int t = 0; t < kTextures; ++t) {
        device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t], nullptr);
        D3DLOCKED_RECT locked{};
        textures[t]->LockRect(0, &locked, nullptr, 0);
        // Texture t is grey with each channel at t * 0x0F; for example, t = 15 gives 0xFFE1E1E1.
        for (int i = 0; i < 32 * 32; ++i) static_cast<DWORD*>(locked.pBits)[i] = 0xFF000000u | (t * 0x0F0F0F);
        textures[t]->UnlockRect(0);
    }
    struct Vertex2D {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
        float u, v;
    };
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (auto _ : state) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        for (int q = 0; q < kQuads; ++q) {
            // The multiply-and-modulo spreads the quads; quad 1 sits at (37, 53). The largest
            // corner is 630.5 by 470.5, which stays inside the 640 x 480 target.
            const float x = static_cast<float>((q * 37) % 600), y = static_cast<float>((q * 53) % 440);
            // The -0.5 offset lines pre-transformed texels up with pixels, and rhw is 1. The strip
            // order of top-left, top-right, bottom-left, bottom-right gives two triangles.
            const Vertex2D quad[4] = {{x - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                      {x + 31.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                      {x - 0.5f, y + 31.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                      {x + 31.5f, y + 31.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
            // Consecutive quads use different textures, so every draw changes the bound texture.
            device->SetTexture(0, textures[q % kTextures]);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D));
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    gl.CountFrames(state, kQuads);
    // The texture is unbound first, so the device holds none of the textures when they are
    // released.
    device->SetTexture(0, nullptr);
    for (IDirect3DTexture9* texture : textures) texture->Release();
}
BENCHMARK(BM_Gl2DQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The effects' pattern: 1,000 cubes a frame through an effect program, each with its own
// world-view-projection matrix and colour committed before the draw.
void BM_GlProgramDraws(benchmark::State& state) {
    GlBench gl(state);
    if (gl.device == nullptr) return;
    IDirect3DDevice9* device = gl.device;
    d3d9::ProgramSource source;
    source.vertex =
        "uniform mat4 mWVP;\nout vec4 color;\n"
        "void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); color = inColor0; }\n";
    source.fragment =
        "in vec4 color;\nuniform vec4 MaterialDiffuse;\nvec4 PixelMain() { return color * MaterialDiffuse; "
        "}\n";
    // Only program creation, SetProgram and the Cube's binding happen before the timed loop. Each
    // draw inside the loop pays only for its constants.
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, source);
    Cube cube(device);
    d3d9::SetProgram(device, program);
    constexpr int kMeshes = 1000;
    for (auto _ : state) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        D3DMATRIX wvp{{{0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0.5f, 1}}};
        for (int i = 0; i < kMeshes; ++i) {
            wvp._41 = -0.95f + 0.06f * static_cast<float>(i % 32);
            wvp._42 = -0.95f + 0.06f * static_cast<float>(i / 32);
            const float diffuse[4] = {1.0f, 0.5f, 1.0f, 1.0f};
            // A new constants object is made for each draw and moved into CommitConstants, so
            // every draw commits its own matrix and colour.
            auto constants = std::make_shared<d3d9::ProgramConstants>();
            constants->SetMatrices("mWVP", &wvp, 1);
            constants->SetFloats("MaterialDiffuse", diffuse, 4, 1);
            d3d9::CommitConstants(device, std::move(constants));
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    gl.CountFrames(state, kMeshes);
    // The program is unbound before the device is told to forget it.
    d3d9::SetProgram(device, d3d9::kNoProgram);
    d3d9::ForgetProgram(device, program);
    cube.Release(device);
}
BENCHMARK(BM_GlProgramDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NullDrawCall(benchmark::State& state) {
    auto adapter = std::make_shared<d3d9null::NullAdapter>();
    IDirect3D9* d3d = new IDirect3D9(adapter);
    IDirect3DDevice9* device = MakeDevice(d3d);
    Cube cube(device);
    d3d9null::NullDriver* driver = d3d9null::Of(device);
    D3DMATRIX world{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    // A single scene spans all iterations, so each iteration times one SetTransform and one draw.
    device->BeginScene();
    for (auto _ : state) {
        device->SetTransform(D3DTS_WORLD, &world);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
        if (driver->draws.size() >= 4096) driver->draws.clear();  // keep the record from growing without end
    }
    device->EndScene();
    // One draw is counted per iteration.
    state.SetItemsProcessed(state.iterations());
    // The cube is released first, then the device, then the Direct3D object.
    cube.Release(device);
    device->Release();
    d3d->Release();
}
BENCHMARK(BM_NullDrawCall);

}  // namespace
