/*
 * Exercises game::FileLoader against archives that arctool builds fresh for each test. Pack writes
 * loose files under a per-archive source folder and packs them. Load reads a name back as text, or
 * returns "<missing>" when the loader's result is nonzero. The tests cover archive precedence, the
 * Push/Pop prefix stack for relative names, ReadText's line folding, and cached mounts.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "game/app/FileLoader.h"
#include "game/app/tests/TestFiles.h"
#include "tools/arctool/ArcTool.h"

namespace {

// Packs `files` (name below "resource/" -> bytes) into folder/archive.
void Pack(const std::filesystem::path& folder, const std::string& archive,
          const std::vector<std::pair<std::string, std::string>>& files) {
    // Each archive gets its own src_ folder, so files packed into one archive never end up in
    // another archive packed into the same folder.
    const auto source = folder / ("src_" + archive);
    for (const auto& [name, bytes] : files) testfiles::WriteFile(source / "resource" / name, bytes);
    std::ostringstream out, err;
    // An ASSERT inside a void helper returns only from Pack, so the calling test goes on and shows
    // arctool's error text.
    ASSERT_EQ(0, arctool::Run({"pack", (folder / archive).string(), source.string()}, out, err)) << err.str();
}

std::string Load(game::FileLoader& loader, const std::wstring& name) {
    std::vector<std::uint8_t> bytes;
    // Mapping absence to a sentinel string lets each expectation compare found bytes and a missing
    // name the same way.
    if (loader.Load(bytes, name, 0, 0) != 0) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

TEST(FileLoader, LaterArchiveWins_AndMissingArchivesAreSkipped) {
    const auto folder = testfiles::FreshFolder();
    Pack(folder, "data.arc", {{"a.txt", "data"}, {"common/b.txt", "data b"}});
    Pack(folder, "patch03.arc", {{"a.txt", "patch03"}});
    // Only data.arc and patch03.arc exist, so the loader has to skip any other archive names it
    // tries; patch03's a.txt overrides the one in data.arc.
    game::FileLoader loader(testfiles::Win(folder));
    EXPECT_EQ("patch03", Load(loader, L"a.txt"));
    EXPECT_EQ("data b", Load(loader, L"common/b.txt"));
    EXPECT_EQ("<missing>", Load(loader, L"c.txt"));
    EXPECT_TRUE(loader.HasDataArchive());
    // Remounting onto a folder that does not exist leaves no archive behind, so HasDataArchive
    // turns false.
    loader.Mount(testfiles::Win(folder / "none"), false);
    EXPECT_FALSE(loader.HasDataArchive());
}

TEST(FileLoader, RelativeNamesReadBelowTheCurrentFolder) {
    const auto folder = testfiles::FreshFolder();
    Pack(folder, "data.arc", {{"common/cursor03.wav", "wave"}, {"cursor03.wav", "top"}});
    game::FileLoader loader(testfiles::Win(folder) + L"\\");
    // While common/ is pushed, cursor03.wav resolves to common/cursor03.wav ("wave"); after Pop it
    // names the top-level file ("top").
    loader.Push(L"common/");
    EXPECT_EQ("wave", Load(loader, L"cursor03.wav"));
    // Absolute names go to the mounts unchanged: behind the mount point they name nothing here.
    EXPECT_EQ("<missing>", Load(loader, L"/cursor03.wav"));
    EXPECT_EQ("<missing>", Load(loader, L"C:cursor03.wav"));
    loader.Pop();
    EXPECT_EQ("top", Load(loader, L"cursor03.wav"));
}

TEST(FileLoader, ReadText_FoldsCrLfAndStopsAtZero) {
    const auto folder = testfiles::FreshFolder();
    Pack(folder, "data.arc", {{"t.txt", std::string("a\r\nb\rc\n")}, {"z.txt", std::string("ab\0cd", 5)}});
    game::FileLoader loader(testfiles::Win(folder));
    std::string text = "old";
    // A 0 return means the file was found. Only CR LF pairs fold to LF and a lone CR stays, so
    // "a\r\nb\rc\n" becomes "a\nb\rc\n". The old contents are replaced, not appended to.
    EXPECT_EQ(0u, loader.ReadText(text, L"t.txt"));
    EXPECT_EQ("a\nb\rc\n", text);
    EXPECT_EQ(0u, loader.ReadText(text, L"z.txt"));
    EXPECT_EQ("ab", text);
    // A missing file returns 2 and still leaves the string empty.
    EXPECT_EQ(2u, loader.ReadText(text, L"none.txt"));
    EXPECT_EQ("", text);
}

TEST(FileLoader, CachedMount_ReadsEachArchiveOnceForTheProcess) {
    const auto folder = testfiles::FreshFolder();
    Pack(folder, "data.arc", {{"a.txt", "first"}});
    game::FileLoader loader(testfiles::Win(folder));
    // This first cached mount reads data.arc into the cache that the later mounts below are
    // compared against.
    loader.Mount(testfiles::Win(folder), true);
    EXPECT_EQ("first", Load(loader, L"a.txt"));
    // The files change on disk; a second cached mount reuses what was read.
    std::filesystem::remove(folder / "data.arc");
    loader.Mount(testfiles::Win(folder), true);
    EXPECT_EQ("first", Load(loader, L"a.txt"));
    // An uncached mount reads the disk again.
    loader.Mount(testfiles::Win(folder), false);
    EXPECT_EQ("<missing>", Load(loader, L"a.txt"));
}

}  // namespace
