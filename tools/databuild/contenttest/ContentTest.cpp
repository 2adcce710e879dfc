// The project's own content, as built by databuild into the build folder before these tests run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "framework/ArchiveLoader.h"
#include "framework/Crc32.h"
#include "framework/Param.h"
#include "framework/PathUtil.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"
#include "tools/databuild/ContentLists.h"
#include "tools/databuild/Validate.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Content, ArchivesHoldEverythingTheGameReads) {
    std::vector<databuild::ManifestLine> reads;
    std::vector<databuild::Entry> manifest;
    ASSERT_EQ(databuild::ReadReadsLists(CONTENT_DIR, reads), "");
    ASSERT_EQ(databuild::ReadManifestLists(CONTENT_DIR, manifest), "");
    EXPECT_GT(reads.size(), 8u);
    std::string all;
    for (const auto& problem : databuild::Validate(CONTENT_GAME_DIR, reads, manifest)) all += problem + "\n";
    EXPECT_EQ(all, "");
}

TEST(Content, EveryArchiveIsBuilt_WithCanonicalNamesBelowResource) {
    for (const auto& archive : databuild::kArchives) {
        SCOPED_TRACE(archive);
        const auto path = fs::absolute(fs::path(CONTENT_GAME_DIR) / (archive + ".arc"));
        std::unique_ptr<gmlib::CArchiveLoader> loader(
            gmlib::CArchiveLoader::Open(platform::FromHostPath(path.string()), false));
        ASSERT_TRUE(loader);
        ASSERT_FALSE(loader->GetDirectory().empty());
        for (const auto& [name, entry] : loader->GetDirectory()) {
            EXPECT_EQ(gmlib::CanonicalizePath(name), name) << platform::WideToUtf8(name);
            EXPECT_EQ(name.rfind(L"resource\\", 0), 0u) << platform::WideToUtf8(name);
        }
        if (archive != "data") {
            // A patch archive holds its own patch file and nothing else yet.
            ASSERT_EQ(loader->GetDirectory().size(), 1u);
            EXPECT_EQ(loader->GetDirectory().begin()->first,
                      platform::Utf8ToWide("resource\\" + archive + ".txt"));
        }
    }
}

// Keys of the motion table that the character code has fixed; the table names every other one.
TEST(Content, MotionKeyTable_NamesAll105Motions_WithTheFixedKeys) {
    const std::map<int, std::uint32_t> fixed = {{0, 0x01611C7Fu},  {1, 0x9A185F49u}, {2, 0x6017622Au},
                                                {3, 0x54BDD1EAu},  {4, 0x23BAE17Cu}, {103, 0x7A08C13Eu},
                                                {104, 0xD00109B5u}};
    std::istringstream table(Read(fs::path(CONTENT_DIR) / "keys" / "motions.txt"));
    const std::string keysDoc = Read(fs::path(CONTENT_DIR) / "KEYS.md");
    std::map<std::uint32_t, int> seen;
    std::vector<std::string> names;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int index = -1;
        std::string key, name;
        ASSERT_TRUE(fields >> index >> key >> name) << line;
        ASSERT_EQ(index, static_cast<int>(names.size())) << line;
        const auto value = static_cast<std::uint32_t>(std::stoul(key, nullptr, 16));
        EXPECT_EQ(gmlib::Crc32(name), value) << line;
        if (fixed.count(index)) {
            EXPECT_EQ(value, fixed.at(index)) << line;
        }
        EXPECT_TRUE(seen.emplace(value, index).second) << line;
        EXPECT_NE(keysDoc.find("| " + std::to_string(index) + " | " + key + " | `" + name + "` |"),
                  std::string::npos)
            << "KEYS.md lacks " << line;
        names.push_back(name);
    }
    ASSERT_EQ(names.size(), 105u);

    // The template that characters copy answers every motion key through the param reader.
    const std::string text = Read(fs::path(CONTENT_DIR) / "templates" / "animation.txt");
    std::string error;
    std::unique_ptr<gmlib::CParam> param(
        gmlib::CParam::LoadFile(text.data(), static_cast<unsigned>(text.size()), &error));
    ASSERT_TRUE(param) << error;
    for (const auto& [key, index] : seen)
        EXPECT_EQ(param->GetIntArray(key).size(), 1u) << names[static_cast<std::size_t>(index)];
}

TEST(Content, FrameworkKeyTable_NamesVerifyWithTheCrc_AndAreInKeysDoc) {
    std::istringstream table(Read(fs::path(CONTENT_DIR) / "keys" / "framework.txt"));
    const std::string keysDoc = Read(fs::path(CONTENT_DIR) / "KEYS.md");
    std::map<std::uint32_t, std::string> seen;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, name;
        ASSERT_TRUE(fields >> key >> name) << line;
        const auto value = static_cast<std::uint32_t>(std::stoul(key, nullptr, 16));
        EXPECT_EQ(gmlib::Crc32(name), value) << line;
        EXPECT_TRUE(seen.emplace(value, name).second) << line;
        EXPECT_NE(keysDoc.find("| " + key + " | `" + name + "` |"), std::string::npos)
            << "KEYS.md lacks " << line;
    }
    EXPECT_GT(seen.size(), 100u);
    // Keys that the code reads by these values.
    EXPECT_EQ(seen.at(0x19CD3EFEu), "life");
    EXPECT_EQ(seen.at(0xEC462584u), "scale");
}

}  // namespace
