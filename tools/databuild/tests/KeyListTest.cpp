#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "framework/Crc32.h"
#include "tools/databuild/KeyList.h"
#include "tools/databuild/Validate.h"

namespace {

namespace fs = std::filesystem;
using databuild::KeyName;

std::vector<KeyName> Parse(const std::string& text, const std::string& file = "k.txt") {
    std::vector<KeyName> out;
    EXPECT_EQ(databuild::ParseKeyList(text, file, out), "") << text;
    return out;
}

TEST(KeyList, ParseKeyList_ReadsKeyNameAndText_SkippingComments) {
    const auto keys = Parse(
        "# key name where meaning\n"
        "\n"
        "0x19CD3EFE life param.txt life at 100 %\r\n"
        "  0xec462584   scale\n");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].file, "k.txt");
    EXPECT_EQ(keys[0].line, 3);
    EXPECT_EQ(keys[0].key, 0x19CD3EFEu);
    EXPECT_EQ(keys[0].name, "life");
    EXPECT_EQ(keys[0].text, "param.txt life at 100 %");
    EXPECT_EQ(keys[1].key, 0xEC462584u);
    EXPECT_EQ(keys[1].name, "scale");
    EXPECT_EQ(keys[1].text, "");
}

TEST(KeyList, ParseKeyList_NamesTheBadLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 0x01611C7F stand_pfxgzgg\n", "k.txt(1): a key is written 0x and eight hex digits: 0"},
        {"# c\n19CD3EFE life\n", "k.txt(2): a key is written 0x and eight hex digits: 19CD3EFE"},
        {"0x19CD3EF life\n", "k.txt(1): a key is written 0x and eight hex digits: 0x19CD3EF"},
        {"0x19CD3EFE\n", "k.txt(1): a key without a name"},
        {"0x19CD\x1b[2J\n", "k.txt(1): a key is written 0x and eight hex digits: 0x19CD\\x1b[2J"},
    };
    for (const auto& c : cases) {
        std::vector<KeyName> out;
        EXPECT_EQ(databuild::ParseKeyList(c.text, "k.txt", out), c.error) << c.text;
    }
}

TEST(KeyList, CheckKeys_NamesEveryProblem) {
    std::vector<KeyName> keys = Parse("0x19CD3EFE life a\n0xFB50DF0C fall\n", "a.txt");
    for (auto& k : Parse("0xFB50DF0C fall gravity\n"  // the same name in another list is fine
                         "0x12345678 wrong\n"
                         "0xEC462584 scale\n"
                         "0xEC462584 scale\n"
                         "0x19CD3EFE lives\n",
                         "b.txt"))
        keys.push_back(k);
    std::vector<databuild::ManifestLine> reads;
    ASSERT_EQ(databuild::ParseReads("key p/param.txt 0x19CD3EFE\n"
                                    "key p/param.txt 0x0C21ACDD\n"
                                    "key q/param.txt 0x0C21ACDD\n"
                                    "file p/param.txt\n",
                                    "reads.txt", reads),
              "");
    EXPECT_EQ(
        databuild::CheckKeys(keys, reads),
        (std::vector<std::string>{
            "b.txt(2): the CRC-32 of wrong is not its key", "b.txt(4): scale is in its file twice",
            "b.txt(5): the CRC-32 of lives is not its key", "b.txt(5): lives names the key of life (a.txt)",
            "p/param.txt: key 0x0C21ACDD is named in no key list"}));
    EXPECT_EQ(databuild::CheckKeys(Parse("0x19CD3EFE life\n0x0C21ACDD jump_speed\n"), reads),
              std::vector<std::string>{});
}

// Every *.txt file of content/keys is a list, whatever its name; nothing else is.
TEST(KeyList, ReadKeyLists_TakesEveryTextFileOfTheKeysFolder) {
    const fs::path root =
        fs::temp_directory_path() / ("keylist_test_" + std::to_string(std::random_device()()));
    fs::remove_all(root);
    auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    };
    std::vector<KeyName> keys;
    EXPECT_EQ(databuild::ReadKeyLists(root.string(), keys),
              (root / "keys").string() + ": no key lists (*.txt)");

    write("keys/stages.txt", "0x6354E264 outer_width_eogxldc all x extent\n");
    write("keys/player03.txt", "# character 03\n0x19CD3EFE life\n");
    write("keys/README.md", "0xZZ not a list\n");
    write("keys/old/x.txt", "not read\n");
    ASSERT_EQ(databuild::ReadKeyLists(root.string(), keys), "");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].file, "player03.txt");
    EXPECT_EQ(keys[0].line, 2);
    EXPECT_EQ(keys[1].file, "stages.txt");
    EXPECT_EQ(keys[1].key, gmlib::Crc32("outer_width_eogxldc"));

    write("keys/zz.txt", "0x1 one\n");
    keys.clear();
    EXPECT_EQ(databuild::ReadKeyLists(root.string(), keys),
              "zz.txt(1): a key is written 0x and eight hex digits: 0x1");
    fs::remove_all(root);
}

}  // namespace
