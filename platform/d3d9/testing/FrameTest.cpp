// The frame-test fixture.
#include "platform/d3d9/testing/FrameTest.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d9/gl/GlAdapter.h"

namespace d3d9test {

namespace {

// The OpenGL driver (Mesa) keeps a few allocations for the life of the process. Kept loaded until
// exit, it can still be named by the leak check, which skips it (tools/sanitizers/lsan.supp).
class KeepOpenGlLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};
const auto* const keepOpenGlLoaded = ::testing::AddGlobalTestEnvironment(new KeepOpenGlLoaded);

}  // namespace

void FrameTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto adapter = d3d9gl::CreateGlAdapter();
    ASSERT_NE(nullptr, adapter) << "SDL video did not start";
    d3d = new IDirect3D9(adapter);
    CreateDevice(64, 32);
}

void FrameTest::TearDown() {
    ReleaseDevice();
    if (d3d != nullptr) d3d->Release();
    d3d = nullptr;
}

void FrameTest::ReleaseDevice() {
    if (device != nullptr) {
        EXPECT_EQ(0u, device->Release()) << "something still holds the device";
    }
    device = nullptr;
}

void FrameTest::CreateDevice(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample, D3DFORMAT format) {
    ReleaseDevice();
    ASSERT_NE(nullptr, d3d);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.MultiSampleType = multiSample;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(D3D_OK,
              d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device));
}

Image FrameTest::ReadBack(IDirect3DSurface9* target) {
    Image image;
    IDirect3DSurface9* source = target;
    if (source == nullptr && device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &source) != D3D_OK) {
        ADD_FAILURE() << "no back buffer";
        return image;
    }
    D3DSURFACE_DESC desc{};
    source->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    HRESULT result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                         D3DPOOL_SYSTEMMEM, &copy, nullptr);
    if (SUCCEEDED(result)) result = device->GetRenderTargetData(source, copy);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(result)) result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (SUCCEEDED(result)) {
        image.width = desc.Width;
        image.height = desc.Height;
        image.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&image.pixels[static_cast<size_t>(y) * desc.Width],
                        static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        desc.Width * 4);
        // X8R8G8B8 keeps no alpha: read it as opaque, as the platform does.
        if (desc.Format == D3DFMT_X8R8G8B8)
            for (DWORD& pixel : image.pixels) pixel |= 0xFF000000;
        copy->UnlockRect();
    } else {
        ADD_FAILURE() << "read-back failed: " << std::hex << static_cast<unsigned>(result);
    }
    if (copy != nullptr) copy->Release();
    if (target == nullptr) source->Release();
    return image;
}

}  // namespace d3d9test
