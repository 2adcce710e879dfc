/*
 * Tests how LoadServerSettings reads server.ini, fills in defaults and clamps values, and how the
 * save and format helpers behave. Each fixture test writes INI text into a temporary directory,
 * loads it, and then reads keys back through the Win32 profile API. This checks both the returned
 * ServerSettings and what was written back to the file.
 */
#include <gtest/gtest.h>

#include "platform/win32/CodePage.h"
#include "platform/win32/Profile.h"
#include "platform/win32/tests/TempDir.h"
#include "server/app/ServerSettings.h"
#include "server/core/ServerGameCenter.h"
#include "server/core/testing/RecordingLog.h"

namespace {

using game::ServerSettings;
using game::TableSettings;

class ServerSettingsTest : public ::testing::Test {
protected:
    ServerSettings Load(const std::string& ini) {
        dir.Write("server.ini", ini);
        return game::LoadServerSettings(Path());
    }
    std::wstring Path() const { return dir.Win("server.ini"); }
    // The "<missing>" default tells an absent key apart from a key stored as an empty string.
    std::wstring Read(const wchar_t* section, const wchar_t* key) const {
        wchar_t buffer[256];
        GetPrivateProfileStringW(section, key, L"<missing>", buffer, 256, Path().c_str());
        return buffer;
    }

    platform::test::TempDir dir;
};

TEST_F(ServerSettingsTest, LoadServerSettings_WritesAndUsesEveryDefault_WhenTheFileIsEmpty) {
    const ServerSettings s = Load("");
    EXPECT_EQ(5015, s.port);
    EXPECT_EQ(64u, s.userLimit);
    EXPECT_EQ(3u, s.sameAddressUserLimit);
    EXPECT_EQ(0, s.autoStart);
    EXPECT_FALSE(s.publicList);
    EXPECT_TRUE(s.autoRestart);
    EXPECT_TRUE(s.autoReport);
    EXPECT_EQ(30u, s.watchingDelay);
    EXPECT_EQ("", s.notifyMessage);
    ASSERT_EQ(1u, s.tables.size());
    EXPECT_EQ("Welcome", s.tables[0].title);
    EXPECT_TRUE(s.tables[0].watch);
    EXPECT_TRUE(s.tables[0].rec);
    EXPECT_EQ(60u, s.tables[0].speed);

    // An empty file gets every default written back, across the CONNECT, ERROR, NOTIFY and Table0
    // sections.
    const std::pair<const wchar_t*, const wchar_t*> written[] = {
        {L"Port", L"5015"},   {L"UserLimit", L"64"}, {L"SameAddressUserLimit", L"3"},
        {L"AutoStart", L"0"}, {L"Public", L"0"},     {L"WatchingDelay", L"30"}};
    for (const auto& [key, value] : written) EXPECT_EQ(value, Read(L"CONNECT", key)) << key;
    EXPECT_EQ(L"1", Read(L"ERROR", L"AutoRestart"));
    EXPECT_EQ(L"1", Read(L"ERROR", L"AutoReport"));
    EXPECT_EQ(L"", Read(L"NOTIFY", L"Message"));
    EXPECT_EQ(L"Welcome", Read(L"Table0", L"Title"));
    EXPECT_EQ(L"1", Read(L"Table0", L"2P_Meter"));
}

TEST_F(ServerSettingsTest, LoadServerSettings_ClampsWatchingDelayWithoutWritingItBack) {
    // Traced: 0 becomes 1, 500 becomes 60, and 45 stays 45. The file still holds the text as
    // written, so the clamp lives only in memory.
    for (const auto& [text, expected] : {std::pair{"0", 1u}, {"500", 60u}, {"45", 45u}}) {
        const ServerSettings s = Load(std::string("[CONNECT]\nWatchingDelay=") + text + "\n");
        EXPECT_EQ(expected, s.watchingDelay) << text;
        EXPECT_EQ(platform::Utf8ToWide(text), Read(L"CONNECT", L"WatchingDelay"));
    }
}

TEST_F(ServerSettingsTest, LoadServerSettings_ReplacesNegativeNumbersWithDefaults) {
    // Port=-1 is replaced by 5015, and that default is written back. SameAddressUserLimit=0 is not
    // negative, so it is kept.
    const ServerSettings s = Load("[CONNECT]\nPort=-1\nSameAddressUserLimit=0\n");
    EXPECT_EQ(5015, s.port);
    EXPECT_EQ(L"5015", Read(L"CONNECT", L"Port"));
    EXPECT_EQ(0u, s.sameAddressUserLimit);
}

TEST_F(ServerSettingsTest, LoadServerSettings_ClampsPercentagesAsUnsigned) {
    // HP 10 rises to 50 and 999 falls to 150. A recovery of -5, read as unsigned, becomes huge and
    // falls to 150, while 120 is kept. Table1, with only a title, gets watch off and rec on.
    const ServerSettings s = Load(
        "[Table0]\nTitle=A\n1P_HP=10\n2P_HP=999\n1P_WeaponRecovery=-5\n2P_WeaponRecovery=120\n"
        "[Table1]\nTitle=B\n");
    ASSERT_EQ(2u, s.tables.size());
    EXPECT_EQ((std::array<std::uint32_t, 2>{50, 150}), s.tables[0].hp);
    EXPECT_EQ((std::array<std::uint32_t, 2>{150, 120}), s.tables[0].weaponRecovery);
    EXPECT_FALSE(s.tables[1].watch);
    EXPECT_TRUE(s.tables[1].rec);
}

TEST_F(ServerSettingsTest, LoadServerSettings_StopsAtTheFirstMissingTitleAndTakesOneMirror) {
    // Table2 is absent, so Table3 is never read. Only the first Mirror=1 is taken. Slow=1 turns
    // the default speed of 60 into 50.
    const ServerSettings s = Load(
        "[Table0]\nTitle=A\nMirror=1\nSlow=1\n[Table1]\nTitle=B\nMirror=1\nEventMode=1\n"
        "[Table3]\nTitle=D\n");
    ASSERT_EQ(2u, s.tables.size());
    EXPECT_TRUE(s.tables[0].mirror);
    EXPECT_FALSE(s.tables[1].mirror);
    EXPECT_EQ(50u, s.tables[0].speed);
    EXPECT_TRUE(s.tables[1].eventMode);
}

TEST_F(ServerSettingsTest, LoadServerSettings_CutsTitlesAndNoticeWithoutSplittingCharacters) {
    // Sixty three-byte UTF-8 characters (180 bytes). Converted to Shift-JIS they are two bytes
    // each.
    const std::string sixty = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "\xE3\x81\x82";  // あ in UTF-8
        return s;
    }();
    const ServerSettings s = Load("[NOTIFY]\nMessage=" + sixty + "\n[Table0]\nTitle=" + sixty + "\n");
    // The title is cut to 48 bytes, which is 24 whole two-byte characters. It ends on a complete
    // pair, not a lone lead byte.
    EXPECT_EQ(48u, s.tables[0].title.size());
    EXPECT_EQ("\x82\xA0", s.tables[0].title.substr(46));
    // 63 characters read, then shortened until the Shift-JIS text fits 63 bytes: 31 characters.
    EXPECT_EQ(62u, s.notifyMessage.size());
    EXPECT_EQ(31u, Read(L"NOTIFY", L"Message").size());
}

