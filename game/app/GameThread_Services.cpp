// What the scenes, the input thread and the network step use of the game thread.
#include <cstdio>
#include <cstring>

#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/battle/ReplayFile.h"
#include "graphics/DeviceStates.h"
#include "platform/win32/Directory.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Time.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

void GameThread::Lock() {
    EnterCriticalSection(&lock);
}

void GameThread::Unlock() {
    LeaveCriticalSection(&lock);
}

void GameThread::PushInput(std::uint32_t buttons, std::uint32_t extra, std::uint32_t) {
    Lock();
    if (!network.PushInput(buttons)) inputQueue.push_back({buttons, extra});
    Unlock();
}

std::size_t GameThread::ClearInputQueue() {
    Lock();
    const std::size_t dropped = inputQueue.size();
    inputQueue.clear();
    Unlock();
    return dropped;
}

std::size_t GameThread::InputQueueSize() {
    Lock();
    const std::size_t size = inputQueue.size();
    Unlock();
    return size;
}

void GameThread::UpdateCaption(DWORD, DWORD) {}

bool GameThread::WriteRunningBattleReplay() {
    // The scenes change the battle outside the lock, so the battle writes what it published at the
    // end of its last step. A game thread that stood still while holding the lock goes on into its
    // scenes once it lets go: waiting for their end lets it publish the frame it was in. One stuck
    // inside its scenes never ends them; then the replay ends at the last frame it published.
    std::unique_lock<TimedLock> scenesStill(sceneWork, std::defer_lock);
    (void)scenesStill.try_lock_for(std::chrono::milliseconds(kSceneWaitMs));
    Lock();
    // Reached only here, under the lock, never through a copied pointer.
    const bool held = !battle.IsEmpty();
    bool written = false;
    if (held) {
        CreateDirectoryA(ReplayFile::kFreezeFolder, nullptr);
        written = battle->SaveFreezeReplay();
    }
    Unlock();
    if (held && !written) {
        std::fprintf(stderr,
                     "tornelix: the freeze report wrote no replay: the battle had begun no round, plays a "
                     "replay back, or its file could not be written\n");
        std::fflush(stderr);
    }
    return written;
}

void GameThread::SetBattle(const gmlib::smart_ptr<IBattle>& held) {
    gmlib::smart_ptr<IBattle> previous;
    Lock();
    previous = battle;
    battle = held;
    Unlock();
    if (!previous.IsEmpty() && previous.get() != held.get() && previous->IsLoading())
        previous->StopLoading(true);
}

gmlib::smart_ptr<IBattle> GameThread::GetBattle() {
    Lock();
    gmlib::smart_ptr<IBattle> held = battle;
    Unlock();
    return held;
}

void GameThread::ReleaseBattle() {
    gmlib::smart_ptr<IBattle> released;
    Lock();
    released = battle;
    battle.Release();
    Unlock();
    // Destroyed outside the lock: the destructor waits for the loading thread and may write a replay.
    if (!released.IsEmpty() && released->IsLoading()) released->StopLoading(true);
}

bool GameThread::IsButtonTriggered(std::uint32_t mask, std::uint32_t word) const {
    auto bits = [word](const InputEntry& entry) { return word == 0 ? entry.buttons : entry.extra; };
    return (bits(history[0]) & mask) == mask && (bits(history[1]) & mask) == 0;
}

std::uint32_t GameThread::GetButtonHoldFrames(std::uint32_t mask) const {
    std::uint32_t frames = 0;
    for (const InputEntry& entry : history) {
        if ((entry.buttons & mask) != mask) break;
        ++frames;
    }
    return frames;
}

void GameThread::SaveNetworkSettings(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    const std::wstring path = CConfig::GetInstance().programFolder + L"network.ini";
    if (!WritePrivateProfileStringW(section, key, value, path.c_str())) ReportUnsavedSettings(path);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

void GameThread::RecreateDeviceResources() {
    if (device == nullptr) return;
    // Kept as is: a state the device refuses leaves its default, as each single call did.
    static_cast<void>(dxlib::SetGameDeviceStates(device));
}

void GameThread::RetakeDialogBackground() {
    capturedScreen.Release();
    CaptureScreen();
}

void GameThread::OnLostDevice() {
    capturedScreen.Release();
}

void GameThread::OnResetDevice() {
    RecreateDeviceResources();
}

std::string NameToString(const char* field) {
    char buffer[13] = {};
    std::memcpy(buffer, field, 12);
    return buffer;
}

}  // namespace game
