// Stage drawing on the null device: the stages' content loaded through their loaders, a view onto
// the arena, and the draws and clears that reach the device.
#pragma once

#include <gtest/gtest.h>

#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/tests/NullDevice.h"

class FieldDraw : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        fieldtest::StandardSource source;
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    }
    void TearDown() override {
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        // Buffers and textures still bound would hold the device that holds them.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    }

    // The stage of `number` loaded from the checked-in content and Reset.
    gmlib::smart_ptr<game::IField> Loaded(int number) {
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        fieldtest::DiskLoader loader(fieldtest::ContentResource());
        EXPECT_EQ(0, field->Load(&loader));
        EXPECT_STREQ(L"", loader.GetCurrent());  // every pushed folder is popped
        field->Reset();
        return field;
    }
    void LookAtArena() {
        const dxlib::Vector3 eye(0, 8, -30), at(0, 1, 0), up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
    }
    std::size_t DrawsOf(game::IField& field) {
        const std::size_t before = driver->draws.size();
        device->BeginScene();
        field.Draw();
        device->EndScene();
        return driver->draws.size() - before;
    }
    std::size_t DepthClears() const {
        std::size_t count = 0;
        for (const auto& clear : driver->clears) count += clear.flags == D3DCLEAR_ZBUFFER ? 1 : 0;
        return count;
    }

    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
};
