// The game thread's whole body on small archives and the null device, driven by inputs pushed as
// the input thread would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sstream>
#include <thread>

#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/tests/TestFiles.h"
#include "graphics/DeviceStates.h"
#include "graphics/DirectSound.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "platform/winui/SdlWindows.h"
#include "tools/arctool/ArcTool.h"

namespace {

// The counters are atomic because the scene bumps them on the game thread while the test thread
// polls them.
struct Counts {
    std::atomic<int> inits{0}, updates{0}, draws{0};
};

// This scene only counts its calls; Init returns 0 so the start-up goes on to the frame loop.
class CountingScene : public gmlib::IScene {
public:
    explicit CountingScene(Counts& counts) : counts(counts) {}
    int Init(game::GameThread*) override {
        ++counts.inits;
        return 0;
    }
    void Update(game::GameThread*) override { ++counts.updates; }
    void Draw(game::GameThread*) override { ++counts.draws; }

private:
    Counts& counts;
};

class CountingFactory : public gmlib::ISceneFactory {
public:
    explicit CountingFactory(Counts& counts) : counts(counts) {}
    // The new scene is stored into the caller's smart pointer and that same reference is returned;
    // the int argument is ignored.
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int) override {
        scene = gmlib::smart_ptr<gmlib::IScene>(new CountingScene(counts));
        return scene;
    }

private:
    Counts& counts;
};

class GameLoopTest : public ::testing::Test {
protected:
    // Small archives of this test's own: the eight patch files and one data file.
    void SetUp() override {
        folder = testfiles::FreshFolder();
        for (int n = 0; n < 8; ++n) {
            char name[8];
            // %02d pads to two digits, so n = 3 gives "patch03"; the seven characters plus the
            // terminator fill the 8-byte buffer.
            std::snprintf(name, sizeof name, "patch%02d", n);
            const auto source = folder / (std::string("src_") + name);
            testfiles::WriteFile(source / "resource" / (std::string(name) + ".txt"), name);
            std::ostringstream out, err;
            ASSERT_EQ(
                0, arctool::Run({"pack", (folder / (std::string(name) + ".arc")).string(), source.string()},
                                out, err));
        }
        testfiles::WriteFile(folder / "src_data" / "resource" / "a.txt", "a");
        std::ostringstream out, err;
        ASSERT_EQ(0, arctool::Run({"pack", (folder / "data.arc").string(), (folder / "src_data").string()},
                                  out, err));
        // These variables pick the null Direct3D 9 and DirectSound back ends, so no real device is
        // needed.
        setenv("TORNELIX_D3D9", "null", 1);
        setenv("TORNELIX_DSOUND", "null", 1);
        // DirectSound wants a real window for its cooperative level.
        static const bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.lpszClassName = L"GameLoopTestWindow";
            return RegisterClassExW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        mainWindow = CreateWindowExW(0, L"GameLoopTestWindow", L"", WS_CAPTION, 0, 0, 640, 480, nullptr,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, mainWindow);
        game::CConfig& config = game::CConfig::GetInstance();
        // CConfig is a singleton, so the previous programFolder is saved here and restored in
        // TearDown for the tests that follow.
        savedFolder = config.programFolder;
        config.programFolder = testfiles::Win(folder) + L"\\";
        config.Load(testfiles::Win(folder / "config.ini"), 0, 0);
    }
    void TearDown() override {
        // The game thread is destroyed before the window it talks to, and the last pump delivers
        // whatever messages it left pending.
        thread.reset();
        DestroyWindow(mainWindow);
        PumpMessages();
        game::CConfig::GetInstance().programFolder = savedFolder;
    }

    // The game thread's window calls to the main window run on this thread.
    static void PumpMessages() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    // Starts a game thread with the counting scene (or `factory`'s); waits for the scene's start.
    void Start(gmlib::ISceneFactory* factory = nullptr) {
        // The smart pointer takes ownership of the factory. A passed factory has to share
        // `counts`, because the wait below watches counts.inits.
        thread = std::make_unique<game::GameThread>(
            mainWindow, nullptr,
            gmlib::smart_ptr<gmlib::ISceneFactory>(factory != nullptr ? factory
                                                                      : new CountingFactory(counts)));
        thread->Start();
        // Pumping is needed because the game thread's calls to the main window run on this thread.
        // The loop also ends when the thread stops running, so a failed start-up reaches the
        // assertion instead of spinning forever.
        while (counts.inits == 0 && thread->IsRunning()) {
            PumpMessages();
            std::this_thread::yield();
        }
        ASSERT_EQ(1, counts.inits) << "the start-up failed";
    }
    // Pushes `count` inputs at once and waits until the scene has updated for each.
    void Feed(int count) {
        // The target is taken before pushing, so updates already counted cannot satisfy the wait.
        // All pushes happen under one lock, so the game thread finds them piled up together.
        const int target = counts.updates + count;
        thread->Lock();
        for (int i = 0; i < count; ++i) thread->PushInput(0x10, 0, 0);
        thread->Unlock();
        while (counts.updates < target) std::this_thread::yield();
    }

