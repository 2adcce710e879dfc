/*
 * Drives the network game center lobby scene on a game thread that holds a fake socket, a client
 * game center with test tables, and three cursor sounds that log their names. The GameCenter
 * fixture wires these into the thread. Start runs Init and the input lockout, then drops whatever
 * that sent or played, so each test sees only its own presses. TakeSent cuts the socket's outgoing
 * bytes into messages using the protocol's sizes, and tests compare them with the expected serial,
 * id and first word. Further tests call the lobby's layout functions directly, for the queue
 * figures, the scroll thumb and the pulse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/testing/FakeSocket.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/scenes/SceneNetworkGameCenter.h"
#include "game/scenes/SceneNetworkGameCenterLayout.h"
#include "game/scenes/SceneNetworkMatching.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneNetworkGameCenter;
using game::GameThread;
namespace P = game::MatchServerProtocol;
namespace layout = game::gamecenter;

// A menu sound that writes its name into a shared log when played.
class LoggedSound : public dxlib::ISoundBuffer {
public:
    // Holds the log by reference, so the log must outlive the sound. Play appends the name; every
    // other member is an inert stub returning zero, false or null.
    LoggedSound(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Play(DWORD) override { log.push_back(name); }
    void PlayLoop(DWORD) override {}
    ISoundBuffer* Duplicate() override { return nullptr; }
    void Resume() override {}
    void Stop() override {}
    void SetVolume(int) override {}
    int GetVolume() override { return 0; }
    bool IsPlaying() override { return false; }
    DWORD MsecToBytes(DWORD) override { return 0; }

private:
    std::vector<std::string>& log;
    std::string name;
};

// One client message as sent: its serial, id and first payload word (0 when it has none).
struct Sent {
    std::uint32_t serial;
    P::MessageId id;
    std::uint32_t word;
    // Defaulted equality compares all three fields, which lets whole message vectors be checked
    // with EXPECT_EQ.
    bool operator==(const Sent&) const = default;
};

// Prints the id in hex for failure messages and switches back to decimal before the word.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "{" << s.serial << ", " << std::hex << static_cast<std::uint32_t>(s.id) << std::dec << ", "
               << s.word << "}";
}

// A game center scene on a game thread that holds a fake connection and logs the menu sounds.
struct GameCenter {
    GameCenter() {
        // The thread takes both objects in smart pointers; the fixture keeps the raw pointers to
        // feed and inspect them.
        driver.thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        driver.thread.GetNetwork().SetClientGameCenter(gmlib::smart_ptr<game::CClientGameCenter>(center));
        // Sound i gets names[i], so the logged words follow the CursorSound order: move, decide,
        // cancel.
        const char* names[] = {"move", "decide", "cancel"};
        for (int i = 0; i < GameThread::kCursorSoundCount; ++i)
            driver.thread.SetCursorSound(
                static_cast<GameThread::CursorSound>(i),
                gmlib::smart_ptr<dxlib::ISoundBuffer>(new LoggedSound(sounds, names[i])));
    }

    void MakeTables(int count, bool watchable = true) {
        // Tables get indexes 0 to count - 1, all with the same watching flag.
        for (int i = 0; i < count; ++i) center->MakeTable(i)->watchingAllowed = watchable;
    }
    game::ClientNetworkState& State() { return driver.thread.GetNetwork().GetNetworkState(); }
    // The scene ids of the test's stack, bottom first, left in place.
    std::vector<int> Stack() const {
        // The manager's first id lies below the test's stack and is skipped; the deque is only
        // read, so later checks still see the full stack.
        const std::deque<int>& ids = driver.manager->GetIds();
        return {ids.begin() + 1, ids.end()};
    }
    // Starts the scene and lets its first five frames pass, then forgets what Init sent and played.
    void Start() {
        ASSERT_EQ(0, scene.Init(&driver.thread));
        // Afterwards the next Step is the first frame that accepts input.
        driver.Idle(scene, CSceneNetworkGameCenter::kLockoutFrames);
        TakeSent();
        sounds.clear();
    }
    std::vector<Sent> TakeSent() {
        const std::vector<std::uint8_t> bytes = socket->TakeSent();
        std::vector<Sent> messages;
        // Each message starts with an 8-byte header: serial at offset 0 and id at offset 4. The
        // id's size gives the whole message, and the first word is read at offset 8 only when the
        // size is at least 12. For example, a 12-byte message followed by 4 stray bytes gives one
        // entry, because at = 12 fails 12 + 8 <= 16.
        for (std::size_t at = 0; at + 8 <= bytes.size();) {
            const std::uint32_t id = P::ReadU32(&bytes[at + 4]);
            const std::size_t size = P::MessageSize(id);
            // An unknown id (size 0) would never advance `at`, and a short tail would read past
            // the buffer, so both end the scan.
            if (size == 0 || at + size > bytes.size()) break;
            messages.push_back({P::ReadU32(&bytes[at]), static_cast<P::MessageId>(id),
                                size >= 12 ? P::ReadU32(&bytes[at + 8]) : 0});
            at += size;
        }
        return messages;
    }

    std::vector<std::string> sounds;  // outlives the thread's sounds that write into it
    SceneDriver driver{0, 3, 4};
    game::testing::FakeSocket* socket = new game::testing::FakeSocket(1);
    game::CClientGameCenter* center = new game::CClientGameCenter;
    CSceneNetworkGameCenter scene;
};

TEST(SceneNetworkGameCenter, Init_SendsReadyAndStartsANetworkMatchDescription) {
    GameCenter h;
    h.MakeTables(3);
    h.State().messageSerial = 7;
    h.State().currentTable = 2;
    // Init resets this out-of-range row to 0, even though table 2 is current.
    h.State().firstRowShown = 9;
    h.driver.thread.GetNetwork().SetRelayPhase(1);
    h.driver.thread.GetBattleInfo().stageId = 4;
    h.driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(new game::testing::FakeBattle));
    ASSERT_EQ(0, h.scene.Init(&h.driver.thread));
    EXPECT_EQ((std::vector<Sent>{{7, P::MessageId::C2S_Ready, 0}}), h.TakeSent());
    EXPECT_EQ(8u, h.State().messageSerial);
    EXPECT_TRUE(h.driver.thread.GetBattle().IsEmpty());
    EXPECT_EQ(game::kNetworkMode, h.driver.thread.GetBattleInfo().mode);
    EXPECT_EQ(-1, h.driver.thread.GetBattleInfo().stageId);
    EXPECT_EQ(0, h.driver.thread.GetNetwork().GetRelayPhase());
    EXPECT_EQ(0, h.State().firstRowShown);
}

TEST(SceneNetworkGameCenter, ConfirmInTheFirstFiveFrames_IsIgnored) {
    GameCenter h;
    h.MakeTables(3);
    ASSERT_EQ(0, h.scene.Init(&h.driver.thread));
    // Lockout minus one idle frames put this A on the fifth frame, which is still ignored. The
    // release frame that follows lets the next A count as a new press.
    h.driver.Idle(h.scene, CSceneNetworkGameCenter::kLockoutFrames - 1);
    h.driver.Step(h.scene, A);  // the fifth frame
    EXPECT_EQ(0, h.State().lobbyState);
    EXPECT_TRUE(h.sounds.empty());
    h.driver.Step(h.scene, 0);
    h.driver.Step(h.scene, A);
    EXPECT_EQ(1, h.State().lobbyState);
    EXPECT_EQ(std::vector<std::string>{"decide"}, h.sounds);
}

// Each menu choice by lobby state: what goes to the server, what the client state becomes, which
// sound plays. The cursor is moved by `downs` presses, so a count past the last option shows where
// each menu ends.
TEST(SceneNetworkGameCenter, EachChoice_SendsItsRequestAndWaitsForTheAnswer) {
    // One row per choice: the starting lobby state, the D presses made before A, and whether the
    // tables allow watching. The rest is what A should produce: the messages sent, the lobby
    // state, the pending flag, the queue position, a hidden menu and a single sound. The rows show
    // that a refused watch sends nothing and plays cancel, that leaving the queue sets the
    // position to -1, and that stopping a watch while queued keeps it.
    struct Case {
        const char* name;
        int state;
        int downs;
        bool watchable;
        std::vector<Sent> sent;  // serial 20 onwards, table 2
        int stateAfter;
        bool pending;
        int queuePosition;  // 1 before
        bool hidden;
        const char* sound;
    } const cases[] = {
        {"browsing opens the menu", 0, 0, true, {}, 1, false, 1, false, "decide"},
        {"join", 1, 0, true, {{20, P::MessageId::C2S_JoinTable, 2}}, 1, true, 1, false, "decide"},
        {"watch", 1, 1, true, {{20, P::MessageId::C2S_Watch, 2}}, 1, true, 1, false, "decide"},
        {"watch refused", 1, 1, false, {}, 1, false, 1, false, "cancel"},
        {"cancel, the last option", 1, 5, true, {}, 0, false, 1, false, "cancel"},
        {"queued: hide", 2, 0, true, {}, 2, false, 1, true, "cancel"},
        {"queued: leave", 2, 1, true, {{20, P::MessageId::C2S_LeaveTable, 0}}, 2, true, -1, false, "cancel"},
        {"queued: watch", 2, 2, true, {{20, P::MessageId::C2S_Watch, 2}}, 2, true, 1, false, "decide"},
        {"queued: watch refused", 2, 2, false, {}, 2, false, 1, false, "cancel"},
        {"watching: hide", 3, 0, true, {}, 3, false, 1, true, "cancel"},
        {"watching: stop",
         3,
         5,
         true,
         {{20, P::MessageId::C2S_StopWatching, 0}},
         3,
         true,
         -1,
         false,
         "cancel"},
        {"queued watching: hide", 4, 0, true, {}, 4, false, 1, true, "cancel"},
        {"queued watching: stop keeps the place",
         4,
         5,
         true,
         {{20, P::MessageId::C2S_StopWatching, 0}},
         4,
         true,
         1,
         false,
         "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameCenter t;
        t.MakeTables(4, c.watchable);
        t.State().currentTable = 2;
        t.State().lobbyState = static_cast<game::LobbyState>(c.state);
        t.State().queuePosition = 1;
        t.Start();
        // The serial is set after Start, so expected messages number from 20 whatever Init sent.
        t.State().messageSerial = 20;
        for (int i = 0; i < c.downs; ++i) t.driver.Presses(t.scene, {D});
        // This drops the "move" sounds of the D presses, leaving only the sound of the A press.
        t.sounds.clear();
        t.driver.Step(t.scene, A);
        EXPECT_EQ(c.sent, t.TakeSent());
        EXPECT_EQ(c.stateAfter, t.State().lobbyState);
        EXPECT_EQ(c.pending, t.State().requestPending);
        EXPECT_EQ(c.queuePosition, t.State().queuePosition);
        EXPECT_EQ(c.hidden, t.scene.IsMenuHidden());
        EXPECT_EQ(std::vector<std::string>{c.sound}, t.sounds);
        // Once a request goes out, the menu cursor is back on its first option.
        if (c.pending) {
            EXPECT_EQ(0, t.scene.GetMenuCursor());
        }
        // No choice changes the scene stack; answers from the server would.
        EXPECT_EQ((std::vector<int>{0, 3, 4}), t.driver.TakeStack());
    }
}

TEST(SceneNetworkGameCenter, WhileARequestIsPending_NoInputIsTaken) {
    GameCenter h;
    h.MakeTables(4);
    h.State().lobbyState = game::kQueued;
    h.Start();
    // Set after Start, so the lockout frames ran without it. From here D, U, A and X send nothing,
    // play nothing, keep the cursor and the socket, and leave the stack as it is.
    h.State().requestPending = true;
    h.driver.Presses(h.scene, {D, U, A, X});
    EXPECT_TRUE(h.TakeSent().empty());
    EXPECT_TRUE(h.sounds.empty());
    EXPECT_EQ(0, h.scene.GetMenuCursor());
    EXPECT_TRUE(h.driver.thread.GetNetwork().HoldsSocket());
    EXPECT_EQ((std::vector<int>{0, 3, 4}), h.driver.TakeStack());
}

TEST(SceneNetworkGameCenter, Back_LeavesOnlyWhileBrowsing) {
    GameCenter h;
    h.MakeTables(3);
    h.State().lobbyState = game::kMenuOpen;
    h.Start();
    // X with the menu open does nothing, not even a sound.
    h.driver.Presses(h.scene, {X});
    EXPECT_EQ(1, h.State().lobbyState);
    EXPECT_TRUE(h.sounds.empty());
    EXPECT_TRUE(h.driver.thread.GetNetwork().HoldsSocket());

    // In the open menu, option 2 is cancel. It returns the state to browsing, and from there X
    // plays cancel, lets go of the socket and pops scene 4.
    h.driver.Presses(h.scene, {D, D, A});  // cancel closes the menu
    h.driver.Step(h.scene, X);
    EXPECT_FALSE(h.driver.thread.GetNetwork().HoldsSocket());
    EXPECT_EQ((std::vector<std::string>{"move", "move", "cancel", "cancel"}), h.sounds);
    EXPECT_EQ((std::vector<int>{0, 3}), h.driver.TakeStack());
}

TEST(SceneNetworkGameCenter, MovingThroughTenTables_ScrollsTheListAroundTheCursor) {
    GameCenter h;
    h.MakeTables(10);
    h.Start();
    std::vector<int> firstRows{h.State().firstRowShown};
    for (int i = 0; i < 9; ++i) {
        h.driver.Presses(h.scene, {D});
        firstRows.push_back(h.State().firstRowShown);
    }
    // The expectations show a four-row window. It keeps the cursor on its third row while it can
    // (cursor 3 gives first row 1) and stops at 10 - 4 = 6.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 6, 6}), firstRows);
    EXPECT_EQ(9, h.State().currentTable);
    EXPECT_EQ(9u, h.sounds.size());
    h.driver.Presses(h.scene, {D});  // past the end: no move, no sound
    EXPECT_EQ(9, h.State().currentTable);
    EXPECT_EQ(9u, h.sounds.size());
}

TEST(SceneNetworkGameCenter, ThreeTables_UpFromTheFirstDoesNothing) {
    GameCenter h;
    h.MakeTables(3);
    h.Start();
    h.driver.Presses(h.scene, {U});
    EXPECT_EQ(0, h.State().currentTable);
    EXPECT_TRUE(h.sounds.empty());
    // With three tables the cursor stops at 2, and the list never scrolls because all rows fit.
    h.driver.Presses(h.scene, {D, D, D});
    EXPECT_EQ(2, h.State().currentTable);
    EXPECT_EQ(0, h.State().firstRowShown);
}

TEST(SceneNetworkGameCenter, HeldDown_RepeatsAfter20FramesOnEverySixthFrame) {
    GameCenter h;
    h.MakeTables(20);
    h.Start();  // the press starts on frame 5
    // Forty held steps cover frames 5 to 44, so five moves fall inside them and the cursor ends on
    // table 5.
    for (int i = 0; i < 40; ++i) h.driver.Step(h.scene, D);
    // Frame 5 (the press), then 24, 30, 36 and 42.
    EXPECT_EQ(5, h.State().currentTable);
}

TEST(SceneNetworkGameCenter, HiddenMenu_ScrollsWithinTheListAndComesBackAroundTheTable) {
    struct Case {
        int tables;
        std::vector<std::uint32_t> scroll;
        int firstRow;
        std::size_t sounds;  // one for each row moved
    } const cases[] = {
        {10, {D, D, D, D, D, D, D, D}, 6, 6},
        {10, {U}, 0, 0},
        {3, {D}, 0, 0},  // fewer tables than rows: the list stays at its top
        {4, {D, U, U}, 0, 0},
        {6, {D, D, U}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        GameCenter t;
        t.MakeTables(c.tables);
        t.State().lobbyState = game::kQueued;
        t.State().currentTable = 1;
        t.Start();
        // In the queued menu, option 0 hides the menu.
        t.driver.Presses(t.scene, {A});
        ASSERT_TRUE(t.scene.IsMenuHidden());
        t.sounds.clear();
        // While hidden, D and U move only the first shown row, within 0 to tables - 4. Each row
        // moved plays one sound, and the menu cursor stays at 0.
        for (std::uint32_t word : c.scroll) t.driver.Presses(t.scene, {word});
        EXPECT_EQ(c.firstRow, t.State().firstRowShown);
        EXPECT_EQ(0, t.scene.GetMenuCursor());
        EXPECT_EQ(c.sounds, t.sounds.size());
        // X shows the menu again and brings the list back to row 0 around table 1; the lobby stays
        // queued.
        t.driver.Presses(t.scene, {X});
        EXPECT_FALSE(t.scene.IsMenuHidden());
        EXPECT_EQ(0, t.State().firstRowShown);
        EXPECT_EQ(2, t.State().lobbyState);
    }
}

TEST(SceneNetworkGameCenter, PracticeWhileQueued_PlaysPracticeUntilCharacterSelectStarts) {
    GameCenter h;
    ConfigGuard guard;
    game::CConfig::GetInstance().CpuLevel = 2;
    game::CConfig::GetInstance().twinStick = true;
    h.MakeTables(2);
    h.State().lobbyState = game::kQueued;
    h.State().queuePosition = 0;
    h.Start();
    // Option 3 of the queued menu starts practice. It copies the configured CPU level and sets
    // both input flags to 1 from twinStick. Nothing goes to the server, and scene 1 is pushed
    // above the lobby.
    h.driver.Presses(h.scene, {D, D, D, A});
    const game::BattleInfo& info = h.driver.thread.GetBattleInfo();
    EXPECT_EQ(game::kPracticeMode, info.mode);
    EXPECT_EQ(2, info.cpuLevel);
    EXPECT_EQ(1, info.inputFlag[0]);
    EXPECT_EQ(1, info.inputFlag[1]);
    EXPECT_EQ(0, info.localSide);
    EXPECT_EQ(2, h.State().lobbyState);
    EXPECT_TRUE(h.TakeSent().empty());
    EXPECT_EQ((std::vector<int>{0, 3, 4, 1}), h.Stack());

    // Practice goes on to its battle; the server's call to the cabinet ends it.
    h.driver.manager->PushScene(9);
    h.driver.manager->PushScene(10);
    P::S2C_CharacterSelectStart start;
    start.players.seat = 0;
    start.players.characters = {-1, -1};
    const P::Message built = P::Build(start);
    // Delivers a character-select start for seat 0 with no preset characters; NetworkStep then
    // reads it.
    h.socket->Deliver(built.data(), built.size);
    h.driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(new game::testing::FakeBattle));
    h.driver.thread.NetworkStep();
    EXPECT_EQ(game::kNetworkMode, h.driver.thread.GetBattleInfo().mode);
    // Scenes 1, 9 and 10 are replaced by 6 and 5, and the battle mode switches back to network.
    EXPECT_EQ((std::vector<int>{0, 3, 4, 6, 5}), h.Stack());
    // The matching scene that now comes on top lets go of the practice battle.
    game::CSceneNetworkMatching matching;
    ASSERT_EQ(0, matching.Init(&h.driver.thread));
    EXPECT_TRUE(h.driver.thread.GetBattle().IsEmpty());
}

TEST(SceneNetworkGameCenter, MirrorView_TakesOnlyBackWhileBrowsing) {
    GameCenter h;
    h.MakeTables(5);
    h.State().mirror = true;
    h.Start();
    // With the mirror flag set, D and A while browsing neither move, open the menu, nor play a
    // sound; X still leaves.
    h.driver.Presses(h.scene, {D, A});
    EXPECT_EQ(0, h.State().currentTable);
    EXPECT_EQ(0, h.State().lobbyState);
    EXPECT_TRUE(h.sounds.empty());
    h.driver.Step(h.scene, X);
    EXPECT_FALSE(h.driver.thread.GetNetwork().HoldsSocket());
    EXPECT_EQ((std::vector<int>{0, 3}), h.driver.TakeStack());
}

TEST(GameCenterLayout, Queue_ShowsEightFiguresAtMostThenSixAndTheMark) {
    struct Case {
        int waiting;
        int own;
        int figures;
        int ownIndex;  // -1: the own figure is not drawn
        bool mark;
    } const cases[] = {
        {0, -1, 0, -1, false}, {3, 1, 3, 1, false}, {8, 7, 8, 7, false},
        {12, -1, 6, -1, true}, {12, 5, 6, 5, true}, {12, 6, 6, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.waiting << " waiting, own " << c.own);
        const layout::QueueLayout queue = layout::LayoutQueue(c.waiting, c.own);
        ASSERT_EQ(static_cast<std::size_t>(c.figures), queue.figures.size());
        int ownIndex = -1;
        for (std::size_t i = 0; i < queue.figures.size(); ++i) {
            // Figure i sits at x = 494 + 12 * i. The mark's 566 is the next slot, 494 + 12 * 6,
            // right after the sixth figure.
            EXPECT_EQ(494 + 12 * static_cast<int>(i), queue.figures[i].x);
            if (queue.figures[i].own) ownIndex = static_cast<int>(i);
        }
        // With 12 waiting only indexes 0 to 5 are drawn, so own position 6 has no figure while 5
        // does.
        EXPECT_EQ(c.ownIndex, ownIndex);
        EXPECT_EQ(c.mark, queue.mark);
        if (c.mark) {
            EXPECT_EQ(566, queue.markX);
        }
    }
}

TEST(GameCenterLayout, Thumb_FillsTheBarAtTheLastPosition) {
    struct Case {
        int firstRow, tables, y, height;
    } const cases[] = {{0, 10, 50, 152}, {3, 10, 164, 152}, {6, 10, 279, 153}, {60, 64, 408, 24}};
    for (const Case& c : cases) {
        const layout::Thumb thumb = layout::LayoutThumb(c.firstRow, c.tables);
        EXPECT_EQ(c.y, thumb.y) << c.firstRow << "/" << c.tables;
        EXPECT_EQ(c.height, thumb.height) << c.firstRow << "/" << c.tables;
    }
}

TEST(GameCenterLayout, Pulse_RisesAndFallsOverAHundredAndTwentyFrames) {
    // The angle runs from 0 at frame 0 to 180 at frame 119 and wraps to 0 at 120. Pulse(60) is
    // close to 1, at the angle of 90.
    EXPECT_EQ(0, layout::PulseAngle(0));
    EXPECT_EQ(90, layout::PulseAngle(60));
    EXPECT_EQ(180, layout::PulseAngle(119));
    EXPECT_EQ(0, layout::PulseAngle(120));
    EXPECT_NEAR(1.0, layout::Pulse(60), 1e-3);
}

}  // namespace
