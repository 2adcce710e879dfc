// The game thread: all simulation, scene logic and drawing. Its body prepares the program (archives,
// device, patch check, scenes) and runs the frame loop, paced by the inputs that the input thread or
// the server's frames deliver. When the body ends it posts WM_APP + 1 to the main window, with 1 in
// wParam after a failure that showed its message and 0 otherwise.
//
// Threads: Lock guards the input queue and the network client's socket and frame queues (PushInput
// runs on the input thread); the lock is re-entrant. Scenes run on this thread, outside the lock. The
// frame stamp is read by the input thread's watchdog without the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "framework/Scene.h"
#include "framework/Socket.h"
#include "framework/Thread.h"
#include "game/app/NetworkClient.h"
#include "game/app/ServerFrameScheduler.h"
#include "game/app/TimedLock.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleInfo.h"
#include "graphics/Direct3D.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

// An entry of the replay browser's folder stack: the cursor in the combined list (folders, then
// files), the first visible row, and the path below "replay/" (empty or ending in "/").
struct ReplayFolder {
    int cursor = 0;
    int top = 0;
    std::string subpath;
};

class GameThread : public gmlib::CThread, public dxlib::ICallbackResetDirect3D, public INetworkHost {
public:
    static constexpr UINT kEndedMessage = WM_APP + 1;
    static constexpr std::size_t kHistoryLength = 60;

    // Registers with the device object's reset callbacks. `sceneFactory` makes the scenes (the
    // program's is game/scenes' CSceneFactory); without one the first scene change ends the loop.
    GameThread(
        HWND mainWindow, HWND screenWindow,
        gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory = gmlib::smart_ptr<gmlib::ISceneFactory>());
    ~GameThread() override;

    void Lock() override;
    void Unlock() override;
    bool IsActive() const override { return gmlib::CThread::IsActive(); }
    // Input thread: offline (or online before the network battle) queues {buttons, extra}; in a
    // network battle sends the pad word to the server at once.
    virtual void PushInput(std::uint32_t buttons, std::uint32_t extra, std::uint32_t unused);
    virtual void MainLoop();
    // After each drawn frame; changes nothing visible.
    virtual void UpdateCaption(DWORD frameMs, DWORD pingMs);
    // Called while a socket is held, under the lock: the network client's step.
    virtual void NetworkStep() { network.Step(); }
    // The game's fixed device states (dxlib::GameDeviceStates), after the device is made and reset.
    virtual void RecreateDeviceResources();
    // Releases the captured-screen texture.
    void OnLostDevice() override;
    void OnResetDevice() override;
    // The current scene drawn into a new 640 x 480 render-target texture cleared to opaque black,
    // the device's target, depth surface and viewport restored afterwards. The game thread keeps it
    // until the device is lost. Empty without a device or when the texture cannot be made.
    gmlib::smart_ptr<dxlib::Texture> CaptureScreen();
    gmlib::smart_ptr<dxlib::Texture> GetCapturedScreen() const { return capturedScreen; }
    // The dialog background: the picture taken last.
    void ReleaseCapturedScreen() { capturedScreen.Release(); }
    void RetakeDialogBackground() override;

    // The menu sounds of "common/", each played from the start by the scenes; null when missing.
    enum CursorSound { kCursorMove = 0, kCursorDecide = 1, kCursorCancel = 2, kCursorSoundCount = 3 };
    dxlib::ISoundBuffer* GetCursorSound(CursorSound which) const { return cursorSounds[which].get(); }
    // "common/network_shutdown.png", or null when missing.
    dxlib::Texture* GetNetworkShutdownTexture() const { return networkShutdown.get(); }
    // Loads it from the mounted archives (at start-up); lets go of it.
    void LoadNetworkShutdownTexture();
    void ReleaseNetworkShutdownTexture() { networkShutdown.Release(); }

    // Under the lock, drops the inputs that wait to be played; how many it dropped.
    std::size_t ClearInputQueue();

    // History tests for the scenes (history[0] is the newest frame). `word` 0 tests buttons, 1 extra.
    bool IsButtonTriggered(std::uint32_t mask, std::uint32_t word) const;
    std::uint32_t GetButtonHoldFrames(std::uint32_t mask) const;
    // Writes one key of "network.ini" in the program folder and flushes.
    void SaveNetworkSettings(const wchar_t* section, const wchar_t* key, const wchar_t* value);

    // Input history entry `age` (0 the newest, up to kHistoryLength - 1).
    const InputEntry& GetHistoryEntry(std::size_t age) const { return history[age]; }

