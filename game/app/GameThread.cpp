#include "game/app/GameThread.h"

#include <cstdio>

#include "framework/StringUtil.h"
#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameEffectLoader.h"
#include "game/app/GameTextureLoader.h"
#include "game/app/SceneId.h"
#include "game/app/SceneManager.h"
#include "game/app/SettingsDialogView.h"
#include "graphics/DirectSound.h"
#include "graphics/StandardEffect.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Com.h"
#include "platform/win32/Directory.h"
#include "platform/win32/MessageQueue.h"
#include "platform/winui/Desktop.h"
#include "platform/winui/Keyboard.h"
#include "platform/winui/MessageBox.h"

namespace game {

namespace {

constexpr const wchar_t* kSceneInitFailed = L"シーン初期化時にエラーが発生しました。";

int ShowError(HWND owner, const wchar_t* text, UINT type) {
    std::string narrow;
    if (gmlib::ToNarrow(text, narrow) != 0) narrow.clear();
    return MessageBoxA(owner, narrow.c_str(), "Error", type);
}

}  // namespace

GameThread::GameThread(HWND mainWindow, HWND screenWindow,
                       gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory)
    : mainWindow(mainWindow), screenWindow(screenWindow), sceneFactory(sceneFactory) {
    InitializeCriticalSection(&lock);
    history.assign(kHistoryLength, InputEntry{});
}

GameThread::~GameThread() {
    Stop();
    DeleteCriticalSection(&lock);
}

bool GameThread::Fail(const wchar_t* text) {
    exitStatus = 1;
    ShowError(mainWindow, text, MB_ICONERROR);
    return false;
}

void GameThread::MainLoop() {
    if (StartUp()) {
        while (IsActive() && FramePass() == Step::Go) {
        }
    }
    CleanUp();
    PostMessageW(mainWindow, kEndedMessage, static_cast<WPARAM>(exitStatus), 0);
}

bool GameThread::StartUp() {
    CoInitialize(nullptr);  // DirectSound is made through COM
    CConfig& config = CConfig::GetInstance();
    FileLoader::GetInstance().Mount(config.programFolder, false);

    dxlib::DirectSound* sound = dxlib::DirectSound::GetInstance();
    if (sound->Initialize(mainWindow) != 0) return Fail(L"DirectSoundの初期化に失敗しました。");
    sound->SetGlobalVolume(config.SoundVolume);
    LoadCursorSounds();

    for (const std::string& file : commandLineFiles) config.replayFiles.push_back(file);
    CreateReplayFolders();

    // The settings dialog, unless replays are to be played or there is no display; its "GAME END"
    // ends the thread without a message.
    if (config.replayFiles.empty() && platform::imgui::CanShowWindows() && ShowStartupSettingsDialog() != 0)
        return false;

    firstStart = config.PlayCount == 1;
    RECT outer{};
    RECT client{};
    GetWindowRect(mainWindow, &outer);
    GetClientRect(mainWindow, &client);
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    SetWindowPos(mainWindow, nullptr, (GetSystemMetrics(SM_CXSCREEN) - config.Width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - config.Height) / 2, config.Width + frameWidth,
                 config.Height + frameHeight, 0);

    // D3DX's registry query is not redirected: there is no registry, and reproducible arithmetic
    // comes from the build's floating-point flags instead.

    if (!CreateDevice()) return false;
    if (!CheckPatches()) return Fail(L"パッチファイルが不足しています。");

    RecreateDeviceResources();
    LoadNetworkShutdownTexture();

    history.assign(kHistoryLength, InputEntry{});
    if (config.FullScreen) SendMessageW(mainWindow, WM_SYSKEYDOWN, VK_RETURN, 0);
    sound->SetGlobalVolume(config.SoundVolume);
    ShowWindow(mainWindow, SW_SHOW);
    SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(mainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(mainWindow);
    SetFocus(mainWindow);

    FileLoader::GetInstance().Mount(config.programFolder, config.FileCache);
    InstallBattleServices(config);
    Lock();
    inputQueue.clear();
    Unlock();

    sceneManager = gmlib::smart_ptr<gmlib::ISceneManager>(new CSceneManager);
    sceneManager->SetFactory(sceneFactory.get());
    if (config.replayFiles.empty()) {
        sceneManager->PushScene(kTitleScene);
    } else {
        battleInfo = BattleInfo();
        battleInfo.mode = 4;
        battleInfo.cpuLevel = config.CpuLevel;
        battleInfo.recordReplay = false;
        battleInfo.localSide = 0;
        replayFolders.clear();
        sceneManager->PushScene(kTitleScene);
        sceneManager->PushScene(kVideoSelectScene);
    }
    return ApplySceneChanges() == Step::Go;
}

void GameThread::CreateReplayFolders() {
    // The battle writes its replays into these and makes no folder itself; one that cannot be made
    // only means that no replay of that mode is kept.
    for (const char* folder :
         {"replay", "replay/ARCADE", "replay/PRACTICE", "replay/NETWORK", "replay/WATCH"})
        CreateDirectoryA(folder, nullptr);
}

bool GameThread::CreateDevice() {
    const CConfig& config = CConfig::GetInstance();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) return Fail(L"Direct3Dの初期化に失敗しました。");
    device =
        dxlib::Direct3D::CreateDevice(d3d, screenWindow, static_cast<unsigned>(config.BackBufferWidth),
                                      static_cast<unsigned>(config.BackBufferHeight),
                                      config.AntiAliasing ? D3DMULTISAMPLE_2_SAMPLES : D3DMULTISAMPLE_NONE);
    if (device != nullptr) (void)dxlib::Direct3D::GetInstance()->SetDevice(device);
    D3DCAPS9 caps{};
    if (d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps) != D3D_OK ||
        caps.PixelShaderVersion < D3DPS_VERSION(2, 0)) {
        exitStatus = 1;
        ShowError(screenWindow, L"動作必須条件である「PixelShader2.0以上」を満たしていません。", MB_OK);
        return false;
    }
    if (!dxlib::Direct3D::GetInstance()->GetDevice()) return Fail(L"Direct3Dの初期化に失敗しました。");
    // The device's shared resources. A missing standard effect shows in the drawing, not here (the
    // patch check reports missing archives).
    GameEffectLoader effects;
    (void)dxlib::StandardEffect::GetInstance()->Load(effects, nullptr);
    return true;
}

