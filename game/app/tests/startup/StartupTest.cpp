// The whole program headless: the real start-up on the archives that the content test builds, a
// scene of the test's own for some frames, the main window's messages, and a clean end.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "game/app/Application.h"
#include "game/app/GameThread.h"
#include "game/app/InputThread.h"
#include "game/app/WindowSystem.h"
#include "game/scenes/SceneFactory.h"
#include "graphics/Direct3D.h"
#include "graphics/DirectSound.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/dsound/DirectSound8.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Com.h"
#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/ChildProcess.h"
#include "platform/win32/tests/TempDir.h"
#include "platform/winui/Desktop.h"
#include "platform/winui/Keyboard.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/SdlWindows.h"

namespace {

// Whether `thread`'s body returns on its own within a few seconds: it posts its last message just
// before it returns, so the main loop may see that message while the body is still on its way out.
bool EndsOnItsOwn(const gmlib::IThread& thread) {
    const auto deadline = std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(10));
    while (thread.IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

namespace fs = std::filesystem;

fs::path FreshGameFolder(const std::string& name, bool withArchives) {
    const fs::path folder = platform::test::ProcessTempFolder() / "game_startup" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (withArchives) {
        for (const auto& entry : fs::directory_iterator(CONTENT_GAME_DIR))
            if (entry.path().extension() == ".arc")
                fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    return folder;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using platform::test::ExitedWith;

// Runs the built program headless in `folder`; how it ended (ChildProcess::Describe), standard error
// in `errors`.
std::string RunProgram(const fs::path& folder, std::string& errors) {
    platform::test::ChildProcess program({TORNELIX_EXE, "--run-dir", folder.string()},
                                         platform::test::ChildSetup()
                                             .Folder(folder.string())
                                             .Environment({"SDL_VIDEODRIVER=offscreen", "TORNELIX_D3D9=null",
                                                           "TORNELIX_DSOUND=null", "TORNELIX_JOYSTICK=null"})
                                             .File(2, (folder / "errors.txt").string()));
    program.Wait();
    errors = ReadAll(folder / "errors.txt");
    return program.Describe();
}

constexpr const char* kNoDisplayLine =
    "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=null)\n";

// No display and none of the variables that choose the window system and Direct3D back end; no
// sound or joystick either.
void UnsetDisplayVariables() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TORNELIX_D3D9"})
        unsetenv(name);
    setenv("TORNELIX_DSOUND", "null", 1);
    setenv("TORNELIX_JOYSTICK", "null", 1);
}

// Sends `program`, started in `folder`, `signal` once `ready` exists in the folder (the window system
// is up once the program has written "config.ini"), and says how it ended (ChildProcess::Describe),
// or that it still ran at the deadline below (it ends with `program`).
std::string SignalWhenReady(platform::test::ChildProcess& program, const fs::path& folder, int signal,
                            const fs::path& ready = "config.ini") {
    // Half the test's own deadline, so that a hung program is killed and named rather than left running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TEST_DEADLINE_SECONDS / 2);
    bool signalled = false;
    while (program.Wait(std::chrono::milliseconds(10)) == -1 && program.Running()) {
        if (!signalled && fs::exists(folder / ready)) signalled = program.Signal(signal);
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    return program.Describe();
}

// Starts the built program in `folder` as UnsetDisplayVariables leaves the environment, with
// `replay` on its command line when given, and signals it as SignalWhenReady does; how it ended,
// standard error in `errors`.
std::string RunAndSignal(const fs::path& folder, int signal, std::string& errors,
                         const std::string& replay = "", const fs::path& ready = "config.ini") {
    UnsetDisplayVariables();
    std::vector<std::string> command = {TORNELIX_EXE, "--run-dir", folder.string()};
    if (!replay.empty()) command.push_back(replay);
    std::string ended;
    {
        platform::test::ChildProcess program(
            command, platform::test::ChildSetup().File(2, (folder / "errors.txt").string()));
        ended = SignalWhenReady(program, folder, signal, ready);
    }
    errors = ReadAll(folder / "errors.txt");
    return ended;
}

// Ctrl+C and SIGTERM end the game as closing its window does; without a display it says once what it
// runs on.
TEST(Startup, RealProgram_WithoutADisplay_EndsOnSigintAndSigterm) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const fs::path folder = FreshGameFolder("signal_" + std::to_string(signal), true);
        std::string errors;
        EXPECT_EQ(ExitedWith(0), RunAndSignal(folder, signal, errors)) << signal << ": " << errors;
        EXPECT_EQ(kNoDisplayLine, errors) << signal;
        EXPECT_NE(std::string::npos, ReadAll(folder / "config.ini").find("InputDelay=3")) << signal;
    }
}

// Writes to a reader that has gone, as to the socket of an X server that died, fail without ending the
// game: here the line it says at start-up goes to a pipe nobody reads, and it still ends cleanly.
TEST(Startup, RealProgram_WithoutADisplay_OutlivesAStandardErrorNobodyReads) {
    const fs::path folder = FreshGameFolder("unread_errors", true);
    UnsetDisplayVariables();
    std::signal(SIGPIPE, SIG_DFL);  // as the program would inherit it from a shell
    int unread[2];
    ASSERT_EQ(0, pipe2(unread, O_CLOEXEC));
    close(unread[0]);
    platform::test::ChildProcess program({TORNELIX_EXE, "--run-dir", folder.string()},
                                         platform::test::ChildSetup().Descriptor(2, unread[1]));
    close(unread[1]);
    EXPECT_EQ(ExitedWith(0), SignalWhenReady(program, folder, SIGTERM));
}

// A named replay that cannot be read leaves the replay browser on its list: the start-up runs whole,
// makes the four replay folders, and the program ends cleanly when told to.
TEST(Startup, RealProgram_WithEveryArchive_AnUnreadableNamedReplayLeavesTheBrowserOpen) {
    const fs::path folder = FreshGameFolder("full", true);
    std::string errors;
    EXPECT_EQ(ExitedWith(0), RunAndSignal(folder, SIGTERM, errors, "none.rep", fs::path("replay") / "WATCH"))
        << errors;
    EXPECT_EQ(kNoDisplayLine, errors);
    for (const char* mode : {"ARCADE", "PRACTICE", "NETWORK", "WATCH"})
        EXPECT_TRUE(fs::is_directory(folder / "replay" / mode)) << mode;
    EXPECT_NE(std::string::npos, ReadAll(folder / "config.ini").find("InputDelay=3"));
    EXPECT_NE(std::string::npos, ReadAll(folder / "network.ini").find("name=NO NAME"));
}

// The box keeps its text; standard error first names each archive and what is wrong with it, so that
// a "data.arc" cut short is told from a missing patch.
TEST(Startup, RealProgram_MissingOrDamagedArchives_NameTheArchiveAndStopWithThePatchMessage) {
    struct Case {
        const char* label;
        std::vector<std::string> missing;
        const char* cutShort;
        std::vector<std::string> lines;  // each found in standard error, in this order
    } cases[] = {
        {"patch missing", {"patch05.arc"}, nullptr, {"patch05.arc\" is missing\n"}},
        {"data missing", {"data.arc"}, nullptr, {"data.arc\" is missing\n"}},
        {"data cut short", {}, "data.arc", {"data.arc\" is damaged: "}},
        {"all missing",
         {"data.arc", "patch00.arc", "patch01.arc", "patch02.arc", "patch03.arc", "patch04.arc",
          "patch05.arc", "patch06.arc", "patch07.arc"},
         nullptr,
         {"data.arc\" is missing\n", "patch00.arc\" is missing\n", "patch07.arc\" is missing\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder =
            FreshGameFolder(std::string("archives_") + (c.cutShort ? "cut" : c.missing[0]), true);
        for (const std::string& name : c.missing) fs::remove(folder / name);
        if (c.cutShort != nullptr)
            fs::resize_file(folder / c.cutShort, fs::file_size(folder / c.cutShort) / 2);
        std::string errors;
        EXPECT_EQ(ExitedWith(1), RunProgram(folder, errors));
        // One line per archive, then the box's text.
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = errors.find(line, at);
            ASSERT_NE(std::string::npos, at) << line << " in:\n" << errors;
        }
        std::istringstream lines(errors);
        std::vector<std::string> split;
        for (std::string line; std::getline(lines, line);) split.push_back(line);
        ASSERT_EQ(std::max<std::size_t>(c.missing.size(), 1) + 1, split.size()) << errors;
        for (std::size_t i = 0; i + 1 < split.size(); ++i)
            EXPECT_TRUE(split[i].starts_with("tornelix: archive \"" +
                                             platform::WideToUtf8(platform::FromHostPath(folder.string()))))
                << split[i];
        EXPECT_EQ("Error: パッチファイルが不足しています。", split.back());
    }
}

// The game's own scenes: the title comes up, and its last item ends the program. Like the other
// in-process test it wants a process of its own, as CTest runs each test: a second application in
// the same process does not get its frames.
TEST(Startup, InProcess_TheTitlesEndItemEndsTheProgram) {
    const fs::path folder = FreshGameFolder("title_end", true);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("TORNELIX_D3D9", "null", 1);
    setenv("TORNELIX_JOYSTICK", "null", 1);
    setenv("TORNELIX_DSOUND", "null", 1);
    ASSERT_TRUE(SetCurrentDirectoryW(platform::FromHostPath(folder.string()).c_str()));
    ASSERT_TRUE(platform::winui::Install(false));
    {
        game::CApplication application({}, gmlib::smart_ptr<gmlib::ISceneFactory>(new game::CSceneFactory));
        ASSERT_EQ(0, application.Initialize(nullptr, nullptr, nullptr, 0));
        game::GameThread* thread = application.GetGameThread();
        // Pushed once the loop runs (the start-up empties the queue): five frames for the menu to
        // settle, up (wrapping to the last item), then right-weapon. The input thread's own empty
        // words only add frames between them.
        std::thread player([thread] {
            while (thread->GetFrameStamp() == 0) std::this_thread::yield();
            for (std::uint32_t word : {0u, 0u, 0u, 0u, 0u, 0u, 0x4u, 0u, 0x10u})
                thread->PushInput(word, 0, 0);
        });
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        player.join();
        EXPECT_EQ(0, static_cast<int>(msg.wParam));
        EXPECT_EQ(4, thread->GetTitleCursor());
        EXPECT_TRUE(EndsOnItsOwn(*thread));
    }
    platform::winui::Uninstall();
}

// The test's scene: counts its frames and its draws on the game thread.
struct Counts {
    std::atomic<int> inits{0}, updates{0}, draws{0}, destroyed{0};
    // At the scene's start: the cursor sounds, the network picture and the standard effect.
    std::atomic<bool> sharedResources{false};
    std::atomic<std::size_t> liveSounds{0};
};
Counts counts;

class CountingScene : public gmlib::IScene {
public:
    ~CountingScene() override { ++counts.destroyed; }
    int Init(game::GameThread* thread) override {
        ++counts.inits;
        counts.sharedResources = thread->GetCursorSound(game::GameThread::kCursorMove) != nullptr &&
                                 thread->GetCursorSound(game::GameThread::kCursorDecide) != nullptr &&
                                 thread->GetCursorSound(game::GameThread::kCursorCancel) != nullptr &&
                                 thread->GetNetworkShutdownTexture() != nullptr &&
                                 dxlib::StandardEffect::GetInstance()->effect.effect != nullptr;
        counts.liveSounds = dxlib::DirectSound::GetInstance()->LiveBufferCount();
        return thread->GetSceneManager()->GetTopSceneId() == 0 ? 0 : 1;
    }
    void Update(game::GameThread*) override { ++counts.updates; }
    void Draw(game::GameThread*) override { ++counts.draws; }
};

class CountingFactory : public gmlib::ISceneFactory {
public:
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override {
        scene =
            id == 0 ? gmlib::smart_ptr<gmlib::IScene>(new CountingScene) : gmlib::smart_ptr<gmlib::IScene>();
        return scene;
    }
};

// The game's own scenes; the title counts the frames it draws and reads the null back end's records
// after each drawing.
struct TitleRecords {
    std::atomic<int> drawn{0};
    std::atomic<bool> onNull{true};
    std::atomic<std::size_t> mostEarly{0};  // the most records in one of the first 100 drawn frames
    std::atomic<std::size_t> mostLate{0};   // ... in any later one
};
TitleRecords title;

class RecordedTitle : public gmlib::IScene {
public:
    explicit RecordedTitle(gmlib::smart_ptr<gmlib::IScene> scene) : scene(scene) {}
    int Init(game::GameThread* thread) override { return scene->Init(thread); }
    void Update(game::GameThread* thread) override { scene->Update(thread); }
    void Draw(game::GameThread* thread) override {
        scene->Draw(thread);
        const d3d9null::NullDriver* driver = d3d9null::Of(dxlib::Direct3D::GetInstance()->GetDevice().get());
        if (driver == nullptr) {
            title.onNull = false;
            return;
        }
        const std::size_t records = driver->draws.size() + driver->clears.size();
        std::atomic<std::size_t>& most = ++title.drawn <= 100 ? title.mostEarly : title.mostLate;
        if (records > most) most = records;
    }

private:
    gmlib::smart_ptr<gmlib::IScene> scene;
};

class RecordedTitleFactory : public gmlib::ISceneFactory {
public:
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override {
        game::CSceneFactory().Create(scene, id);
        if (id == 0 && !scene.IsEmpty()) scene = gmlib::smart_ptr<gmlib::IScene>(new RecordedTitle(scene));
        return scene;
    }
};

// No display and no variables set: the game runs on the null back end, whose records stay those of
// one frame over 10,000 drawn frames, and the event SDL makes of SIGINT ends it as closing the window
// does.
TEST(Startup, InProcess_WithoutADisplay_RunsOnNullWithoutGrowingAndEndsOnSigint) {
    constexpr int kFrames = 10000;
    const fs::path folder = FreshGameFolder("no_display", true);
    UnsetDisplayVariables();
    ASSERT_TRUE(SetCurrentDirectoryW(platform::FromHostPath(folder.string()).c_str()));
    ::testing::internal::CaptureStderr();
    const bool installed = game::InstallWindowSystem();
    EXPECT_EQ(kNoDisplayLine, ::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(installed);
    {
        game::CApplication application({}, gmlib::smart_ptr<gmlib::ISceneFactory>(new RecordedTitleFactory));
        ASSERT_EQ(0, application.Initialize(nullptr, nullptr, nullptr, 0));
        game::GameThread* thread = application.GetGameThread();
        // An input whenever the queue is empty: a frame runs without drawing only when it meets one
        // of the input thread's own, so the frames drawn keep coming however slow the machine.
        std::thread player([thread] {
            while (thread->GetFrameStamp() == 0) std::this_thread::yield();
            while (title.drawn < kFrames && title.onNull) {
                if (thread->InputQueueSize() == 0) thread->PushInput(0, 0, 0);
                std::this_thread::yield();
            }
            kill(getpid(), SIGINT);
        });
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        player.join();

        EXPECT_EQ(0, static_cast<int>(msg.wParam));
        EXPECT_TRUE(EndsOnItsOwn(*thread));
        EXPECT_TRUE(title.onNull);
        EXPECT_GT(title.mostEarly, 0u);
        EXPECT_LE(title.mostLate, title.mostEarly);
        EXPECT_NE(std::string::npos, ReadAll(folder / "config.ini").find("InputDelay=3"));
        struct sigaction now {};
        ASSERT_EQ(0, sigaction(SIGINT, nullptr, &now));
        EXPECT_EQ(SIG_DFL, now.sa_handler) << "a second Ctrl+C ends the program at once";
    }
    platform::winui::Uninstall();
}

RECT ChildRect(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    POINT origin{rect.left, rect.top};
    ScreenToClient(GetParent(child), &origin);
    return {origin.x, origin.y, origin.x + rect.right - rect.left, origin.y + rect.bottom - rect.top};
}

TEST(Startup, InProcess_RunsTheTestSceneAndEndsOnClose) {
    constexpr int kFrames = 30;
    const fs::path folder = FreshGameFolder("in_process", true);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("TORNELIX_D3D9", "null", 1);
    setenv("TORNELIX_JOYSTICK", "null", 1);
    setenv("TORNELIX_DSOUND", "null", 1);
    // Before the settings object exists: its program folder is the current directory.
    ASSERT_TRUE(SetCurrentDirectoryW(platform::FromHostPath(folder.string()).c_str()));
    ASSERT_TRUE(platform::winui::Install(false));
    int exitCode = -1;
    {
        game::CApplication application({}, gmlib::smart_ptr<gmlib::ISceneFactory>(new CountingFactory));
        ASSERT_EQ(0, application.Initialize(nullptr, nullptr, nullptr, 0));
        const HWND main = application.GetMainWindow();
        const HWND screen = application.GetScreenWindow();

        // Closing comes from another thread once the scene has run its frames.
        std::thread closer([&] {
            while (counts.updates < kFrames) std::this_thread::yield();
            PostMessageW(main, WM_CLOSE, 0, 0);
        });
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        exitCode = static_cast<int>(msg.wParam);
        closer.join();

        EXPECT_EQ(0, exitCode);
        EXPECT_EQ(1, counts.inits);
        EXPECT_TRUE(counts.sharedResources);
        // Released with the game thread.
        EXPECT_EQ(nullptr, dxlib::StandardEffect::GetInstance()->effect.effect);
        EXPECT_EQ(counts.liveSounds - 3, dxlib::DirectSound::GetInstance()->LiveBufferCount());
        EXPECT_GE(counts.updates, kFrames);
        // Real-time pacing: inputs that pile up while the machine is busy are run without drawing.
        EXPECT_GE(counts.draws, 1);
        EXPECT_LE(counts.draws, counts.updates);
        EXPECT_EQ(1, counts.destroyed);  // the scene went with the game thread's manager
        EXPECT_TRUE(EndsOnItsOwn(*application.GetGameThread()));
        // The window is hidden, not destroyed.
        EXPECT_TRUE(IsWindow(main));
        EXPECT_FALSE(IsWindowVisible(main));

        RECT client{};
        GetClientRect(main, &client);
        EXPECT_EQ(640, client.right);
        EXPECT_EQ(480, client.bottom);
        RECT rect = ChildRect(screen);
        EXPECT_EQ((std::vector<LONG>{0, 0, 640, 480}),
                  (std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}));

        // The 4:3 letterbox follows the client size.
        RECT outer{};
        GetWindowRect(main, &outer);
        const int frameWidth = (outer.right - outer.left) - 640,
                  frameHeight = (outer.bottom - outer.top) - 480;
        SetWindowPos(main, nullptr, 0, 0, 800 + frameWidth, 480 + frameHeight, SWP_NOMOVE | SWP_NOZORDER);
        rect = ChildRect(screen);
        EXPECT_EQ((std::vector<LONG>{80, 0, 720, 480}),
                  (std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}));
        SetWindowPos(main, nullptr, 0, 0, 640 + frameWidth, 600 + frameHeight, SWP_NOMOVE | SWP_NOZORDER);
        rect = ChildRect(screen);
        EXPECT_EQ((std::vector<LONG>{0, 60, 640, 540}),
                  (std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}));

        // Alt+Enter covers the desktop; a repeat does nothing; the next press restores the rectangle.
        GetWindowRect(main, &outer);
        SendMessageW(main, WM_SYSKEYDOWN, VK_RETURN, 0);
        RECT full{};
        GetWindowRect(main, &full);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), full.right - full.left);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), full.bottom - full.top);
        EXPECT_EQ(0, GetWindowLongPtrW(main, GWL_STYLE) & static_cast<LONG_PTR>(WS_SYSMENU));
        SendMessageW(main, WM_SYSKEYDOWN, VK_RETURN, 1 << 30);
        GetWindowRect(main, &full);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), full.right - full.left);
        SendMessageW(main, WM_SYSKEYDOWN, VK_RETURN, 0);
        RECT back{};
        GetWindowRect(main, &back);
        EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
                  (std::vector<LONG>{back.left, back.top, back.right, back.bottom}));
        EXPECT_NE(0, GetWindowLongPtrW(main, GWL_STYLE) & static_cast<LONG_PTR>(WS_SYSMENU));

        // The screen saver's messages are swallowed.
        EXPECT_EQ(1, application.WindowProc(main, WM_SYSCOMMAND, SC_SCREENSAVE, 0));
        EXPECT_EQ(1, application.WindowProc(main, WM_SYSCOMMAND, SC_MONITORPOWER | 2, 0));
        EXPECT_EQ(0, application.WindowProc(main, WM_SYSCOMMAND, SC_CLOSE, 0));
    }
    platform::winui::Uninstall();
}

