// The input thread beside the network scenes of the game thread's frame loop. What both threads reach
// of the network client (the socket, the message serial, the relay phase) changes only under the game
// thread's lock. After each frame pass the game thread stands still, taking no lock, while the input
// thread hands over words: nothing but that lock orders a scene's change before the input thread's
// look, so ThreadSanitizer reports a scene that makes the change outside it.
#include <climits>
#include <thread>

#include "framework/ui/VirtualKey.h"
#include "game/app/InputThread.h"
#include "game/app/SceneId.h"
#include "game/app/tests/NetworkStepFixture.h"
#include "game/scenes/SceneFactory.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace networktest;
using InputThreadBesideNetworkScenes = NetworkLoopTest;

class IdlePad : public gmlib::IInputDevice {
public:
    std::uint32_t Poll() override { return 0; }
};

int CountInputs(const Bytes& sent) {
    int inputs = 0;
    for (std::size_t at = 0; at + P::kClientHeaderSize <= sent.size();) {
        const std::uint32_t id = P::ReadClientHeader(sent.data() + at).id;
        const std::size_t size = P::MessageSize(id);
        if (size == 0) break;
        if (id == static_cast<std::uint32_t>(P::MessageId::C2S_Input)) ++inputs;
        at += size;
    }
    return inputs;
}

TEST_F(InputThreadBesideNetworkScenes, PadWordsGoToTheServerOnlyWhileItsFramesAreRelayed) {
    scenetest::ConfigGuard guard;
    game::CConfig& config = game::CConfig::GetInstance();
    config.DrawSkip = INT_MAX;  // scenes update without a device
    config.NetworkReport = false;
    game::CSceneFactory factory;
    scenes->SetFactory(&factory);
    IdlePad pad;
    gmlib::CVirtualKey keys;
    keys.SetDevice(&pad);
    game::InputThread input(&thread, &keys, nullptr);

    // The socket is the input thread's too: the test reaches it under the lock.
    auto deliver = [&](const Bytes& bytes) {
        thread.Lock();
        socket->Deliver(bytes.data(), bytes.size());
        thread.Unlock();
    };
    auto sentInputs = [&] {
        thread.Lock();
        const Bytes sent = socket->TakeSent();
        thread.Unlock();
        return CountInputs(sent);
    };
    // A tick that began after the call has handed its word over.
    auto handOver = [&] {
        const std::uint32_t until = input.GetTicks() + 2;
        while (input.GetTicks() < until) std::this_thread::yield();
    };
    auto frame = [&] {
        clock.Advance(40);
        thread.RunFramePass();
        handOver();
    };

    input.Start();
    frame();  // into the game center
    EXPECT_EQ((std::vector<int>{game::kTitleScene, game::kNetworkGameCenterScene}), Stack());
    EXPECT_EQ(0, sentInputs());

    deliver(Wire(SelectRecord()));
    frame();
    EXPECT_EQ((std::vector<int>{game::kTitleScene, game::kNetworkGameCenterScene,
                                game::kNetworkCharacterSelectScene, game::kNetworkMatchingScene}),
              Stack());
    EXPECT_GT(sentInputs(), 0);

    // The match ends with the connection kept: the dialog's words are the player's again.
    deliver(Wire(P::S2C_OpponentLost{}));
    frame();
    EXPECT_EQ(
        (std::vector<int>{game::kTitleScene, game::kNetworkGameCenterScene, game::kNetworkErrorDialogScene}),
        Stack());
    sentInputs();  // sent before the dialog began
    handOver();
    EXPECT_EQ(0, sentInputs());
    EXPECT_GT(thread.InputQueueSize(), 0u);
}

}  // namespace
