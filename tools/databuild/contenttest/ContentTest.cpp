// The project's own content, as built by databuild into the build folder before these tests run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "framework/ArchiveLoader.h"
#include "framework/Param.h"
#include "framework/PathUtil.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"
#include "tools/databuild/ContentLists.h"
#include "tools/databuild/KeyList.h"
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

// Every key list of content/keys checks out: names match their keys, and every key the game reads
// is named.
TEST(Content, KeyLists_NameEveryKeyTheGameReads_WithItsCrc) {
    std::vector<databuild::KeyName> keys;
    ASSERT_EQ(databuild::ReadKeyLists(CONTENT_DIR, keys), "");
    std::vector<databuild::ManifestLine> reads;
    ASSERT_EQ(databuild::ReadReadsLists(CONTENT_DIR, reads), "");
    std::string all;
    for (const auto& problem : databuild::CheckKeys(keys, reads)) all += problem + "\n";
    EXPECT_EQ(all, "");
    std::map<std::uint32_t, std::string> names;
    std::set<std::string> files;
    for (const auto& k : keys) {
        names[k.key] = k.name;
        files.insert(k.file);
    }
    for (const char* topic : {"motions.txt", "framework.txt", "stages.txt"})
        EXPECT_TRUE(files.count(topic)) << topic;
    // Keys that the code reads by these values.
    EXPECT_EQ(names.at(0x19CD3EFEu), "life");
    EXPECT_EQ(names.at(0xEC462584u), "scale");
}

// Keys of the motion table that the character code has fixed; the table names every other one.
TEST(Content, MotionKeyTable_NamesAll105Motions_WithTheFixedKeys) {
    const std::map<int, std::uint32_t> fixed = {{0, 0x01611C7Fu},  {1, 0x9A185F49u}, {2, 0x6017622Au},
                                                {3, 0x54BDD1EAu},  {4, 0x23BAE17Cu}, {103, 0x7A08C13Eu},
                                                {104, 0xD00109B5u}};
    std::vector<databuild::KeyName> keys;
    ASSERT_EQ(databuild::ReadKeyLists(CONTENT_DIR, keys), "");
    std::map<std::uint32_t, int> seen;
    std::vector<std::string> names;
    for (const auto& k : keys) {
        if (k.file != "motions.txt") continue;
        const int index = std::atoi(k.text.c_str());
        ASSERT_EQ(index, static_cast<int>(names.size())) << k.name;
        if (fixed.count(index)) {
            EXPECT_EQ(k.key, fixed.at(index)) << k.name;
        }
        EXPECT_TRUE(seen.emplace(k.key, index).second) << k.name;
        names.push_back(k.name);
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

}  // namespace
