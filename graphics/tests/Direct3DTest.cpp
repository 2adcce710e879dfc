// The device object on the null back end: creation fall-backs, the reset list and recovery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

using dxlib::D3DComPtr;
using dxlib::Direct3D;

struct FallbackCase {
    const char* name;
    D3DMULTISAMPLE_TYPE requested;
    std::vector<std::pair<D3DFORMAT, DWORD>> maxSamples;  // changes to the default adapter
    DWORD vertexShader;
    DWORD refusedProcessing;
    D3DMULTISAMPLE_TYPE expectedSamples;
    D3DFORMAT expectedDepth;
    DWORD expectedFlags;  // 0: no device
    size_t expectedCreateCalls;
};

constexpr DWORD kNoFormat = 0xFFFFFFFF;  // marks a format as unsupported

const FallbackCase kFallbackCases[] = {
    {"no multisampling asked",
     D3DMULTISAMPLE_NONE,
     {},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x86,
     1},
    {"type 1 is none",
     D3DMULTISAMPLE_NONMASKABLE,
     {},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x86,
     1},
    {"2x granted",
     D3DMULTISAMPLE_2_SAMPLES,
     {},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_2_SAMPLES,
     D3DFMT_D24S8,
     0x86,
     1},
    {"4x falls to 3x",
     D3DMULTISAMPLE_4_SAMPLES,
     {{D3DFMT_X8R8G8B8, 3}},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_3_SAMPLES,
     D3DFMT_D24S8,
     0x86,
     1},
    {"no 2x on the back buffer",
     D3DMULTISAMPLE_2_SAMPLES,
     {{D3DFMT_X8R8G8B8, 0}},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x86,
     1},
    {"no 2x on D24S8 keeps D24S8",
     D3DMULTISAMPLE_2_SAMPLES,
     {{D3DFMT_D24S8, 0}},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x86,
     1},
    {"no D24S8 takes D16 with 2x",
     D3DMULTISAMPLE_2_SAMPLES,
     {{D3DFMT_D24S8, kNoFormat}},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_2_SAMPLES,
     D3DFMT_D16,
     0x86,
     1},
    {"no D24S8 and no 2x on D16",
     D3DMULTISAMPLE_2_SAMPLES,
     {{D3DFMT_D24S8, kNoFormat}, {D3DFMT_D16, 0}},
     D3DVS_VERSION(3, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D16,
     0x86,
     1},
    {"no vertex shader 1.1 goes software",
     D3DMULTISAMPLE_NONE,
     {},
     D3DVS_VERSION(1, 0),
     0,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x26,
     1},
    {"mixed refused falls to software",
     D3DMULTISAMPLE_NONE,
     {},
     D3DVS_VERSION(2, 0),
     D3DCREATE_MIXED_VERTEXPROCESSING,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0x26,
     2},
    {"both refused gives no device",
     D3DMULTISAMPLE_NONE,
     {},
     D3DVS_VERSION(2, 0),
     D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
     D3DMULTISAMPLE_NONE,
     D3DFMT_D24S8,
     0,
     2},
};

TEST(Direct3D, CreateDevice_FallsBackAsCapabilitiesRequire) {
    for (const FallbackCase& c : kFallbackCases) {
        SCOPED_TRACE(c.name);
        auto adapter = std::make_shared<d3d9null::NullAdapter>();
        for (auto [format, samples] : c.maxSamples) {
            if (samples == kNoFormat) {
                adapter->maxSamples.erase(format);
            } else {
                adapter->maxSamples[format] = samples;
            }
        }
        adapter->caps.VertexShaderVersion = c.vertexShader;
        adapter->refusedProcessing = c.refusedProcessing;
        D3DComPtr<IDirect3D9> d3d(new IDirect3D9(adapter));

        D3DComPtr<IDirect3DDevice9> device(Direct3D::CreateDevice(d3d.get(), nullptr, 800, 600, c.requested));

        ASSERT_EQ(c.expectedCreateCalls, adapter->creates.size());
        EXPECT_EQ(c.expectedFlags != 0, static_cast<bool>(device));
        const d3d9null::CreateRecord& last = adapter->creates.back();
        if (c.expectedFlags != 0) {
            EXPECT_EQ(c.expectedFlags, last.behaviorFlags);
        }
        EXPECT_EQ(c.expectedSamples, last.parameters.MultiSampleType);
        EXPECT_EQ(c.expectedDepth, last.parameters.AutoDepthStencilFormat);
        EXPECT_EQ(800u, last.parameters.BackBufferWidth);
        EXPECT_EQ(600u, last.parameters.BackBufferHeight);
        EXPECT_EQ(D3DFMT_X8R8G8B8, last.parameters.BackBufferFormat);
        EXPECT_EQ(TRUE, last.parameters.Windowed);
        EXPECT_EQ(D3DPRESENT_INTERVAL_IMMEDIATE, last.parameters.PresentationInterval);
    }
    EXPECT_EQ(nullptr, Direct3D::CreateDevice(nullptr, nullptr, 640, 480, D3DMULTISAMPLE_NONE));
}

// A resource owner as the game writes them: a default-pool render target that goes on loss.
class Owner : public dxlib::ICallbackResetDirect3D {
public:
    Owner(std::vector<std::string>* log, std::string name, bool releases = true)
        : log(log), name(std::move(name)), releases(releases) {
        Make();
    }
    void OnLostDevice() override {
        log->push_back(name + " lost");
        if (releases) target.Reset();
    }
    void OnResetDevice() override {
        log->push_back(name + " reset");
        Make();
    }
    bool HasTarget() const { return static_cast<bool>(target); }

private:
    void Make() {
        D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
        if (!device) return;
        target.Reset();
        ASSERT_EQ(D3D_OK, device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                D3DPOOL_DEFAULT, target.Fill(), nullptr));
    }
    std::vector<std::string>* log;
    std::string name;
    bool releases;
    D3DComPtr<IDirect3DTexture9> target;
};

