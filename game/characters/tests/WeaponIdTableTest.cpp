/*
 * Checks how WeaponIdTable builds a 0/1 matrix for each of two characters, with rows for that
 * character's own weapon numbers and columns for the opponent's. MapLoader serves the weapon lists
 * and matchup files from memory. The error-box hook collects every reported problem as a (text,
 * caption) pair. SetUp gives character 1 a list with a repeated name and character 2 a plain list.
 * Each test then varies character 1's file for character 2 and compares result and boxes after
 * Load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "game/characters/WeaponIdTable.h"
#include "graphics/ErrorBox.h"

namespace {

using game::WeaponIdMatrix;
using Box = std::pair<std::string, std::string>;  // text, caption

// The captions in Shift-JIS.
const std::string kDuplicate =
    "\x91\xBD\x8F"
    "d\x93o\x98^\x83G\x83\x89\x81[";                           // 多重登録エラー
const std::string kUnknown = "\x95s\x96\xBE\x82\xC8WeaponID";  // 不明なWeaponID
const std::string kUnset = "\x96\xA2\x90\xDD\x92\xE8\x82\xCCWeaponID\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// The literal is split so the C after \x83 is not read into that hex escape, which takes every hex
// digit that follows; kDuplicate is split for the same reason.
const std::string kUnreadable =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1";

// Serves bytes from files by name. A missing name leaves out empty and answers 2, and the table
// reports that file as unreadable. The two trailing numbers are ignored.
class MapLoader : public common::IFileLoader {
public:
    std::map<std::wstring, std::string> files;
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        out.clear();
        const auto found = files.find(name);
        if (found == files.end()) return 2;
        out.assign(found->second.begin(), found->second.end());
        return 0;
    }
};

class WeaponIdTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this, so TearDown must remove the hook before the fixture and its
        // boxes vector go away.
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.emplace_back(text, caption);
        });
        // Character 1: a repeated name, comments and blank lines that take no number.
        loader.files[L"player/01/weapon/wid.txt"] =
            "  shot_a   // the first\r\n// only a comment\n\n\tshot_b\nshot_a\nshot_c";
        // Character 2 has x, y and z, numbered 0 to 2, which gives character 1's rows three
        // columns. Its file for character 1 gives all three rows the column of shot_c, number 3.
        loader.files[L"player/02/weapon/wid.txt"] = "x\ny\nz\n";
        loader.files[L"player/02/weapon/01.txt"] = "$x, y, z\nshot_c\n";
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    // Reads both lists, then each character's file named after the opponent's number: 02.txt for
    // character 1 and 01.txt for character 2.
    bool Load() { return game::WeaponIdTable::Load(result, &loader, 1, 2); }

    MapLoader loader;
    std::array<WeaponIdMatrix, 2> result;
    std::vector<Box> boxes;
};

TEST_F(WeaponIdTableTest, RowsGroupsAndNumbering) {
    // Character 1's file for itself is never read; its one line would otherwise raise an
    // unknown-name box.
    loader.files[L"player/01/weapon/01.txt"] = "unused";
    loader.files[L"player/01/weapon/02.txt"] =
        "$shot_a, shot_b   // two rows\n"
        "x\n"
        "y\n"
        "&g\n"
        "x\n"
        "z\n"
        "$shot_c\n"
        "g\n";
    ASSERT_TRUE(Load());
    // shot_a 0, shot_b 1, the repeat uses up 2, shot_c 3.
    const WeaponIdMatrix own = {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 1}};
    EXPECT_EQ(own, result[0]);
    const WeaponIdMatrix other = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    EXPECT_EQ(other, result[1]);
    EXPECT_EQ((std::vector<Box>{{"shot_a", kDuplicate}}), boxes);
}

TEST_F(WeaponIdTableTest, ProblemsAreReportedAndLeftOut) {
    struct Case {
        const char* what;
        std::string file;                      // player/01/weapon/02.txt
        std::vector<std::pair<int, int>> set;  // the cells of result[0] that are 1
        std::vector<Box> boxes;                // after the duplicate of wid.txt
    };
    // The name y is found between thousands of spaces, and the two-thousand-character comment
    // after it is dropped.
    const std::string longLine = "$shot_a, shot_b, shot_c\n" + std::string(5000, ' ') + "y" +
                                 std::string(3000, ' ') + "// " + std::string(2000, 'c') + "\n";
    // No case names the repeat's number 2 in a $ line, yet only the case that leaves out shot_a
    // and shot_c raises the unset box. A repeated &g is reported, but its names still join the
    // same group.
    const Case cases[] = {
        {"an unknown opponent weapon",
         "$shot_a, shot_b, shot_c\nnope\nx\n",
         {{0, 0}, {1, 0}, {3, 0}},
         {{"nope", kUnknown}}},
        {"a name before any group or rows",
         "x\n$shot_a, shot_b, shot_c\ny\n",
         {{0, 1}, {1, 1}, {3, 1}},
         {{"x", kUnknown}}},
        {"a name after a group line joins the group, not the matrix",
         "$shot_a, shot_b, shot_c\n&g\nz\n$shot_a\ny\n",
         {{0, 1}},
         {}},
        {"an unknown own weapon spoils its block up to the next header",
         "$shot_a, bogus\nx\n$shot_b, shot_c\ny\n",
         {{1, 1}, {3, 1}},
         {{"$shot_a, bogus", kUnknown}}},
        {"a repeated group",
         "&g\nx\n&g\ny\n$shot_a, shot_b, shot_c\ng\n",
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 0}, {3, 1}},
         {{"&g", kDuplicate}}},
        {"a group named inside itself adds nothing",
         "&g\nx\ng\ng\ng\ng\n$shot_a, shot_b, shot_c\ng\n",
         {{0, 0}, {1, 0}, {3, 0}},
         {}},
        {"own weapons that no $ line names", "$shot_b\nz\n", {{1, 2}}, {{"chrId=1, 2", kUnset}}},
        {"a line longer than any fixed buffer", longLine, {{0, 1}, {1, 1}, {3, 1}}, {}},
    };
    for (const Case& c : cases) {
        boxes.clear();
        loader.files[L"player/01/weapon/02.txt"] = c.file;
        ASSERT_TRUE(Load()) << c.what;
        WeaponIdMatrix expected(4, std::vector<int>(3, 0));
        for (auto [row, column] : c.set) expected[row][column] = 1;
        EXPECT_EQ(expected, result[0]) << c.what;
        // Each Load reads wid.txt again, so its duplicate shot_a box comes first in every case.
        std::vector<Box> want = {{"shot_a", kDuplicate}};
        want.insert(want.end(), c.boxes.begin(), c.boxes.end());
        EXPECT_EQ(want, boxes) << c.what;
    }
}

TEST_F(WeaponIdTableTest, MissingOrEmptyFile_ReportedWithFullSizedTables) {
    loader.files[L"player/01/weapon/02.txt"] = "";
    // An empty matchup file fails Load as a missing one would, but both tables keep the full sizes
    // given by the two lists.
    EXPECT_FALSE(Load());
    ASSERT_EQ(4u, result[0].size());
    EXPECT_EQ(3u, result[0][3].size());
    EXPECT_EQ(3u, result[1].size());
    EXPECT_EQ(4u, result[1][0].size());
    EXPECT_NE(boxes.end(),
              std::find(boxes.begin(), boxes.end(), Box{"player/01/weapon/02.txt", kUnreadable}));

    boxes.clear();
    // Without character 2's list it counts no weapons: its table has no rows, and character 1's
    // rows have no columns.
    loader.files.erase(L"player/02/weapon/wid.txt");
    EXPECT_FALSE(Load());
    EXPECT_EQ(0u, result[1].size());
    EXPECT_EQ(0u, result[0][0].size());
    EXPECT_NE(boxes.end(),
              std::find(boxes.begin(), boxes.end(), Box{"player/02/weapon/wid.txt", kUnreadable}));
}

}  // namespace

// A content author learns the file and line on standard error; the damaged bytes of a line reach
// neither the terminal nor the box as they are.
TEST_F(WeaponIdTableTest, ProblemsNameTheFileAndLineAndEscapeDamagedBytes) {
    loader.files[L"player/01/weapon/02.txt"] = "// header\n$shot_a, shot_b, shot_c\nx\n\x1b[2Jbad\xff\n";
    ::testing::internal::CaptureStderr();
    // An unknown name is reported but does not fail Load.
    EXPECT_TRUE(Load());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("player/01/weapon/02.txt(4): 不明なWeaponID: \\x1b[2Jbad\\xff"))
        << err;
    EXPECT_EQ(std::string::npos, err.find('\x1b')) << err;
    EXPECT_NE(boxes.end(), std::find(boxes.begin(), boxes.end(), Box{"\\x1b[2Jbad\\xff", kUnknown}));
}
