// Resources released while the drawing thread walks the back end's lists: the back end must only
// ever meet whole resources, and forget each one before any part of it is destroyed.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/d3d9/testing/FrameTest.h"
#include "platform/d3d9/tests/TestDevices.h"

namespace {

// Whether the resource's most derived part still exists (a destructor that has begun has already
// taken it away).
bool Whole(const IDirect3DResource9* resource) {
    switch (resource->GetType()) {
        case D3DRTYPE_TEXTURE:
            return dynamic_cast<const IDirect3DTexture9*>(resource) != nullptr;
        case D3DRTYPE_VERTEXBUFFER:
            return dynamic_cast<const IDirect3DVertexBuffer9*>(resource) != nullptr;
        case D3DRTYPE_INDEXBUFFER:
            return dynamic_cast<const IDirect3DIndexBuffer9*>(resource) != nullptr;
        case D3DRTYPE_SURFACE:
            return dynamic_cast<const IDirect3DSurface9*>(resource) != nullptr;
        default:
            return false;
    }
}

// The null back end, noting for each resource it is told to forget whether it was still whole.
class WholenessDriver : public d3d9null::NullDriver {
public:
    void Forget(const IDirect3DResource9* resource) override {
        forgotten.push_back({resource, Whole(resource)});
        NullDriver::Forget(resource);
    }

    struct Forgotten {
        const void* resource;  // identity only
        bool whole;
    };
    std::vector<Forgotten> forgotten;
};

// Locks and unlocks the buffer, so that it waits for an upload.
IDirect3DResource9* Touched(Direct3DBuffer9* buffer) {
    void* data = nullptr;
    EXPECT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
    EXPECT_EQ(D3D_OK, buffer->Unlock());
    return buffer;
}

TEST(ResourceLifetime, LastRelease_ForgetsTheResourceWhileItIsWhole) {
    IDirect3D9* d3d = new IDirect3D9(std::make_shared<d3d9null::NullAdapterOf<WholenessDriver>>());
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 32);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                        &device));
    auto* driver = static_cast<WholenessDriver*>(d3d9null::Of(device));

    // Each case makes one resource, changes its CPU copy so that it waits for an upload, and
    // hands it back with one reference.
    struct Case {
        const char* name;
        std::function<IDirect3DResource9*()> make;
    };
    const Case cases[] = {
        {"vertex buffer",
         [&]() -> IDirect3DResource9* {
             IDirect3DVertexBuffer9* buffer = nullptr;
             EXPECT_EQ(D3D_OK, device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
             return Touched(buffer);
         }},
        {"index buffer",
         [&]() -> IDirect3DResource9* {
             IDirect3DIndexBuffer9* buffer = nullptr;
             EXPECT_EQ(D3D_OK,
                       device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer, nullptr));
             return Touched(buffer);
         }},
        {"texture",
         [&]() -> IDirect3DResource9* {
             IDirect3DTexture9* texture = nullptr;
             EXPECT_EQ(D3D_OK, device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                     nullptr));
             D3DLOCKED_RECT locked{};
             EXPECT_EQ(D3D_OK, texture->LockRect(1, &locked, nullptr, 0));
             EXPECT_EQ(D3D_OK, texture->UnlockRect(1));
             return texture;
         }},
        {"render target texture",
         [&]() -> IDirect3DResource9* {
             IDirect3DTexture9* texture = nullptr;
             EXPECT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_DEFAULT, &texture, nullptr));
             return texture;
         }},
        {"depth surface",
         [&]() -> IDirect3DResource9* {
             IDirect3DSurface9* surface = nullptr;
             EXPECT_EQ(D3D_OK, device->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                                 TRUE, &surface, nullptr));
             return surface;
         }},
        {"offscreen surface",
         [&]() -> IDirect3DResource9* {
             IDirect3DSurface9* surface = nullptr;
             EXPECT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                                   &surface, nullptr));
             return surface;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->forgotten.clear();
        IDirect3DResource9* resource = c.make();
        ASSERT_NE(nullptr, resource);
        const void* identity = resource;
        EXPECT_EQ(0u, resource->Release());
        ASSERT_EQ(1u, driver->forgotten.size()) << "forgotten once, by the last release";
        EXPECT_EQ(identity, driver->forgotten[0].resource);
        EXPECT_TRUE(driver->forgotten[0].whole) << "forgotten after its destruction began";
        EXPECT_EQ(0u, driver->pending.count(static_cast<const IDirect3DResource9*>(identity)));
    }
    EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
    D3DPRESENT_PARAMETERS again = WindowedParameters(64, 32);
    EXPECT_EQ(D3D_OK, device->Reset(&again)) << "every default-pool resource is counted gone";
    EXPECT_EQ(0u, device->Release());
    d3d->Release();
}

// Loading threads make, fill and drop textures and buffers as fast as they can while this thread,
// which owns the GL context, uploads whatever waits. Most resources are dropped while they still
// wait, so the upload and the last release meet often; the sanitizer builds see any upload from a
// resource that is being destroyed.
class GlResourceThreads : public d3d9test::FrameTest {};

TEST_F(GlResourceThreads, MadeFilledAndReleasedElsewhere_WhileThisThreadUploads) {
    constexpr int kLoaders = 3;
    constexpr int kRounds = 400;
    std::atomic<bool> uploading{false};
    std::atomic<int> finished{0};
    auto rounds = [&](int seed) {
        for (int round = 0; round < kRounds; ++round) {
            const BYTE fill = static_cast<BYTE>(seed * kRounds + round);
            // A full mip chain filled level by level, as the image loader does.
            IDirect3DTexture9* texture = nullptr;
            ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                    nullptr));
            for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
                D3DSURFACE_DESC desc{};
                texture->GetLevelDesc(level, &desc);
                D3DLOCKED_RECT locked{};
                ASSERT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, 0));
                std::memset(locked.pBits, fill, static_cast<size_t>(locked.Pitch) * desc.Height);
                ASSERT_EQ(D3D_OK, texture->UnlockRect(level));
            }
            IDirect3DVertexBuffer9* vertices = nullptr;
            ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(512, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr));
            IDirect3DIndexBuffer9* indices = nullptr;
            ASSERT_EQ(D3D_OK,
                      device->CreateIndexBuffer(256, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
            // Each buffer filled twice: the second time it may already wait, or be uploading.
            for (int pass = 0; pass < 2; ++pass) {
                for (Direct3DBuffer9* buffer :
                     {static_cast<Direct3DBuffer9*>(vertices), static_cast<Direct3DBuffer9*>(indices)}) {
                    void* data = nullptr;
                    ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
                    std::memset(data, fill + pass, buffer->Size());
                    ASSERT_EQ(D3D_OK, buffer->Unlock());
                }
            }
            // Dropped in a different order each round.
            IDirect3DResource9* made[3] = {texture, vertices, indices};
            for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, made[(round + i) % 3]->Release());
        }
    };
    auto load = [&](int seed) {
        while (!uploading) std::this_thread::yield();
        rounds(seed);  // a failed assertion ends the rounds, never the count
        ++finished;
    };
    std::vector<std::thread> loaders;
    for (int i = 0; i < kLoaders; ++i) loaders.emplace_back(load, i);
    // One item per step, so that the queue stays long while the loaders drop what is in it.
    device->UploadPendingResources(1);
    uploading = true;
    while (finished < kLoaders) device->UploadPendingResources(1);
    for (std::thread& loader : loaders) loader.join();
    EXPECT_EQ(0u, device->UploadPendingResources(1)) << "nothing released may still wait";
}

}  // namespace
