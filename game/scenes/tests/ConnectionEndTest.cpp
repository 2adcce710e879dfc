// The end of a match's relaying on the game thread's frame loop with the program's own scenes: a burst
// of the server's frames already queued must not run the error dialog nor press the menus after it.
#include <climits>
#include <functional>

#include "game/app/SceneId.h"
#include "game/app/tests/NetworkStepFixture.h"
#include "game/scenes/SceneFactory.h"
#include "game/scenes/SceneNetworkErrorDialog.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace networktest;
using ConnectionEndTest = NetworkLoopTest;
using game::CSceneNetworkErrorDialog;

constexpr std::uint32_t kDownBoth = P::PackPadWords(scenetest::D, scenetest::D);

TEST_F(ConnectionEndTest, BurstOfPressesThenTheEnd_TheDialogRunsItsTimeAndNoMenuMoves) {
    struct Case {
        const char* name;
        std::function<void(game::testing::FakeSocket&)> end;
        std::vector<int> dialog, after;
    };
    auto delivered = [](Bytes message) {
        return [message](game::testing::FakeSocket& s) { s.Deliver(message.data(), message.size()); };
    };
    Bytes damaged = Wire(P::S2C_UserCount{.count = 5});
    damaged.back() ^= 1;
    const Case cases[] = {
        {"receive time-out", [](game::testing::FakeSocket& s) { s.TimeOut(); }, {0, 7}, {0}},
        {"closed by the server",
         [](game::testing::FakeSocket& s) { s.SetStatus(gmlib::SocketStatus::Closed); },
         {0, 7},
         {0}},
        {"the server's disconnect", delivered(Wire(P::S2C_Disconnect{})), {0, 7}, {0}},
        {"a damaged message, closed by the game", delivered(damaged), {0, 7}, {0}},
        {"opponent lost, the connection stays", delivered(Wire(P::S2C_OpponentLost{})), {0, 4, 7}, {0, 4}},
    };
    scenetest::ConfigGuard guard;
    game::CConfig& config = game::CConfig::GetInstance();
    config.DrawSkip = INT_MAX;  // scenes update without a device
    config.InputDelay = 5;      // a burst runs at once but for the last few, which wait
    config.NetworkReport = false;
    game::CSceneFactory factory;
    scenes->SetFactory(&factory);
    for (int table = 1; table < 8; ++table) center->MakeTable(table);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reconnect();
        SetStack({0, 4});
        thread.SetTitleCursor(2);
        thread.GetNetwork().GetNetworkState().currentTable = 0;
        Step(Wire(SelectRecord()));
        Bytes burst;
        for (int frame = 0; frame < 300; ++frame) {
            const Bytes one = Wire(P::S2C_InputFrame{.packedPad = frame % 2 == 0 ? kDownBoth : 0});
            burst.insert(burst.end(), one.begin(), one.end());
        }
        socket->Deliver(burst.data(), burst.size());
        thread.RunFramePass();
        ASSERT_GT(thread.InputQueueSize(), 200u);
        ASSERT_FALSE(thread.GetNetwork().GetServerFrames().empty());

        c.end(*socket);
        thread.RunFramePass();
        EXPECT_EQ(c.dialog, Stack());
        EXPECT_EQ(0u, thread.InputQueueSize());
        EXPECT_TRUE(thread.GetNetwork().GetServerFrames().empty());

        // The dialog's time is counted in the player's own frames, then the scene under it returns.
        for (int frame = 0; frame < CSceneNetworkErrorDialog::kShownFrames; ++frame) {
            thread.PushInput(0, 0, 0);
            thread.RunFramePass();
        }
        EXPECT_EQ(c.dialog, Stack());
        thread.PushInput(0, 0, 0);
        thread.RunFramePass();
        EXPECT_EQ(c.after, Stack());
        // Past the game center's first frames, in which it takes no input.
        for (int frame = 0; frame < 10; ++frame) {
            thread.PushInput(0, 0, 0);
            thread.RunFramePass();
        }
        EXPECT_EQ(2, thread.GetTitleCursor());
        EXPECT_EQ(0, thread.GetNetwork().GetNetworkState().currentTable);

        if (c.after.back() != game::kTitleScene) continue;
        thread.PushInput(scenetest::D, 0, 0);
        thread.RunFramePass();
        EXPECT_EQ(3, thread.GetTitleCursor());
    }
}

}  // namespace
