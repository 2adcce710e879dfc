// A device on the null back end for the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/null/NullDriver.h"

// Fixture that gives each test a device on a fresh null adapter, along with the null driver behind
// that device, so tests can read what the driver recorded.
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        adapter = std::make_shared<d3d9null::NullAdapter>();
        d3d = new IDirect3D9(adapter);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 32;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        // The back buffer is 64 by 32 and windowed, with an automatic D24S8 depth surface; the
        // reset test checks the depth surface's width of 64 against this.
        ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                            &p, &device));
        // A fatal assertion here only returns from SetUp, so gtest skips the test body but still
        // runs TearDown; that is why TearDown checks device for null.
        driver = d3d9null::Of(device);
        ASSERT_NE(nullptr, driver);
    }
    void TearDown() override {
        if (device != nullptr) {
            // A count of 0 after this Release shows the test dropped every reference it took, so a
            // leftover count fails the test rather than leaking quietly.
            EXPECT_EQ(0u, device->Release()) << "something still holds the device";
        }
        d3d->Release();
    }
    // Reference count without changing it.
    static ULONG Count(IUnknown* object) {
        // AddRef followed by Release leaves the count as it was, and Release returns the count
        // after the pair, which is the count before it.
        object->AddRef();
        return object->Release();
    }

    std::shared_ptr<d3d9null::NullAdapter> adapter;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    d3d9null::NullDriver* driver = nullptr;
};