void GameThread::LoadCursorSounds() {
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"common/");
    const wchar_t* const names[kCursorSoundCount] = {L"cursor03.wav", L"cursor02.wav", L"cursor01.wav"};
    for (std::size_t i = 0; i < kCursorSoundCount; ++i)
        cursorSounds[i] = gmlib::smart_ptr<dxlib::ISoundBuffer>(
            dxlib::DirectSound::GetInstance()->LoadSound(&files, names[i]));
    files.Pop();
}

void GameThread::LoadNetworkShutdownTexture() {
    FileLoader::GetInstance().Push(L"common/");
    networkShutdown = gmlib::smart_ptr<dxlib::Texture>(GameTextureLoader().Load(L"network_shutdown.png"));
    FileLoader::GetInstance().Pop();
}

bool GameThread::CheckPatches() {
    // The message box says only that patch files are missing; standard error says which archive
    // and what is wrong with it, so that a damaged "data.arc" is told from a missing patch.
    const std::vector<std::wstring>& problems = FileLoader::GetInstance().GetArchiveProblems();
    for (const std::wstring& problem : problems)
        std::fprintf(stderr, "tornelix: %s\n", platform::WideToUtf8(problem).c_str());
    // Without the main archive nothing could be shown either: reported like a missing patch.
    if (!FileLoader::GetInstance().HasDataArchive()) return false;
    for (int n = 0; n < 8; ++n) {
        const std::string name = FormatString("patch%02d", n);
        std::string text;
        const std::wstring file = ToWideString((name + ".txt").c_str());
        const bool found = FileLoader::GetInstance().ReadText(text, file) == 0;
        if (!found || text != name) {
            if (problems.empty() && found)
                std::fprintf(stderr, "tornelix: \"%s.txt\" does not read \"%s\"\n", name.c_str(),
                             name.c_str());
            if (problems.empty() && !found)
                std::fprintf(stderr, "tornelix: \"%s.txt\" is in no archive\n", name.c_str());
            return false;
        }
    }
    return true;
}

GameThread::Step GameThread::ApplySceneChanges() {
    while (sceneManager->ApplyChange()) {
        gmlib::smart_ptr<gmlib::IScene> scene = sceneManager->GetCurrentScene();
        // An id without a scene (or an empty stack) ends the program.
        if (scene.IsEmpty()) return Step::End;
        if (scene->Init(this) != 0) {
            Fail(kSceneInitFailed);
            return Step::End;
        }
    }
    return Step::Go;
}

void GameThread::CleanUp() {
    ReleaseBattle();
    dxlib::StandardEffect::GetInstance()->ReleaseEffect();
    for (gmlib::smart_ptr<dxlib::ISoundBuffer>& cursor : cursorSounds) cursor.Release();
    networkShutdown.Release();
    capturedScreen.Release();
    network.SetSocket(gmlib::smart_ptr<gmlib::ISocket>());
    sceneManager.Release();
    if (device != nullptr) {
        device->Release();
        device = nullptr;
    }
    if (d3d != nullptr) {
        d3d->Release();
        d3d = nullptr;
    }
    CoUninitialize();
}

}  // namespace game