TEST(ServerSettings, CutShiftJis_KeepsDoubleByteCharactersWhole) {
    // With a limit of 2, "a" plus a two-byte pair would split the pair, so only "a" is kept. With
    // a limit of 3 the pair fits and "z" is dropped.
    EXPECT_EQ("ab", game::CutShiftJis("ab", 48));
    EXPECT_EQ("a", game::CutShiftJis("a\x82\xA0", 2));
    EXPECT_EQ("a\x82\xA0", game::CutShiftJis("a\x82\xA0z", 3));
    EXPECT_EQ("\x82", game::CutShiftJis("\x82", 3));  // a lone lead byte at the end is one byte
}

TEST(ServerSettings, FormatTableLine_AppendsTheFlagsThatApply) {
    game::testing::RecordingLog log;
    gmlib::CRandomMT random(0);
    game::CServerGameCenter center(2, 64, log, random);
    TableSettings& a = center.GetTable(0).Settings();
    a.title = "T\x82\xA0";
    a.hp = {100, 120};
    a.mirror = a.rec = a.watch = a.eventMode = true;
    a.speed = 50;
    // Flags follow the title in a fixed order. Non-default HP gives [H], and speed 50 gives [S].
    // The title's Shift-JIS bytes come back as a wide string.
    EXPECT_EQ(L"T\u3042[H][M][S][R][W][E]", game::FormatTableLine(center.GetTable(0)));
    center.GetTable(1).Settings().title = "Plain";
    // A table whose settings are left as constructed shows its title alone.
    EXPECT_EQ(L"Plain", game::FormatTableLine(center.GetTable(1)));
}

TEST(ServerSettings, SaveDialogSettings_WritesTheBoxesAndTheNotice) {
    platform::test::TempDir dir;
    const std::wstring path = dir.Win("server.ini");
    // The three booleans map in order to Public=1, AutoRestart=0 and AutoReport=1, checked by
    // searching the raw file text.
    EXPECT_TRUE(game::SaveDialogSettings(path, L"hello", true, false, true));
    EXPECT_TRUE(game::SavePort(path, 6001));
    const std::string text = dir.Read("server.ini");
    for (const char* line : {"Message=hello", "Public=1", "AutoRestart=0", "AutoReport=1", "Port=6001"}) {
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
}

// A "server.ini" that is a folder: the defaults are used, nothing throws, and every save says it failed.
TEST(ServerSettings, AFolderForTheFile_GivesDefaults_AndSavesReportFailure) {
    platform::test::TempDir dir;
    std::filesystem::create_directories(dir.Host("server.ini"));
    const std::wstring path = dir.Win("server.ini");
    const ServerSettings s = game::LoadServerSettings(path);
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(5015, s.port);
    ASSERT_EQ(1u, s.tables.size());  // the default table, though it could not be written
    EXPECT_EQ("Welcome", s.tables[0].title);
    EXPECT_TRUE(s.tables[0].watch);
    EXPECT_TRUE(s.tables[0].rec);
    EXPECT_FALSE(game::SaveDialogSettings(path, L"hello", true, false, true));
    EXPECT_FALSE(game::SavePort(path, 6001));
    // A normal file in the same directory still saves, so the failure comes from that one path
    // being a folder.
    EXPECT_TRUE(game::LoadServerSettings(dir.Win("fine.ini")).saved);
}

}  // namespace
