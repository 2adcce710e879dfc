#include <gtest/gtest.h>

#include "framework/testing/FakeSocket.h"
#include "game/scenes/SceneNetworkCharacterSelect.h"
#include "game/scenes/tests/SceneDriver.h"
#include "server/protocol/MatchServerProtocol.h"

namespace {

using namespace scenetest;
using game::CSceneNetworkCharacterSelect;
using game::testing::FakeSocket;
namespace P = game::MatchServerProtocol;

// The scene over a connected fake socket, with the battle information the network step filled.
class NetworkSelectTest : public ::testing::Test {
protected:
    void Start(int localSide, int character0 = -1, int character1 = -1) {
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.localSide = localSide;
        info.characterId[0] = character0;
        info.characterId[1] = character1;
        socket = new FakeSocket(5);
        driver.thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        driver.thread.GetNetwork().GetNetworkState().messageSerial = 7;
        ASSERT_EQ(0, scene.Init(&driver.thread));
    }
    // One frame with side 0's and side 1's pad words.
    void Step(std::uint32_t side0, std::uint32_t side1) { driver.Step(scene, side0, side1); }

    SceneDriver driver{0, 4, 6};
    CSceneNetworkCharacterSelect scene;
    FakeSocket* socket = nullptr;  // owned by the game thread
};

TEST_F(NetworkSelectTest, NobodyPresses_BothDecideAt900AndTheLocalChoiceGoesOut120FramesLater) {
    Start(1);
    Step(D, 0);  // side 0 to character 1; side 1 up to character 7
    Step(0, U);
    Step(0, 0);
    EXPECT_EQ(1, scene.GetCursor(0));
    EXPECT_EQ(7, scene.GetCursor(1));
    driver.Idle(scene, CSceneNetworkCharacterSelect::kTimeLimit - 3);
    EXPECT_EQ(0, scene.GetTimeLeft());
    EXPECT_EQ(-1, scene.GetDecided(0));
    EXPECT_EQ(-1, scene.GetEndCounter());
    Step(D, D);  // the forced frame takes no move
    EXPECT_EQ(0, scene.GetDecided(0));
    EXPECT_EQ(0, scene.GetDecided(1));
    EXPECT_EQ(1, scene.GetEndCounter());
    EXPECT_EQ(1, scene.GetCursor(0));
    driver.Idle(scene, CSceneNetworkCharacterSelect::kSendFrame - 2);
    EXPECT_TRUE(socket->TakeSent().empty());
    driver.Idle(scene, 1);
    const std::vector<std::uint8_t> sent = socket->TakeSent();
    P::C2S_SelectCharacter choice;
    ASSERT_TRUE(P::Parse(sent, choice));
    EXPECT_EQ(12u, sent.size());
    EXPECT_EQ(7u, P::ReadU32(sent.data()));
    EXPECT_EQ(7u, choice.character);
    EXPECT_EQ(8u, driver.thread.GetNetwork().GetNetworkState().messageSerial);
    driver.Idle(scene, 200);
    EXPECT_TRUE(socket->TakeSent().empty());
    EXPECT_EQ((std::vector<int>{0, 4, 6}), driver.TakeStack());  // the server's match start moves on
}

TEST_F(NetworkSelectTest, AHeldConfirmAndPressesInTheFirstFiveFrames_AreIgnored) {
    Start(0);
    std::deque<game::InputEntry> held(game::GameThread::kHistoryLength, game::InputEntry{A, A});
    driver.thread.SetHistory(held);
    for (int i = 0; i < 3; ++i) Step(A, A);
    Step(0, 0);
    Step(A, A);  // the fifth Update: still too early
    EXPECT_EQ(-1, scene.GetDecided(0));
    EXPECT_EQ(-1, scene.GetDecided(1));
    Step(0, 0);
    Step(0, A);
    EXPECT_EQ(-1, scene.GetDecided(0));
    EXPECT_EQ(0, scene.GetDecided(1));
    EXPECT_EQ(-1, scene.GetEndCounter());
    Step(A, 0);
    EXPECT_EQ(0, scene.GetDecided(0));
    EXPECT_EQ(1, scene.GetEndCounter());  // starts on the frame both have decided
    Step(U, U);                           // decided sides no longer move
    EXPECT_EQ(0, scene.GetCursor(0));
}

TEST_F(NetworkSelectTest, Cursors_WrapOverTheEightCharactersPerSide) {
    Start(0);
    Step(U, D);
    EXPECT_EQ(7, scene.GetCursor(0));
    EXPECT_EQ(1, scene.GetCursor(1));
    Step(0, 0);
    Step(D, U);
    EXPECT_EQ(0, scene.GetCursor(0));
    EXPECT_EQ(0, scene.GetCursor(1));
    Step(D, U);  // held: no second step
    EXPECT_EQ(0, scene.GetCursor(0));
}

TEST_F(NetworkSelectTest, APresetCharacter_StartsDecidedWithItsFrameSteady) {
    Start(0, -1, 3);
    EXPECT_EQ(3, scene.GetCursor(1));
    EXPECT_EQ(CSceneNetworkCharacterSelect::kPresetDecided, scene.GetDecided(1));
    for (int i = 0; i < 100; ++i) {
        Step(0, i % 2 == 0 ? D : 0);
        ASSERT_TRUE(scene.IsFrameShown(1));
    }
    EXPECT_EQ(3, scene.GetCursor(1));
    EXPECT_EQ(-1, scene.GetDecided(0));
    Step(A, 0);
    // A fresh decision blinks: hidden on the frames whose count / 4 is odd, within the first 60.
    driver.Idle(scene, 4);
    EXPECT_FALSE(scene.IsFrameShown(0));
    driver.Idle(scene, 60);
    EXPECT_TRUE(scene.IsFrameShown(0));
}

TEST(NetworkSelect, PingText_IsCappedAt999) {
    EXPECT_EQ("ping 999 ms", CSceneNetworkCharacterSelect::PingText(1500));
    EXPECT_EQ("ping 042 ms", CSceneNetworkCharacterSelect::PingText(42));
    EXPECT_EQ("ping 000 ms", CSceneNetworkCharacterSelect::PingText(-1));  // before the first answer
}

}  // namespace
