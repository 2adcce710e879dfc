// The frame loop: inputs in, scene changes, update and drawing.
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/SceneId.h"
#include "platform/win32/Time.h"

namespace game {

namespace {

// Drawing is skipped at most this many frames in a row while inputs pile up.
constexpr int kMaxUndrawnFrames = 29;

}  // namespace

GameThread::Step GameThread::FramePass() {
    const CConfig& config = CConfig::GetInstance();
    frameStamp.store(timeGetTime());

    bool haveFrame = false;
    bool drawAllowed = false;
    Lock();
    // While a socket is held, not only while connected: the input thread's receive can be first to
    // see the connection end, and only the network step releases it and opens the dialog.
    if (network.HoldsSocket()) NetworkStep();
    if (network.HasConnection()) {
        CNetworkReportFile report("network_report.txt");
        const bool battleOnTop = sceneManager->GetTopSceneId() == kBattleScene;
        network.ScheduleFrames(inputQueue, config.InputDelay, config.NetworkReport, battleOnTop, report);
    }
    if (!inputQueue.empty()) {
        drawAllowed = inputQueue.size() == 1 || undrawnFrames >= kMaxUndrawnFrames;
        history.pop_back();
        history.push_front(inputQueue.front());
        inputQueue.pop_front();
        haveFrame = true;
    }
    Unlock();

    const std::lock_guard<TimedLock> scenesRun(sceneWork);
    if (ApplySceneChanges() == Step::End) return Step::End;
    gmlib::smart_ptr<gmlib::IScene> scene = sceneManager->GetCurrentScene();
    if (scene.IsEmpty()) return Step::End;

    if (!haveFrame) {
        Sleep(1);
    } else if (config.DrawSkip >= 0 && (!drawAllowed || undrawnFrames < config.DrawSkip)) {
        scene->Update(this);
        ++undrawnFrames;
        if (config.ThreadPriority >= 1) Sleep(0);
    } else {
        DrawFrame(*scene);
    }
    scene.Release();
    return ApplySceneChanges();
}

void GameThread::DrawFrame(gmlib::IScene& scene) {
    const DWORD start = timeGetTime();
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    scene.Draw(this);
    device->EndScene();
    scene.Update(this);
    dxlib::D3DComPtr<IDirect3DSwapChain9> swapChain = dxlib::Direct3D::GetInstance()->GetSwapChain();
    if (!swapChain || swapChain->Present(nullptr, nullptr, screenWindow, nullptr, 0) != D3D_OK) {
        // The lost-device recovery tries again on the next failed frame.
        (void)dxlib::Direct3D::GetInstance()->ResetDevice();
    }
    UpdateCaption(timeGetTime() - start, static_cast<DWORD>(network.GetPing()));
    Sleep(0);
    undrawnFrames = 0;
}

}  // namespace game