    gmlib::ISceneManager* GetSceneManager() override { return sceneManager.get(); }
    // The match description that the scenes fill before a match.
    BattleInfo& GetBattleInfo() override { return battleInfo; }
    // The title menu's cursor, kept here so that it survives a return to the title.
    int GetTitleCursor() const { return titleCursor; }
    void SetTitleCursor(int cursor) { titleCursor = cursor; }
    // timeGetTime of the current pass, 0 until the loop runs.
    DWORD GetFrameStamp() const { return frameStamp.load(); }
    // The watchdog's hand-over: under the lock, when a battle runs, writes its freeze replay
    // (IBattle::SaveFreezeReplay, into "replay/FREEZE/", made when missing), or says on standard
    // error that none was written. It first waits up to kSceneWaitMs for a frame's scenes to end.
    // True when a replay was written.
    bool WriteRunningBattleReplay();
    static constexpr int kSceneWaitMs = 1000;

    // The battle of the match: held from the loading scene until a scene after the match releases
    // it. Set and released on the game thread; the watchdog reads it under the lock.
    void SetBattle(const gmlib::smart_ptr<IBattle>& held);
    gmlib::smart_ptr<IBattle> GetBattle() override;
    // Stops its loading (waiting for the thread) and lets go of it; the last holder destroys it.
    void ReleaseBattle();

    // True when the program was started for the first time ("PlayCount" 1); the title scene shows
    // its information picture once and clears it.
    bool IsFirstStart() const { return firstStart; }
    void ClearFirstStart() { firstStart = false; }

    // Network play: the connection and all that the server says, on the game thread.
    CNetworkClient& GetNetwork() { return network; }
    const CNetworkClient& GetNetwork() const { return network; }
    std::deque<InputEntry>& InputQueue() override { return inputQueue; }

    // The replay browser's folder stack, kept while a replay plays.
    std::vector<ReplayFolder>& GetReplayFolders() { return replayFolders; }
    // A screen recording's counters: a new replay started (its frames counted from 0).
    void CountRecordedReplay() {
        ++recordedReplays;
        recordedFrames = 0;
    }

    // Replay files named on the command line (Shift-JIS); taken at start-up. Before Start.
    void SetCommandLineFiles(std::vector<std::string> files) { commandLineFiles = std::move(files); }

    // For tests.
    std::size_t InputQueueSize();
    // One pass of the frame loop; false when it would end the loop.
    bool RunFramePass() { return FramePass() == Step::Go; }
    const std::deque<InputEntry>& GetHistory() const { return history; }
    void SetHistory(std::deque<InputEntry> entries) { history = std::move(entries); }
    void StampFrame(DWORD stamp) { frameStamp.store(stamp); }
    void SetSceneManager(gmlib::smart_ptr<gmlib::ISceneManager> manager) { sceneManager = manager; }
    void SetFirstStart(bool value) { firstStart = value; }
    // The device that CaptureScreen draws with, on a thread that never runs (which never releases it).
    void SetDeviceForTests(IDirect3DDevice9* borrowed) { device = borrowed; }
    void SetCursorSound(CursorSound which, const gmlib::smart_ptr<dxlib::ISoundBuffer>& sound) {
        cursorSounds[which] = sound;
    }
    void SetCapturedScreen(const gmlib::smart_ptr<dxlib::Texture>& picture) { capturedScreen = picture; }

protected:
    void Run() override { MainLoop(); }

private:
    enum class Step { Go, End };
    bool StartUp();
    void CreateReplayFolders();
    bool CreateDevice();
    bool CheckPatches();
    void LoadCursorSounds();
    bool Fail(const wchar_t* text);
    Step ApplySceneChanges();
    Step FramePass();
    void DrawFrame(gmlib::IScene& scene);
    void CleanUp();

    CRITICAL_SECTION lock;
    std::deque<InputEntry> inputQueue;
    std::deque<InputEntry> history;
    HWND mainWindow;
    HWND screenWindow;
    gmlib::smart_ptr<gmlib::ISceneManager> sceneManager;
    gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    gmlib::smart_ptr<dxlib::ISoundBuffer> cursorSounds[kCursorSoundCount];
    gmlib::smart_ptr<dxlib::Texture> networkShutdown;
    gmlib::smart_ptr<dxlib::Texture> capturedScreen;
    CNetworkClient network{*this};
    std::vector<ReplayFolder> replayFolders;
    int recordedReplays = 0;
    int recordedFrames = 0;
    std::atomic<DWORD> frameStamp{0};
    TimedLock sceneWork;  // held while a frame pass runs the scenes
    bool firstStart = false;
    BattleInfo battleInfo;
    int titleCursor = 0;
    int undrawnFrames = 0;
    int exitStatus = 0;  // 1 after a failure that showed its message
    std::vector<std::string> commandLineFiles;
    gmlib::smart_ptr<IBattle> battle;  // under the lock
};

// The 12-byte name field of a server message (Shift-JIS) as text, up to its first zero.
std::string NameToString(const char* field);

}  // namespace game
