// One battle frame drawn on the OpenGL back end (offscreen, Mesa llvmpipe without a GPU) at 640 x 480.
// BM_BattleFrameGl: stage 00 from the checked-in stage data, two characters drawn as boxes with their
// blob shadows, an afterimage and a billboard in the translucent queue, and the head-up display (a
// blank parts sheet), without anti-aliasing. BM_LoadedBattleFrameGl: two characters and their stage
// as the battle's loading thread loads them from the content build's archives, mid-fight, at the
// game's default settings (2x multisampling, the shadow-map pass). Both report the frame time as a
// share of the 16.67 ms budget and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/app/testing/BuiltArchives.h"
#include "game/app/testing/FirstStartSettings.h"
#include "game/battle/Afterimage.h"
#include "game/battle/BattleObject.h"
#include "game/battle/Billboard.h"
#include "game/battle/CpuThink.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/tests/BattleDrawSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/CharacterTable.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"
#include "platform/dsound/tests/TestWindow.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Lets the device go of what the frame's draws left bound, so that it can be released.
void UnbindEverything(IDirect3DDevice9* device) {
    dxlib::StandardEffect::GetInstance()->ReleaseEffect();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
}

void DrawBattleFrame(IDirect3DDevice9* device, game::CBattle& battle) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    battle.Draw(true);
    device->EndScene();
}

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
        UnbindEverything(device);
    }
    void DrawFrame(IDirect3DDevice9* device) { DrawBattleFrame(device, *battle); }
};

// Two characters and their stage loaded from the content build's archives, mid-fight; the
// settings are the game's defaults.
struct LoadedScene {
    explicit LoadedScene(int first, int second) : first(first), second(second) {}

    bool Make(IDirect3DDevice9*) {
        if (!archives.Found()) return false;
        // Models made on the device of another run would stay behind.
        game::GetCharacterMeshCache().clear();
        fieldtest::StandardSource source;
        if (dxlib::StandardEffect::GetInstance()->Load(source, nullptr) != 0) return false;
        archives.InstallAsBattleFiles();
        game::InstallCharacterTable();
        settings = std::make_unique<game::testing::FirstStartSettings>();
        game::BattleInfo info = game::testing::HeadlessMatch::Description(2);
        info.characterId[0] = first;
        info.characterId[1] = second;
        battle = game::testing::LoadBattle(info);
        if (battle == nullptr || battle->GetPlayer(0) == nullptr || battle->GetPlayer(1) == nullptr)
            return false;
        game::SetRunningBattle(battle.get());
        battle->OnResetDevice();
        for (int side = 0; side < 2; ++side) {
            gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
            thinker->SetSeed(100u + static_cast<std::uint32_t>(side));
            game::SetCpuThink(battle->GetPlayer(side), thinker);
        }
        battle->BeginMatch();
        // Past the intro and some way into the fight, the computer players moving and firing.
        for (int i = 0; i < 600 && !battle->IsFinished(); ++i) battle->Step(0, 0);
        return true;
    }
    void Release(IDirect3DDevice9* device) {
        battle->OnLostDevice();
        battle.reset();
        game::GetCharacterMeshCache().clear();
        game::SetRunningBattle(nullptr);
        settings.reset();
        UnbindEverything(device);
    }
    void DrawFrame(IDirect3DDevice9* device) { DrawBattleFrame(device, *battle); }

    int first, second;
    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::unique_ptr<game::testing::FirstStartSettings> settings;
    std::unique_ptr<game::CBattle> battle;
};

// The null sound back end, which loading needs.
struct NullSound {
    NullSound() {
        setenv("TORNELIX_DSOUND", "null", 1);
        CoInitialize(nullptr);
        dxlib::DirectSound::GetInstance()->Initialize(window.handle);
    }
    dsoundtest::TestWindow window;
};

dxlib::D3DComPtr<IDirect3DDevice9> MakeDevice(const std::shared_ptr<d3d9::Adapter>& adapter,
                                              D3DMULTISAMPLE_TYPE multiSample,
                                              dxlib::D3DComPtr<IDirect3D9>& d3d) {
    d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(adapter));
    dxlib::D3DComPtr<IDirect3DDevice9> device(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 640, 480, multiSample));
    if (!device || dxlib::Direct3D::GetInstance()->SetDevice(device.get()) != 0) return {};
    if (dxlib::SetGameDeviceStates(device.get()) != D3D_OK) return {};
    return device;
}

