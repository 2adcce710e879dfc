// Devices for the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/null/NullDriver.h"

// Windowed presentation with an X8R8G8B8 back buffer and, when `depth` is given, a depth surface.
inline D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    p.AutoDepthStencilFormat = depth;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// A device on the null back end.
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        adapter = std::make_shared<d3d9null::NullAdapter>();
        d3d = new IDirect3D9(adapter);
        D3DPRESENT_PARAMETERS p = WindowedParameters(64, 32);
        ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                            &p, &device));
        driver = d3d9null::Of(device);
        ASSERT_NE(nullptr, driver);
    }
    void TearDown() override {
        if (device != nullptr) {
            EXPECT_EQ(0u, device->Release()) << "something still holds the device";
        }
        d3d->Release();
    }
    // Reference count without changing it.
    static ULONG Count(IUnknown* object) {
        object->AddRef();
        return object->Release();
    }

    std::shared_ptr<d3d9null::NullAdapter> adapter;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    d3d9null::NullDriver* driver = nullptr;
};
