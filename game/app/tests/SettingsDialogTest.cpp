/*
 * Tests the settings dialog model against a CConfig loaded from a new temporary folder. It checks
 * how the controls show the settings and how kStart, kEnd and Close store the controls back into
 * the config and write config.ini. It also checks how captions, list entries and pointer
 * explanations come from lang/tornelix_lang.ini. SetUp is called again inside the table-driven
 * tests, so each case starts from an empty folder and default settings. The dialog is driven
 * through Select, SetCheck, SetPosition, Command and Tick, and is read back through Find, Caption
 * and Controls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app/Config.h"
#include "game/app/SettingsDialog.h"
#include "game/app/tests/TestFiles.h"
#include "platform/win32/CodePage.h"

namespace {

using D = game::CSettingsDialog;

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testfiles::FreshFolder();
        // The trailing backslash lets file names be appended directly, as the config path below
        // is.
        config.programFolder = testfiles::Win(folder) + L"\\";
        config.Load(config.programFolder + L"config.ini", 1280, 1024);
    }
    void WriteLanguage(const std::wstring& text) {
        // The language file is written as UTF-8 under lang in the test folder.
        testfiles::WriteFile(folder / "lang" / "tornelix_lang.ini", platform::WideToUtf8(text));
    }
    std::string ConfigFile() const { return testfiles::ReadFile(folder / "config.ini"); }
    // Find returns a pointer that is dereferenced directly, so every id asked for here must exist.
    std::wstring Text(const D& dialog, int id) const { return dialog.Find(id)->caption; }

    std::filesystem::path folder;
    game::CConfig config;
};

TEST_F(SettingsDialog, ControlsShowTheSettings) {
    config.Width = 700;  // not in the list: the first entry
    config.BackBufferWidth = 1024;
    config.FullScreen = true;
    config.CpuLevel = 2;
    config.DrawShadow = 1;
    config.InputDelay = 11;
    config.SoundVolume = -2500;
    // The last argument marks anti-aliasing as available; the NoAntiAliasing test passes false.
    const D dialog(config, 1280, 1024, true);

    const game::DialogControl& windows = *dialog.Find(D::kWindowSize);
    EXPECT_EQ((std::vector<std::wstring>{L"640x480", L"800x600", L"1024x768", L"1280x960", L"1600x1200",
                                         L"1920x1440", L"2048x1536"}),
              windows.items);
    EXPECT_EQ(0, windows.selection);
    const game::DialogControl& sizes = *dialog.Find(D::kBackBufferSize);
    // The resolution list stops at 1280x960, which fits within the 1280x1024 passed in. Width 1024
    // selects index 2.
    EXPECT_EQ((std::vector<std::wstring>{L"640x480", L"800x600", L"1024x768", L"1280x960"}), sizes.items);
    EXPECT_EQ(2, sizes.selection);
    const game::DialogControl& delay = *dialog.Find(D::kInputDelay);
    ASSERT_EQ(9u, delay.items.size());
    // Each entry shows frames and whole milliseconds: 4 frames is about 66.7 ms and shows as 66.
    // Indexes 0 to 7 are 3 to 10 frames, and InputDelay 11 is the last entry, index 8.
    EXPECT_EQ(L"3 frames (50 ms)", delay.items[0]);
    EXPECT_EQ(L"4 frames (66 ms)", delay.items[1]);
    EXPECT_EQ(L"10 frames (166 ms)", delay.items[7]);
    EXPECT_EQ(L"ver1 compatible", delay.items[8]);
    EXPECT_EQ(8, delay.selection);
    EXPECT_EQ((std::vector<std::wstring>{L"描画最優先", L"描画優先", L"ロード優先"}),
              dialog.Find(D::kThreadPriority)->items);

    EXPECT_FALSE(dialog.Find(D::kWindowMode)->checked);
    EXPECT_TRUE(dialog.Find(D::kFullScreen)->checked);
    EXPECT_FALSE(dialog.Find(D::kCpuEasy)->checked);
    EXPECT_TRUE(dialog.Find(D::kCpuHard)->checked);
    // DrawShadow 1 shows as a checked box; the default of 2 in the "nothing" case is unchecked,
    // and checking the box writes 1.
    EXPECT_TRUE(dialog.Find(D::kCheckShadow)->checked);
    // The profile-line box is inverted: DrawPlayerProfileLine 1 is unchecked, and checking the box
    // stores 0.
    EXPECT_FALSE(dialog.Find(D::kCheckProfileLine)->checked);
    EXPECT_EQ(-2500, dialog.Find(D::kVolume)->position);
    EXPECT_EQ(-10000, dialog.Find(D::kVolume)->rangeMin);
    EXPECT_EQ(1000, dialog.Find(D::kVolume)->pageSize);
    EXPECT_TRUE(dialog.Find(D::kCheckAntiAliasing)->enabled);
}

// fileText must appear as one unbroken substring of config.ini, so neighbouring keys are also
// checked in order.
struct ChangeCase {
    const char* name;
    std::function<void(D&)> change;
    std::function<void(const game::CConfig&)> check;
    const char* fileText;  // a run of lines the written file holds
};

TEST_F(SettingsDialog, GameStart_StoresEveryControlAndWritesTheFile) {
    using C = const game::CConfig&;
    // The "nothing" case pins the whole default file after one start; the other cases check only
    // the lines that their change touches.
    const ChangeCase cases[] = {
        {"nothing", [](D&) {}, [](C c) { EXPECT_EQ(1, c.PlayCount); },
         "[VIEW]\nDrawPlayerProfileLine=1\nDrawSkip=0\nDrawShadow=2\nBackBufferWidth=640\nBackBufferHeight="
         "480\n"
         "AntiAliasing=1\n[GAME]\nPlayCount=1\nCpuLevel=0\n[SOUND]\nSoundVolume=-1000\n[WINDOW]\nWidth=640\n"
         "Height=480\nFullScreen=0\n[SYSTEM]\nInputDelay=3\nThreadPriority=0\n"},
        {"window size", [](D& d) { d.Select(D::kWindowSize, 2); }, [](C c) { EXPECT_EQ(768, c.Height); },
         "Width=1024\nHeight=768\n"},
        {"resolution", [](D& d) { d.Select(D::kBackBufferSize, 3); },
         [](C c) { EXPECT_EQ(960, c.BackBufferHeight); }, "BackBufferWidth=1280\nBackBufferHeight=960\n"},
        {"full screen", [](D& d) { d.SetCheck(D::kFullScreen, true); },
         [](C c) { EXPECT_TRUE(c.FullScreen); }, "FullScreen=1\n"},
        {"cpu normal", [](D& d) { d.SetCheck(D::kCpuNormal, true); }, [](C c) { EXPECT_EQ(1, c.CpuLevel); },
         "CpuLevel=1\n"},
        {"cpu hard", [](D& d) { d.SetCheck(D::kCpuHard, true); }, [](C c) { EXPECT_EQ(2, c.CpuLevel); },
         "CpuLevel=2\n"},
        {"cpu hard then easy",
         [](D& d) {
             // The CPU buttons act as one group: the last one checked wins, so hard then easy
             // stores 0.
             d.SetCheck(D::kCpuHard, true);
             d.SetCheck(D::kCpuEasy, true);
         },
         [](C c) { EXPECT_EQ(0, c.CpuLevel); }, "CpuLevel=0\n"},
        {"no outline", [](D& d) { d.SetCheck(D::kCheckProfileLine, true); },
         [](C c) { EXPECT_FALSE(c.DrawPlayerProfileLine); }, "DrawPlayerProfileLine=0\n"},
        {"simplified effects", [](D& d) { d.SetCheck(D::kCheckShadow, true); },
         [](C c) { EXPECT_FALSE(c.drawStageEffects); }, "DrawShadow=1\n"},
        {"30 fps", [](D& d) { d.SetCheck(D::kCheckFPS, true); }, [](C c) { EXPECT_EQ(1, c.DrawSkip); },
         "DrawSkip=1\n"},
        {"no anti-aliasing", [](D& d) { d.SetCheck(D::kCheckAntiAliasing, true); },
         [](C c) { EXPECT_FALSE(c.AntiAliasing); }, "AntiAliasing=0\n"},
        {"network report", [](D& d) { d.SetCheck(D::kCheckNetworkReport, true); },
         [](C c) { EXPECT_TRUE(c.NetworkReport); }, "NetworkReport=1\n"},
        {"file cache", [](D& d) { d.SetCheck(D::kCheckFileCache, true); },
         [](C c) { EXPECT_TRUE(c.FileCache); }, "FileCache=1\n"},
        {"ver1 compatible", [](D& d) { d.Select(D::kInputDelay, 8); },
         [](C c) { EXPECT_EQ(11, c.InputDelay); }, "InputDelay=11\n"},
        {"delay 5", [](D& d) { d.Select(D::kInputDelay, 2); }, [](C c) { EXPECT_EQ(5, c.InputDelay); },
         "InputDelay=5\n"},
        {"priority", [](D& d) { d.Select(D::kThreadPriority, 2); },
         [](C c) { EXPECT_EQ(2, c.ThreadPriority); }, "ThreadPriority=2\n"},
        {"volume", [](D& d) { d.SetPosition(D::kVolume, -2500); },
         [](C c) { EXPECT_EQ(-2500, c.SoundVolume); }, "SoundVolume=-2500\n"},
        {"volume clamped", [](D& d) { d.SetPosition(D::kVolume, -20000); },
         [](C c) { EXPECT_EQ(-10000, c.SoundVolume); }, "SoundVolume=-10000\n"},
        {"a list selection on a radio button is ignored", [](D& d) { d.Select(D::kFullScreen, 1); },
         [](C c) { EXPECT_FALSE(c.FullScreen); }, "FullScreen=0\n"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for a new folder and default settings, which is why PlayCount is 1
        // after each start rather than a running total.
        SetUp();
        D dialog(config, 1280, 1024, true);
        c.change(dialog);
        // kStart stores the controls, ends the dialog with result 0, counts one play and writes
        // the file.
        dialog.Command(D::kStart);
        EXPECT_TRUE(dialog.Ended());
        EXPECT_EQ(0, dialog.Result());
        EXPECT_EQ(1, config.PlayCount);
        c.check(config);
        EXPECT_NE(std::string::npos, ConfigFile().find(c.fileText)) << ConfigFile();
    }
}

TEST_F(SettingsDialog, GameEndAndClose_StoreWithoutCountingAndEndWithMinusOne) {
    // true ends through the kEnd button and false through Close; both must behave the same.
    for (const bool button : {true, false}) {
        SetUp();
        D dialog(config, 1280, 1024, true);
        dialog.SetCheck(D::kCpuHard, true);
        if (button)
            dialog.Command(D::kEnd);
        else
            dialog.Close();
        EXPECT_TRUE(dialog.Ended());
        EXPECT_EQ(-1, dialog.Result());
        EXPECT_EQ(0, config.PlayCount);
        // The file is still written with the changed CPU level, but PlayCount stays 0.
        EXPECT_NE(std::string::npos, ConfigFile().find("PlayCount=0\nCpuLevel=2\n"));

        // The ended dialog takes nothing more.
        dialog.Command(D::kStart);
        // After the dialog has ended, neither a start nor a new check changes the result, the
        // count or the controls.
        dialog.SetCheck(D::kCpuEasy, true);
        EXPECT_EQ(-1, dialog.Result());
        EXPECT_EQ(0, config.PlayCount);
        EXPECT_TRUE(dialog.Find(D::kCpuHard)->checked);
    }
}

TEST_F(SettingsDialog, Apply_EmptyListsKeepTheCurrentValues) {
    // No resolution fits a tiny desktop; a present but empty priority list gives no entries.
    WriteLanguage(L"[COMBO]\nThreadPriority=\n");
    config.BackBufferWidth = 800;
    config.BackBufferHeight = 600;
    config.ThreadPriority = 1;
    // At 320x240 no resolution entry fits, so the resolution list is empty.
    D dialog(config, 320, 240, true);
    EXPECT_TRUE(dialog.Find(D::kBackBufferSize)->items.empty());
    EXPECT_TRUE(dialog.Find(D::kThreadPriority)->items.empty());
    // Selecting index 0 in an empty list changes nothing, so kStart keeps 800x600 and priority 1.
    dialog.Select(D::kBackBufferSize, 0);
    dialog.Command(D::kStart);
    EXPECT_EQ(800, config.BackBufferWidth);
    EXPECT_EQ(600, config.BackBufferHeight);
    EXPECT_EQ(1, config.ThreadPriority);
    EXPECT_NE(std::string::npos, ConfigFile().find("BackBufferWidth=800\nBackBufferHeight=600\n"));
}

TEST_F(SettingsDialog, SettingsOutsideTheListsSelectNothing) {
    config.InputDelay = 20;
    config.ThreadPriority = 7;
    config.CpuLevel = 5;
    // InputDelay 20 and ThreadPriority 7 match no entry, so they leave their lists with selection
    // -1.
    D dialog(config, 1280, 1024, true);
    EXPECT_EQ(-1, dialog.Find(D::kInputDelay)->selection);
    EXPECT_EQ(-1, dialog.Find(D::kThreadPriority)->selection);
    dialog.Select(D::kInputDelay, 9);  // one past the end
    EXPECT_EQ(-1, dialog.Find(D::kInputDelay)->selection);
    // Choosing index 0 stores 3 frames. Priority 7 is kept because its list has no selection.
    // CpuLevel 5 checks no radio button and is stored as 0.
    dialog.Select(D::kInputDelay, 0);
    dialog.Command(D::kStart);
    EXPECT_EQ(3, config.InputDelay);
    EXPECT_EQ(7, config.ThreadPriority);
    EXPECT_EQ(0, config.CpuLevel);
}

TEST_F(SettingsDialog, NoAntiAliasing_SwitchesItOffAndLocksTheCheckBox) {
    config.AntiAliasing = true;
    // With false, construction clears config.AntiAliasing at once. The "no anti-aliasing" box then
    // shows checked and locked, and the unchecking below has no effect.
    D dialog(config, 1280, 1024, false);
    EXPECT_FALSE(config.AntiAliasing);
    EXPECT_TRUE(dialog.Find(D::kCheckAntiAliasing)->checked);
    EXPECT_FALSE(dialog.Find(D::kCheckAntiAliasing)->enabled);
    dialog.SetCheck(D::kCheckAntiAliasing, false);
    dialog.Command(D::kStart);
    EXPECT_FALSE(config.AntiAliasing);
    EXPECT_NE(std::string::npos, ConfigFile().find("AntiAliasing=0\n"));
}

TEST_F(SettingsDialog, Test_PlaysAtTheSliderVolume) {
    std::vector<int> played;
    // The callback gets the slider position: first the default -1000, then -3000 after the move.
    // kTest never ends the dialog.
    D dialog(config, 1280, 1024, true, [&](int volume) { played.push_back(volume); });
    dialog.Command(D::kTest);
    dialog.SetPosition(D::kVolume, -3000);
    dialog.Command(D::kTest);
    EXPECT_EQ((std::vector<int>{-1000, -3000}), played);
    EXPECT_FALSE(dialog.Ended());
    // Without a callback, kTest still leaves the dialog open.
    D silent(config, 1280, 1024, true);
    silent.Command(D::kTest);
    EXPECT_FALSE(silent.Ended());
}

TEST_F(SettingsDialog, Language_KeysGiveTextsAndMissingKeysGiveEmptyOnes) {
    // The [COMBO] value is split at commas, but only three priority entries are taken, so d is
    // dropped.
    WriteLanguage(
        L"[Dialog]\nTitle=設定\n[CHECK]\nShadow=演出を軽くする\n[BUTTON]\nOK=はじめる\n[RADIO]\nCpuLevel2="
        L"つよい\n"
        L"[TITLE]\nInfo=説明\n[COMBO]\nThreadPriority=a,b,c,d\n");
    const D dialog(config, 1280, 1024, true);
    EXPECT_EQ(L"設定", dialog.Caption());
    EXPECT_EQ(L"演出を軽くする", Text(dialog, D::kCheckShadow));
    EXPECT_EQ(L"はじめる", Text(dialog, D::kStart));
    EXPECT_EQ(L"つよい", Text(dialog, D::kCpuHard));
    EXPECT_EQ(L"説明", Text(dialog, D::kTitleInfo));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), dialog.Find(D::kThreadPriority)->items);
    // Each control whose key is absent from the file gets an empty caption.
    for (int id : {D::kCheckProfileLine, D::kCheckFPS, D::kEnd, D::kTest, D::kCpuEasy, D::kWindowMode,
                   D::kTitleWindowSize, D::kTitleDebug, D::kInfo})
        EXPECT_EQ(L"", Text(dialog, id)) << id;
    // Two group boxes keep the template's captions.
    EXPECT_EQ(L"CPUレベル", Text(dialog, D::kTitleCpuLevel));
    // The title group box and the display group box keep the template captions because the file
    // gives nothing for them.
    EXPECT_EQ(L"ゲーム画面", Text(dialog, D::kTitleDisplay));
}

TEST_F(SettingsDialog, Language_MissingFileLeavesEveryTextEmpty) {
    D dialog(config, 1280, 1024, true);
    EXPECT_EQ(L"", dialog.Caption());
    int empty = 0;
    for (const game::DialogControl& c : dialog.Controls()) empty += c.caption.empty() ? 1 : 0;
    // 22 captions from the file, the explanation box, the four lists.
    EXPECT_EQ(22 + 1 + 4, empty);
    // The slider keeps its template caption even without a language file.
    EXPECT_EQ(L"Slider1", Text(dialog, D::kVolume));
    // Tick returns true when the explanation changes. The point (20, 140) lies on a check box
    // whose explanation is empty, yet the change still counts.
    EXPECT_TRUE(dialog.Tick(20, 140));  // over a check box: its explanation is empty
    EXPECT_EQ(L"", Text(dialog, D::kInfo));
    dialog.Command(D::kStart);
    EXPECT_TRUE(dialog.Ended());
}

TEST_F(SettingsDialog, Explanation_FollowsThePointer) {
    WriteLanguage(
        L"[INFO]\nWindowSize=大きさ\nCheckShadow=影<br>と演出\nCheckFileCache=cache\nThreadPriority=prio\n"
        L"Display=screen\n");
    D dialog(config, 1280, 1024, true);
    // Pointer positions are taken at the middle of each control's rectangle.
    const auto centre = [&](int id) {
        const game::DialogRect r = dialog.Find(id)->rect;
        return std::pair<int, int>{r.x + r.width / 2, r.y + r.height / 2};
    };
    struct Step {
        int id;  // the control under the pointer; 0 outside all
        bool changed;
        const wchar_t* text;
    };
    // <br> in the file becomes a newline. Repeating the same position returns false and keeps the
    // text. A list or radio button is explained by the group box that contains it.
    const Step steps[] = {
        {D::kCheckShadow, true, L"影\nと演出"},
        {D::kCheckShadow, false, L"影\nと演出"},
        {0, true, L""},
        {0, false, L""},
        {D::kCheckFileCache, true, L"cache"},
        {D::kThreadPriority, true, L"prio"},  // the list lies inside its registered group box
        {D::kWindowMode, true, L"screen"},    // so do the radio buttons
        {D::kTitleWindowSize, true, L"大きさ"},
        {D::kCheckProfileLine, true, L""},  // a registered control without a text
        {0, true, L""},
    };
    for (const Step& s : steps) {
        const auto [x, y] = s.id != 0 ? centre(s.id) : std::pair<int, int>{230, 270};  // on a button
        EXPECT_EQ(s.changed, dialog.Tick(x, y)) << s.id;
        EXPECT_EQ(s.text, Text(dialog, D::kInfo)) << s.id;
    }
    // The right and bottom edges are outside.
    const game::DialogRect box = dialog.Find(D::kTitleWindowSize)->rect;
    // Rectangles are half open: the last pixel column, width - 1, is still inside.
    dialog.Tick(box.x + box.width - 1, box.y);
    EXPECT_EQ(L"大きさ", Text(dialog, D::kInfo));
    dialog.Tick(box.x + box.width, box.y + box.height);
    EXPECT_EQ(L"", Text(dialog, D::kInfo));
}

TEST_F(SettingsDialog, ShippedLanguageFile_HasEveryText) {
    std::filesystem::create_directories(folder / "lang");
    // The shipped language file is found relative to TEST_FIXTURES_DIR.
    std::filesystem::copy_file(
        std::filesystem::path(TEST_FIXTURES_DIR) / "../../../../content/lang/tornelix_lang.ini",
        folder / "lang" / "tornelix_lang.ini");
    D dialog(config, 1280, 1024, true);
    EXPECT_FALSE(dialog.Caption().empty());
    for (const game::DialogControl& c : dialog.Controls()) {
        // Drop-down lists and the explanation box are skipped, since their captions stay empty
        // even with a full file.
        if (c.kind == game::DialogControlKind::DropDownList || c.id == D::kInfo) continue;
        EXPECT_FALSE(c.caption.empty()) << c.id;
    }
    EXPECT_EQ((std::vector<std::wstring>{L"描画最優先", L"描画優先", L"ロード優先"}),
              dialog.Find(D::kThreadPriority)->items);
    for (int id :
         {D::kTitleWindowSize, D::kTitleBackBufferSize, D::kTitleDisplay, D::kCheckProfileLine,
          D::kCheckShadow, D::kCheckFPS, D::kCheckAntiAliasing, D::kCheckNetworkReport, D::kCheckFileCache,
          D::kTitleCpuLevel, D::kTitleInputDelay, D::kTitleSoundVolume, D::kTitleThreadPriority}) {
        const game::DialogRect r = dialog.Find(id)->rect;
        // One pixel inside the top-left corner, each listed control must give a non-empty
        // explanation in which every <br> has been replaced.
        dialog.Tick(r.x + 1, r.y + 1);
        EXPECT_FALSE(Text(dialog, D::kInfo).empty()) << id;
        EXPECT_EQ(std::wstring::npos, Text(dialog, D::kInfo).find(L"<br>")) << id;
    }
}

}  // namespace