// Draw calls of one frame of `Scene`, counted on the null back end.
template <typename Scene>
int DrawCallsPerFrame(Scene& scene, D3DMULTISAMPLE_TYPE multiSample) {
    dxlib::D3DComPtr<IDirect3D9> d3d;
    dxlib::D3DComPtr<IDirect3DDevice9> device =
        MakeDevice(std::make_shared<d3d9null::NullAdapter>(), multiSample, d3d);
    if (!device || !scene.Make(device.get())) return -1;
    auto* driver = static_cast<d3d9null::NullDriver*>(d3d9null::Of(device.get()));
    scene.DrawFrame(device.get());
    driver->draws.clear();
    scene.DrawFrame(device.get());
    const int draws = static_cast<int>(driver->draws.size());
    scene.Release(device.get());
    return draws;
}

void WritePicture(IDirect3DSurface9* surface, const std::string& path) {
    D3DLOCKED_RECT locked{};
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return;
    d3d9test::Image image;
    image.width = 640;
    image.height = 480;
    for (UINT y = 0; y < image.height; ++y) {
        const auto* row =
            reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
    surface->UnlockRect();
    d3d9test::WritePng(path, image);
}

// Times `scene`'s frame on the gl back end, each frame read back so that the renderer has finished it.
template <typename Scene>
void TimeFrames(benchmark::State& state, Scene& scene, D3DMULTISAMPLE_TYPE multiSample, int drawCalls) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto adapter = d3d9gl::CreateGlAdapter();
    if (adapter == nullptr) {
        state.SkipWithError("no SDL video");
        return;
    }
    dxlib::D3DComPtr<IDirect3D9> d3d;
    dxlib::D3DComPtr<IDirect3DDevice9> device = MakeDevice(adapter, multiSample, d3d);
    if (!device) {
        state.SkipWithError("no OpenGL device with the game's device states");
        return;
    }
    if (!scene.Make(device.get())) {
        state.SkipWithError("the scene did not load (make bench builds the archives)");
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    IDirect3DSurface9* readBack = nullptr;
    device->CreateOffscreenPlainSurface(640, 480, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack, nullptr);
    // The first frame uploads what loading left pending.
    scene.DrawFrame(device.get());
    device->GetRenderTargetData(backBuffer, readBack);
    // TORNELIX_BENCH_FRAME=FILE.png keeps that frame, to compare the pictures of two builds.
    if (const char* picture = std::getenv("TORNELIX_BENCH_FRAME")) WritePicture(readBack, picture);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.DrawFrame(device.get());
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
    dxlib::D3DComPtr<IDirect3D9> nullD3d;
    dxlib::D3DComPtr<IDirect3DDevice9> placeholder =
        MakeDevice(std::make_shared<d3d9null::NullAdapter>(), D3DMULTISAMPLE_NONE, nullD3d);
}

void BM_BattleFrameGl(benchmark::State& state) {
    FrameScene counted;
    const int drawCalls = DrawCallsPerFrame(counted, D3DMULTISAMPLE_NONE);
    FrameScene scene;
    TimeFrames(state, scene, D3DMULTISAMPLE_NONE, drawCalls);
}
BENCHMARK(BM_BattleFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadedBattleFrameGl(benchmark::State& state) {
    NullSound sound;
    dxlib::SetErrorBoxHook([](const std::string&, const std::string&) {});
    const int first = static_cast<int>(state.range(0)), second = static_cast<int>(state.range(1));
    LoadedScene counted(first, second);
    const int drawCalls = DrawCallsPerFrame(counted, D3DMULTISAMPLE_2_SAMPLES);
    LoadedScene scene(first, second);
    TimeFrames(state, scene, D3DMULTISAMPLE_2_SAMPLES, drawCalls);
}
// Character 02 (long hair) against 06.
BENCHMARK(BM_LoadedBattleFrameGl)->Args({2, 6})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