// The start-up's device failures: the game's scenes in a folder without archives, every message
// box caught by the hook. Returns the program's exit status; `boxes` gets "caption: text" of each
// box. Like the other in-process tests each wants a process of its own (the device back ends are
// chosen once per process).
int RunUntilItEnds(const std::string& name, std::vector<std::wstring>& boxes) {
    const fs::path folder = FreshGameFolder(name, false);
    setenv("TORNELIX_JOYSTICK", "null", 1);
    EXPECT_TRUE(SetCurrentDirectoryW(platform::FromHostPath(folder.string()).c_str()));
    EXPECT_TRUE(platform::winui::Install(false));
    int status = -1;
    {
        std::mutex mutex;
        platform::winui::ScopedMessageBoxHook hook(
            [&](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                std::lock_guard guard(mutex);
                boxes.push_back(caption + L": " + text);
                return IDOK;
            });
        game::CApplication application({}, gmlib::smart_ptr<gmlib::ISceneFactory>(new game::CSceneFactory));
        EXPECT_EQ(0, application.Initialize(nullptr, nullptr, nullptr, 0));
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        status = static_cast<int>(msg.wParam);
        EXPECT_TRUE(EndsOnItsOwn(*application.GetGameThread()));
    }
    EXPECT_FALSE(dxlib::Direct3D::GetInstance()->GetDevice());
    platform::winui::Uninstall();
    return status;
}