    std::filesystem::path folder;
    std::wstring savedFolder;
    HWND mainWindow = nullptr;
    Counts counts;
    std::unique_ptr<game::GameThread> thread;
};

TEST_F(GameLoopTest, DrawSkip_Table) {
    // Worked case {0, {40}, 2}: the first 29 piled-up updates go undrawn and the 30th is forced to
    // draw. Frames 31 to 39 are skipped again, and the 40th is drawn as the last of the pile,
    // which gives 2 draws.
    struct Case {
        int drawSkip;
        std::vector<int> feeds;  // inputs pushed together, one group after the other
        int draws;
    } const cases[] = {
        {0, {1, 1, 1, 1}, 4}, {1, {1, 1, 1, 1}, 2},  // every second frame
        {-1, {5}, 5},                                // off: every frame, even piled up
        {0, {5}, 1},                                 // piled up: only the last of them is drawn
        {0, {40}, 2},                                // ... but never more than 29 in a row undrawn
    };
    for (const Case& c : cases) {
        // Each case starts from zeroed counters, because Start waits for counts.inits to become
        // nonzero and then asserts it equals 1.
        counts.inits = counts.updates = counts.draws = 0;
        game::CConfig::GetInstance().DrawSkip = c.drawSkip;
        Start();
        for (int group : c.feeds) Feed(group);
        // Stopping before the check means no frame is still drawing while the count is read.
        thread->Stop();
        EXPECT_EQ(c.draws, counts.draws) << "DrawSkip " << c.drawSkip << ", " << c.feeds.size() << " groups";
        // Resetting the thread makes the next case start a new game thread under its own DrawSkip.
        thread.reset();
    }
}

TEST_F(GameLoopTest, WithoutInput_NeitherUpdatesNorDraws) {
    Start();
    // Passes go on (the frame stamp moves) while nothing arrives.
    const DWORD stamp = thread->GetFrameStamp();
    while (thread->GetFrameStamp() == stamp || thread->GetFrameStamp() == 0) std::this_thread::yield();
    // Waiting for the stamp to move past zero and then change once more means at least one whole
    // pass has run with an empty queue before Stop.
    const DWORD later = thread->GetFrameStamp();
    while (thread->GetFrameStamp() == later) std::this_thread::yield();
    thread->Stop();
    EXPECT_EQ(0, counts.updates);
    EXPECT_EQ(0, counts.draws);
}

// After one fed input, 0x1 and 0x2 are pushed together but consumed one per frame, so the wait is
// for three updates. The history lists the newest first and always has 60 entries.
TEST_F(GameLoopTest, History_TakesOneInputPerFrameNewestFirst) {
    Start();
    Feed(1);
    thread->Lock();
    thread->PushInput(0x1, 0, 0);
    thread->PushInput(0x2, 0, 0);
    thread->Unlock();
    while (counts.updates < 3) std::this_thread::yield();
    thread->Stop();
    EXPECT_EQ(0x2u, thread->GetHistory()[0].buttons);
    EXPECT_EQ(0x1u, thread->GetHistory()[1].buttons);
    EXPECT_EQ(0x10u, thread->GetHistory()[2].buttons);
    EXPECT_EQ(60u, thread->GetHistory().size());
}

// The configured volume of -2500 should reach DirectSound's global volume during start-up.
TEST_F(GameLoopTest, StartUp_SetsTheSoundVolumeAndTheFixedDeviceState) {
    game::CConfig::GetInstance().SoundVolume = -2500;
    Start();
    thread->Stop();
    EXPECT_EQ(-2500, dxlib::DirectSound::GetInstance()->GetGlobalVolume());

    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    ASSERT_TRUE(device);
    const std::vector<dxlib::DeviceStateEntry>& states = dxlib::GameDeviceStates();
    // Each of the 55 fixed entries is read back from the null device. Transforms are compared byte
    // for byte and the other kinds by their DWORD value.
    EXPECT_EQ(55u, states.size());
    for (const dxlib::DeviceStateEntry& e : states) {
        SCOPED_TRACE(testing::Message() << "kind " << e.kind << ", index " << e.index << ", type " << e.type);
        if (e.kind == dxlib::DeviceStateEntry::Transform) {
            D3DMATRIX matrix{};
            ASSERT_EQ(D3D_OK, device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(e.type), &matrix));
            EXPECT_EQ(0, std::memcmp(&e.matrix, &matrix, sizeof matrix));
            continue;
        }
        // value starts at 0xdead, so a getter that writes nothing cannot pass by matching an
        // expected zero.
        DWORD value = 0xdead;
        HRESULT result = D3DERR_INVALIDCALL;
        if (e.kind == dxlib::DeviceStateEntry::Render)
            result = device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(e.type), &value);
        else if (e.kind == dxlib::DeviceStateEntry::Stage)
            result =
                device->GetTextureStageState(e.index, static_cast<D3DTEXTURESTAGESTATETYPE>(e.type), &value);
        else
            result = device->GetSamplerState(e.index, static_cast<D3DSAMPLERSTATETYPE>(e.type), &value);
        ASSERT_EQ(D3D_OK, result);
        EXPECT_EQ(e.value, value);
    }
}

