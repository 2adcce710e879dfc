// The Direct3D object's device on the null back end, and a file loader over a map, for the tests of
// this folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "graphics/Direct3D.h"
#include "graphics/testing/UnbindDevice.h"
#include "platform/d3d9/null/NullDriver.h"

class GraphicsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixture that overrides TearDown may leave the previous test's device bound.
        if (const auto previous = dxlib::Direct3D::GetInstance()->GetDevice())
            dxlib::testing::UnbindEverything(previous.get());
        adapter = std::make_shared<d3d9null::NullAdapter>();
        ConfigureAdapter();
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(adapter));
        dxlib::D3DComPtr<IDirect3DDevice9> made(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(made);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(made.get()));
        device = made.get();
        driver = d3d9null::Of(device);
    }
    void TearDown() override {
        if (device != nullptr) dxlib::testing::UnbindEverything(device);
    }
    virtual void ConfigureAdapter() {}
    static ULONG Count(IUnknown* object) {
        object->AddRef();
        return object->Release();
    }

    std::shared_ptr<d3d9null::NullAdapter> adapter;
    dxlib::D3DComPtr<IDirect3D9> d3d;
    IDirect3DDevice9* device = nullptr;  // held by the Direct3D object
    d3d9null::NullDriver* driver = nullptr;
};

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves files from memory and remembers what it was asked for.
class MapFileLoader : public common::IFileLoader {
public:
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    std::vector<std::wstring> asked;
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        asked.push_back(name);
        const auto found = files.find(name);
        if (found == files.end()) {
            out.clear();
            return 2;
        }
        out = found->second;
        return 0;
    }
};