HRESULT NoDirectSound(REFIID, LPVOID*) {
    return REGDB_E_CLASSNOTREG;
}

HRESULT TheDirectSound(REFIID riid, LPVOID* object) {
    if (riid != IID_IDirectSound8) return E_NOINTERFACE;
    *object = new IDirectSound8();
    return S_OK;
}

TEST(Startup, InProcess_WithoutDirectSound_ShowsItsBoxAndEnds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("TORNELIX_D3D9", "null", 1);
    platform::RegisterComClass(CLSID_DirectSound8, NoDirectSound);
    std::vector<std::wstring> boxes;
    EXPECT_EQ(1, RunUntilItEnds("no_sound", boxes));
    platform::RegisterComClass(CLSID_DirectSound8, TheDirectSound);
    EXPECT_EQ(std::vector<std::wstring>{L"Error: DirectSoundの初期化に失敗しました。"}, boxes);
    EXPECT_EQ(nullptr, dxlib::DirectSound::GetInstance()->GetDevice());
}

// The dummy video driver has no OpenGL, so the gl back end can make no device.
TEST(Startup, InProcess_WithoutADirect3DDevice_ShowsItsBoxAndEnds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("TORNELIX_D3D9");
    setenv("TORNELIX_DSOUND", "null", 1);
    std::vector<std::wstring> boxes;
    EXPECT_EQ(1, RunUntilItEnds("no_direct3d", boxes));
    EXPECT_EQ(std::vector<std::wstring>{L"Error: Direct3Dの初期化に失敗しました。"}, boxes);
}

}  // namespace