class Direct3DReset : public ::testing::Test {
protected:
    void SetUp() override {
        adapter = std::make_shared<d3d9null::NullAdapter>();
        d3d = D3DComPtr<IDirect3D9>(new IDirect3D9(adapter));
        D3DComPtr<IDirect3DDevice9> device(
            Direct3D::CreateDevice(d3d.get(), nullptr, 640, 480, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(device);
        ASSERT_EQ(0, Direct3D::GetInstance()->SetDevice(device.get()));
        driver = d3d9null::Of(device.get());
    }
    // Presents once, as the game thread does, and reports whether it failed.
    bool PresentFails() {
        D3DComPtr<IDirect3DSwapChain9> chain = Direct3D::GetInstance()->GetSwapChain();
        return !chain || FAILED(chain->Present(nullptr, nullptr, nullptr, nullptr, 0));
    }

    std::shared_ptr<d3d9null::NullAdapter> adapter;
    D3DComPtr<IDirect3D9> d3d;
    d3d9null::NullDriver* driver = nullptr;
    std::vector<std::string> log;
};

TEST_F(Direct3DReset, ResetDevice_AfterLoss_CallsEveryObjectInOrderAndRebuilds) {
    Owner first(&log, "a"), second(&log, "b"), third(&log, "c");
    driver->presentFailures = 1;
    driver->lostChecks = 1;
    ASSERT_TRUE(PresentFails());

    // Still lost: nothing is called.
    EXPECT_EQ(D3DERR_DEVICELOST, Direct3D::GetInstance()->ResetDevice());
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ((std::vector<std::string>{"c lost", "b lost", "a lost", "a reset", "b reset", "c reset"}), log);
    EXPECT_TRUE(first.HasTarget() && second.HasTarget() && third.HasTarget());
    EXPECT_FALSE(PresentFails());
    ASSERT_EQ(1u, driver->resets.size());
}

TEST_F(Direct3DReset, ResetDevice_WhenResetFails_ReleasesTwiceBeforeRebuildingOnce) {
    Owner owner(&log, "a");
    driver->presentFailures = 1;
    driver->resetFailures = 1;
    ASSERT_TRUE(PresentFails());

    EXPECT_EQ(D3DERR_DEVICELOST, Direct3D::GetInstance()->ResetDevice());
    EXPECT_FALSE(owner.HasTarget());
    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ((std::vector<std::string>{"a lost", "a lost", "a reset"}), log);
    EXPECT_TRUE(owner.HasTarget());
}

TEST_F(Direct3DReset, ResetDevice_WithDefaultPoolResourceKept_FailsAndRebuildsNothing) {
    Owner careless(&log, "careless", false);
    driver->presentFailures = 1;
    ASSERT_TRUE(PresentFails());
    EXPECT_EQ(D3DERR_INVALIDCALL, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ((std::vector<std::string>{"careless lost"}), log);
    EXPECT_TRUE(driver->resets.empty()) << "the back end is not reset while default-pool resources live";
}

TEST_F(Direct3DReset, ResetDevice_StoresParametersWithTheDesktopFormat) {
    driver->presentFailures = 1;
    ASSERT_TRUE(PresentFails());
    adapter->mode.Format = D3DFMT_A8R8G8B8;
    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ(D3DFMT_A8R8G8B8, Direct3D::GetInstance()->GetPresentParameters().BackBufferFormat);
    EXPECT_EQ(D3DFMT_A8R8G8B8, driver->resets.back().BackBufferFormat);
}

// Registration bookkeeping: twice in is twice called and twice out; unknown removals do nothing;
// objects made or destroyed from inside a callback do not upset the walk.
class Listener : public dxlib::ICallbackResetDirect3D {
public:
    Listener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnLostDevice() override { log->push_back(name + " lost"); }
    void OnResetDevice() override { log->push_back(name + " reset"); }

private:
    std::vector<std::string>* log;
    std::string name;
};

class Spawner : public dxlib::ICallbackResetDirect3D {
public:
    explicit Spawner(std::vector<std::string>* log) : log(log) {}
    void OnLostDevice() override {
        log->push_back("spawner lost");
        victim.reset();
        child = std::make_unique<Listener>(log, "child");
    }
    void OnResetDevice() override { log->push_back("spawner reset"); }
    std::unique_ptr<Listener> victim;
    std::unique_ptr<Listener> child;

private:
    std::vector<std::string>* log;
};

TEST_F(Direct3DReset, ResetList_ToleratesDoubleRegistrationAndChangesDuringTheWalk) {
    Listener twice(&log, "twice");
    Direct3D::GetInstance()->AddResetCallback(&twice);
    Listener stranger(&log, "stranger");
    Direct3D::GetInstance()->RemoveResetCallback(&stranger);
    Direct3D::GetInstance()->RemoveResetCallback(&stranger);  // not listed: nothing happens

    Spawner spawner(&log);
    spawner.victim = std::make_unique<Listener>(&log, "victim");  // after the spawner: called first on loss

    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    // The child made during the loss walk is not called by it, but is rebuilt with the others.
    EXPECT_EQ((std::vector<std::string>{"victim lost", "spawner lost", "twice lost", "twice lost",
                                        "twice reset", "twice reset", "spawner reset", "child reset"}),
              log);

    log.clear();
    Direct3D::GetInstance()->RemoveResetCallback(&twice);  // one entry of two left
    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    // The first child is destroyed inside the walk that makes the second.
    EXPECT_EQ((std::vector<std::string>{"child lost", "spawner lost", "twice lost", "twice reset",
                                        "spawner reset", "child reset"}),
              log);
    Direct3D::GetInstance()->AddResetCallback(&stranger);  // balance the destructor's removal
}

// A copy made through the protected form stays off the list; a plain copy registers.
class Handle : public dxlib::ICallbackResetDirect3D {
public:
    Handle(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    Handle(const Handle& other, std::string name)
        : ICallbackResetDirect3D(Unregistered{}), log(other.log), name(std::move(name)) {}
    void OnLostDevice() override { log->push_back(name + " lost"); }
    void OnResetDevice() override { log->push_back(name + " reset"); }

private:
    std::vector<std::string>* log;
    std::string name;
};

TEST_F(Direct3DReset, UnregisteredCopy_IsNotCalledAndLeavesTheOriginalListed) {
    Handle original(&log, "original");
    {
        Handle temporary(original, "temporary");
        EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
        EXPECT_EQ((std::vector<std::string>{"original lost", "original reset"}), log);
    }
    log.clear();
    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ((std::vector<std::string>{"original lost", "original reset"}), log)
        << "the copy's destruction removed nothing";
    log.clear();
    Handle registered(original);
    EXPECT_EQ(D3D_OK, Direct3D::GetInstance()->ResetDevice());
    EXPECT_EQ(4u, log.size()) << "a plain copy is called as well";
}

TEST_F(Direct3DReset, SetDevice_RefusesNullAndKeepsTheStoredDevice) {
    D3DComPtr<IDirect3DDevice9> before = Direct3D::GetInstance()->GetDevice();
    EXPECT_EQ(1, Direct3D::GetInstance()->SetDevice(nullptr));
    EXPECT_EQ(before.get(), Direct3D::GetInstance()->GetDevice().get());
    D3DComPtr<IDirect3D9> fromDevice = Direct3D::GetInstance()->GetDirect3D();
    EXPECT_EQ(d3d.get(), fromDevice.get());
}

}  // namespace
