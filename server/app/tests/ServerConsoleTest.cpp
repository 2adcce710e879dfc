/*
 * Tests the text console that drives the server dialog. A command string goes through
 * ServerConsole::Execute, which reads and edits the ServerDialog's controls and calls the host for
 * what the dialog alone cannot do. FakeHost records each host action as a string, and the dialog's
 * output callback collects each printed line, so a test can compare both. The fixture's Run clears
 * both records first, so each expectation sees only the latest command.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/app/IpList.h"
#include "server/app/ServerConsole.h"

namespace {

using namespace game;
using ::testing::ElementsAre;

// Answers state from its two flags and from fixed counts (2 restarts, 7 failed accepts, which the
// status line must repeat), and records each action as text.
struct FakeHost : IServerConsoleHost {
    bool IsServerRunning() override { return running; }
    bool IsNotifyOn() override { return notifyOn; }
    int GetRestartCount() override { return 2; }
    int GetAcceptFailureCount() override { return 7; }
    void PressButton(int control) override { calls.push_back("button " + std::to_string(control)); }
    void TableSelectionChanged() override { calls.push_back("selection"); }
    void AddNgAddress(std::uint32_t key) override { calls.push_back("ng " + FormatIpKey(key)); }
    bool FindUserAddress(int number, std::uint32_t& key) override {
        if (number != 7) return false;
        key = MakeIpKey(127, 0, 0, 7);
        return true;
    }
    void CloseDialog() override { calls.push_back("close"); }

    bool running = false;
    bool notifyOn = false;
    std::vector<std::string> calls;
};

class ServerConsoleTest : public ::testing::Test {
protected:
    // The dialog prints into `lines`, so `lines` is declared before it; port 5015 and two tables
    // are set up here, then their output is dropped.
    ServerConsoleTest() : dialog([this](const std::string& line) { lines.push_back(line); }) {
        dialog.SetText(kEditPort, L"5015");
        dialog.AddString(kListTables, L"Welcome[R][W]");
        dialog.AddString(kListTables, L"Second");
        lines.clear();
    }
    std::vector<std::string> Run(const std::string& command) {
        host.calls.clear();
        lines.clear();
        console.Execute(command);
        return host.calls;
    }

    std::vector<std::string> lines;
    ServerDialog dialog;
    FakeHost host;
    LanguageTexts texts;
    // Built after the dialog, host and texts it is given, by declaration order.
    ServerConsole console{dialog, host, texts};
};

TEST_F(ServerConsoleTest, Execute_PressesTheButtonsOnlyWhenTheStateDiffers) {
    struct Case {
        bool running;
        bool notifyOn;
        const char* command;
        std::vector<std::string> calls;
    };
    // Button 1 is start/stop, 2 is notify, 3 is reload. A trailing newline is ignored, while an
    // unknown notify argument and a blank command do nothing.
    const Case cases[] = {
        {false, false, "start", {"button 1"}},
        {true, false, "start", {}},
        {true, false, "stop\n", {"button 1"}},
        {false, false, "stop", {}},
        {false, false, "notify on", {"button 2"}},
        {false, true, "notify on", {}},
        {false, true, "notify off", {"button 2"}},
        {false, false, "notify maybe", {}},
        {false, false, "reload", {"button 3"}},
        {false, false, "quit", {"close"}},
        {false, false, "  ", {}},
    };
    for (const Case& c : cases) {
        host.running = c.running;
        host.notifyOn = c.notifyOn;
        EXPECT_EQ(c.calls, Run(c.command)) << c.command;
    }
}

TEST_F(ServerConsoleTest, Execute_AddsNgAddressesFromTextOrFromTheUserRecord) {
    EXPECT_THAT(Run("ng 10.1.2.3"), ElementsAre("ng 10.1.2.3"));
    // An octet of 300 is refused with an error line and no host call.
    EXPECT_THAT(Run("ng 10.1.2.300"), ElementsAre());
    EXPECT_THAT(lines, ElementsAre("error bad address: 10.1.2.300"));
    EXPECT_THAT(Run("ng-user 7"), ElementsAre("ng 127.0.0.7"));
    EXPECT_THAT(Run("ng-user 8"), ElementsAre());
    EXPECT_THAT(lines, ElementsAre("error no user 8"));
}

TEST_F(ServerConsoleTest, Execute_EditsNoticeAndPortOnlyWhileWritable) {
    Run("notice Hello  there");
    EXPECT_EQ(L"Hello  there", dialog.GetText(kEditNotice));
    dialog.SetNoticeReadOnly(true);
    Run("notice changed");
    EXPECT_EQ(L"Hello  there", dialog.GetText(kEditNotice));
    Run("port 6000");
    EXPECT_EQ(L"6000", dialog.GetText(kEditPort));
    dialog.EnablePort(false);
    Run("port 7000");
    EXPECT_EQ(L"6000", dialog.GetText(kEditPort));
    EXPECT_THAT(lines, ElementsAre("error the port cannot change while the server runs"));
}

TEST_F(ServerConsoleTest, Execute_SelectsTablesAndListsRows) {
    EXPECT_THAT(Run("table 1"), ElementsAre("selection"));
    EXPECT_EQ(1, dialog.GetCurSel(kListTables));
    // With two tables, index 2 is out of range and, like a non-number, leaves the selection alone
    // without telling the host.
    EXPECT_THAT(Run("table 2"), ElementsAre());
    EXPECT_THAT(Run("table x"), ElementsAre());
    Run("tables");
    EXPECT_THAT(lines, ElementsAre("table 0 Welcome[R][W]", "table 1 Second", "tables 2"));
    dialog.AddString(kListUsers, L"[0000]ab          :(127.0.0.2)");
    Run("users");
    EXPECT_THAT(lines, ElementsAre("user [0000]ab          :(127.0.0.2)", "users 1"));
}

TEST_F(ServerConsoleTest, Execute_TicksCheckBoxesAndReportsStatus) {
    Run("public on");
    Run("autoreport off");
    Run("autorestart on");
    // Run clears `lines` for each command, so only the third command's echo is left to check.
    EXPECT_THAT(lines, ElementsAre("check autorestart 1"));
    host.running = true;
    Run("status");
    // users=0 because the user list is empty; restarts and acceptfailures come from FakeHost.
    EXPECT_THAT(lines,
                ElementsAre("status running port=5015 users=0 tables=2 notify=off public=1 autorestart=1 "
                            "autoreport=0 restarts=2 acceptfailures=7"));
    Run("frobnicate");
    EXPECT_THAT(lines, ElementsAre("error unknown command frobnicate (help lists them)"));
}

TEST(ServerDialog, Output_PrintsMultiLineTextsAndRedrawnLists) {
    std::vector<std::string> lines;
    ServerDialog dialog([&](const std::string& line) { lines.push_back(line); });
    dialog.SetText(kEditLog, L"first\r\nsecond");
    // While redraw is off, clearing and adding rows print nothing. Turning it back on prints a
    // header with the table and row count, then each row with its index.
    dialog.SetRedraw(kListSeats, false, 3);
    dialog.ResetContent(kListSeats);
    dialog.AddString(kListSeats, L"[0001]ab          :(127.0.0.2)");
    dialog.AddString(kListSeats, L"--------");
    dialog.SetRedraw(kListSeats, true, 3);
    EXPECT_THAT(lines, ElementsAre("log first", "log second", "seats 3 2",
                                   "seat 0 [0001]ab          :(127.0.0.2)", "seat 1 --------"));
}

TEST(ServerDialog, Lists_FindExactIgnoringCaseAndKeepTheNoticeShort) {
    ServerDialog dialog([](const std::string&) {});
    dialog.AddString(kListUsers, L"[0000]AB");
    // Matching ignores case but needs the whole string, so a prefix gives -1.
    EXPECT_EQ(0, dialog.FindStringExact(kListUsers, L"[0000]ab"));
    EXPECT_EQ(-1, dialog.FindStringExact(kListUsers, L"[0000]a"));
    // The notice keeps at most 63 of the 70 characters.
    dialog.SetText(kEditNotice, std::wstring(70, L'x'));
    EXPECT_EQ(63u, dialog.GetText(kEditNotice).size());
}

}  // namespace