// What the capture showed, gathered on the game thread.
struct Capture {
    // Only done is atomic. The game thread sets it last, and the test reads the other fields only
    // after seeing it and stopping the thread.
    std::atomic<bool> done{false};
    bool made = false;
    UINT width = 0, height = 0;
    bool drewIntoTexture = false, targetRestored = false, viewportRestored = false, cleared = false;
    bool keptUntilLost = false, releasedOnLoss = false;
};

// Its first update captures the screen; its drawing records where it draws.
class CapturingScene : public gmlib::IScene {
public:
    CapturingScene(Counts& counts, Capture& capture) : counts(counts), capture(capture) {}
    int Init(game::GameThread*) override {
        ++counts.inits;
        return 0;
    }
    // The render target is kept for its identity only; the reference that GetRenderTarget adds is
    // released at once.
    void Draw(game::GameThread*) override {
        IDirect3DSurface9* target = nullptr;
        Device()->GetRenderTarget(0, &target);
        drawnInto = target;
        if (target != nullptr) target->Release();
    }
    void Update(game::GameThread* thread) override {
        ++counts.updates;
        // Only the first update captures; later updates just count.
        if (capture.done) return;
        const dxlib::D3DComPtr<IDirect3DDevice9> device = Device();
        IDirect3DSurface9* before = nullptr;
        device->GetRenderTarget(0, &before);
        D3DVIEWPORT9 viewportBefore{};
        device->GetViewport(&viewportBefore);
        // The null device records every Clear, so counting beforehand lets the check below require
        // exactly one new clear.
        const std::size_t clears = d3d9null::Of(device.get())->clears.size();

        gmlib::smart_ptr<dxlib::Texture> texture = thread->CaptureScreen();
        capture.made = !texture.IsEmpty() && texture->surface != nullptr;
        if (capture.made) {
            capture.width = texture->levelDesc.Width;
            capture.height = texture->levelDesc.Height;
            // drawnInto holds the target of the most recent Draw, which should be the texture's
            // own surface if CaptureScreen drew the scene into it.
            capture.drewIntoTexture = drawnInto == texture->surface;
            const auto& recorded = d3d9null::Of(device.get())->clears;
            // The single new clear must hit the texture's surface with opaque black 0xff000000,
            // depth 1.0, and both the target and z-buffer flags.
            capture.cleared = recorded.size() == clears + 1 &&
                              recorded.back().renderTarget == texture->surface &&
                              recorded.back().color == 0xff000000 && recorded.back().z == 1.0f &&
                              recorded.back().flags == (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        }
        IDirect3DSurface9* after = nullptr;
        device->GetRenderTarget(0, &after);
        // before must be non-null, so that two null targets do not count as a restored target.
        capture.targetRestored = before != nullptr && after == before;
        D3DVIEWPORT9 viewportAfter{};
        device->GetViewport(&viewportAfter);
        capture.viewportRestored = std::memcmp(&viewportBefore, &viewportAfter, sizeof viewportAfter) == 0;
        if (before != nullptr) before->Release();
        if (after != nullptr) after->Release();

        // The thread holds the captured texture until a device loss, and OnLostDevice has to drop
        // it.
        capture.keptUntilLost = thread->GetCapturedScreen().get() == texture.get();
        thread->OnLostDevice();
        capture.releasedOnLoss = thread->GetCapturedScreen().IsEmpty();
        // The local reference is released too, so nothing keeps the texture alive after the
        // simulated loss.
        texture.Release();
        capture.done = true;
    }

private:
    static dxlib::D3DComPtr<IDirect3DDevice9> Device() { return dxlib::Direct3D::GetInstance()->GetDevice(); }
    Counts& counts;
    Capture& capture;
    IDirect3DSurface9* drawnInto = nullptr;  // identity only
};

class CapturingFactory : public gmlib::ISceneFactory {
public:
    CapturingFactory(Counts& counts, Capture& capture) : counts(counts), capture(capture) {}
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int) override {
        scene = gmlib::smart_ptr<gmlib::IScene>(new CapturingScene(counts, capture));
        return scene;
    }

private:
    Counts& counts;
    Capture& capture;
};

TEST_F(GameLoopTest, CaptureScreen_DrawsTheSceneIntoANewTextureAndRestoresTheTarget) {
    Capture capture;
    Start(new CapturingFactory(counts, capture));
    // One input drives the update that captures; the loop below then waits for the flag that
    // update sets at its very end.
    Feed(1);
    while (!capture.done) std::this_thread::yield();
    thread->Stop();
    ASSERT_TRUE(capture.made);
    EXPECT_EQ(640u, capture.width);
    EXPECT_EQ(480u, capture.height);
    EXPECT_TRUE(capture.drewIntoTexture);
    EXPECT_TRUE(capture.cleared);
    EXPECT_TRUE(capture.targetRestored);
    EXPECT_TRUE(capture.viewportRestored);
    EXPECT_TRUE(capture.keptUntilLost);
    EXPECT_TRUE(capture.releasedOnLoss);
}

}  // namespace
