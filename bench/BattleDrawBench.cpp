// One battle frame drawn on the OpenGL back end (offscreen, Mesa llvmpipe without a GPU) at 640 x 480:
// stage 00 from the checked-in stage data, two characters drawn as boxes with their blob shadows, an
// afterimage and a billboard in the translucent queue, and the head-up display (a blank parts sheet).
// Reports the frame time as a share of the 16.67 ms budget and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/battle/Afterimage.h"
#include "game/battle/BattleObject.h"
#include "game/battle/Billboard.h"
#include "game/battle/tests/BattleDrawSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The battle of the frame, on whatever device Direct3D holds.
struct FrameScene {
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    std::unique_ptr<game::CBattle> battle;
    std::shared_ptr<dxlib::Mesh> boxes[2];
    gmlib::smart_ptr<game::IExtra> image, board;

    bool Make(IDirect3DDevice9* device) {
        fieldtest::StandardSource source;
        dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
        if (standard->Load(source, nullptr) != 0) return false;
        battle.reset(game::CreateBattle(game::testing::HeadlessMatch::Description()));
        game::SetRunningBattle(battle.get());
        gmlib::smart_ptr<game::IField> field = game::CreateField(0);
        fieldtest::DiskLoader files(fieldtest::ContentResource());
        if (field->Load(&files) != 0) return false;
        battle->SetField(field);
        const std::string body = "bone root - 0 0 0\nmaterial 0.9 0.5 0.3 1\nbox root 0.8 1.8 0.6 0 0.9 0\n";
        for (int side = 0; side < 2; ++side) {
            boxes[side].reset(fieldtest::MeshFromDescription(body, "effects/standard.fx"));
            if (!boxes[side]) return false;
            auto* player = new battle_draw_test::DrawnPlayer(side, nullptr);
            player->draw = [standard, box = boxes[side]](battle_draw_test::DrawnPlayer& p) {
                dxlib::Matrix world;
                dxlib::MatrixRotationY(&world, p.facingAngles.y);
                world._41 = p.position.x;
                world._42 = p.position.y;
                world._43 = p.position.z;
                standard->SetTransform(&world);
                standard->DrawMesh(
                    *box, dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
            };
            battle->SetCharacter(side, gmlib::smart_ptr<game::IPlayer>(player));
        }
        gmlib::smart_ptr<dxlib::Mesh> shadow(fieldtest::MeshFromDescription(
            fieldtest::ReadText(std::string(CONTENT_DIR) + "/models/battle_shadow.txt"),
            "effects/standard.fx"));
        gmlib::smart_ptr<dxlib::Texture> sheet(new dxlib::Texture());
        device->CreateTexture(1024, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sheet->texture, nullptr);
        sheet->levelDesc.Width = 1024;
        sheet->levelDesc.Height = 512;
        battle->SetBattleAssets(shadow, sheet);
        battle->BeginMatch();
        while (battle->GetState() == game::CBattle::kIntro) battle->Step(0, 0);
        const dxlib::Vector3 p0 = battle->GetPlayer(0)->position;
        image = game::CAfterimage::Create(0, 0xC0FF8040, {p0.x - 1.2f, 0.2f, p0.z}, {p0.x - 0.4f, 0.2f, p0.z},
                                          {p0.x - 1.2f, 1.6f, p0.z}, {p0.x - 0.4f, 1.6f, p0.z});
        IDirect3DTexture9* strip = nullptr;
        device->CreateTexture(64, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &strip, nullptr);
        board = game::CBillboard::Create(1, {0.0f, 1.2f, 0.0f}, strip, 1.0f, 1.0f, 0.3f);
        strip->Release();
        battle->AddExtra(image);
        battle->AddExtra(board);
        battle->Step(0, 0);
        return true;
    }
    void Release(IDirect3DDevice9* device) {
        battle.reset();
        game::SetRunningBattle(nullptr);
        image = board = {};
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    }
    void DrawFrame(IDirect3DDevice9* device) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        battle->Draw(true);
        device->EndScene();
    }
};

// Draw calls of one frame, counted on the null back end.
int DrawCallsPerFrame() {
    auto adapter = std::make_shared<d3d9null::NullAdapter>();
    dxlib::D3DComPtr<IDirect3D9> d3d(new IDirect3D9(adapter));
    dxlib::D3DComPtr<IDirect3DDevice9> device(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 640, 480, D3DMULTISAMPLE_NONE));
    if (!device || dxlib::Direct3D::GetInstance()->SetDevice(device.get()) != 0) return -1;
    if (dxlib::SetGameDeviceStates(device.get()) != D3D_OK) return -1;
    FrameScene scene;
    if (!scene.Make(device.get())) return -1;
    auto* driver = static_cast<d3d9null::NullDriver*>(d3d9null::Of(device.get()));
    scene.DrawFrame(device.get());
    driver->draws.clear();
    scene.DrawFrame(device.get());
    const int draws = static_cast<int>(driver->draws.size());
    scene.Release(device.get());
    return draws;
}

void BM_BattleFrameGl(benchmark::State& state) {
    const int drawCalls = DrawCallsPerFrame();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto adapter = d3d9gl::CreateGlAdapter();
    if (adapter == nullptr) {
        state.SkipWithError("no SDL video");
        return;
    }
    dxlib::D3DComPtr<IDirect3D9> d3d(new IDirect3D9(adapter));
    dxlib::D3DComPtr<IDirect3DDevice9> device(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 640, 480, D3DMULTISAMPLE_NONE));
    if (!device || dxlib::Direct3D::GetInstance()->SetDevice(device.get()) != 0) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    if (dxlib::SetGameDeviceStates(device.get()) != D3D_OK) {
        state.SkipWithError("the game's device states were refused");
        return;
    }
    FrameScene scene;
    if (!scene.Make(device.get())) {
        state.SkipWithError("the stage or the standard effect did not load");
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    IDirect3DSurface9* readBack = nullptr;
    device->CreateOffscreenPlainSurface(640, 480, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack, nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.DrawFrame(device.get());
        // Reading one frame back waits until the renderer has finished it.
        device->GetRenderTargetData(backBuffer, readBack);
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    readBack->Release();
    backBuffer->Release();
    scene.Release(device.get());
    // Wall time: llvmpipe renders on its own threads.
    const double msPerFrame =
        state.iterations() > 0 ? elapsedMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["draw_calls"] = drawCalls;
    state.counters["budget_share"] = msPerFrame / kFrameBudgetMs;
    // The Direct3D object lets go of the OpenGL device only for another one.
    auto nullAdapter = std::make_shared<d3d9null::NullAdapter>();
    dxlib::D3DComPtr<IDirect3D9> nullD3d(new IDirect3D9(nullAdapter));
    dxlib::D3DComPtr<IDirect3DDevice9> placeholder(
        dxlib::Direct3D::CreateDevice(nullD3d.get(), nullptr, 8, 8, D3DMULTISAMPLE_NONE));
    dxlib::Direct3D::GetInstance()->SetDevice(placeholder.get());
}
BENCHMARK(BM_BattleFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
