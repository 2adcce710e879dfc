/*
 * Tests the file loaders: the shared absolute-path check, the disk loader's offset and length
 * rules and result codes, the virtual loader's stack of mounts, and the path manager's folder
 * stack. FakeLoader stands in for a mount. It answers from a table and records each name it is
 * asked for, so the tests can see how the virtual loader joins a mount folder to a name. Result
 * code 0 means success; in these cases 2 comes back for a missing file and 3 for a range starting
 * past the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/FileLoader.h"
#include "framework/PathManager.h"
#include "framework/VirtualFileLoader.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::test::TempDir;

Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A leading slash of either kind, or a single character before a colon, makes a name absolute. A
// colon in the first place does not.
TEST(FileLoader, IsAbsolutePath_SingleTestForEveryLoader) {
    struct Case {
        const wchar_t* name;
        bool absolute;
    } cases[] = {{L"", false},  {L"a", false}, {L"a/b", false}, {L"\\a", true},
                 {L"/a", true}, {L"C:", true}, {L"z:x", true},  {L":a", false}};
    for (const Case& c : cases) EXPECT_EQ(c.absolute, gmlib::IsAbsolutePath(c.name)) << c.name;
}

TEST(CFileLoader, Load_RangesAndResultCodes) {
    TempDir dir;
    dir.Write("f.bin", "0123456789");
    const std::wstring name = dir.Win("f.bin");
    struct Case {
        std::uint32_t offset, length;
        common::LoadResult result;
        const char* bytes;
    } cases[] = {
        {0, 0, 0, "0123456789"},                      // length 0: to the end
        {3, 4, 0, "3456"},       {7, 100, 0, "789"},  // cut to what remains
        {10, 0, 0, ""},                               // offset at the end
        {11, 0, 3, ""},                               // one beyond
        {0xFFFFFFFF, 1, 3, ""},
    };
    gmlib::CFileLoader loader;
    // Out starts non-empty each time, so the cases show that a failing or empty load clears it.
    for (const Case& c : cases) {
        Bytes out = B("stale");
        EXPECT_EQ(c.result, loader.Load(out, name, c.offset, c.length)) << c.offset << "+" << c.length;
        EXPECT_EQ(B(c.bytes), out) << c.offset << "+" << c.length;
    }
    Bytes out = B("stale");
    // A missing file gives 2 and also clears out.
    EXPECT_EQ(2u, loader.Load(out, dir.Win("missing.bin"), 0, 0));
    EXPECT_TRUE(out.empty());
    // Names are canonicalised first: "." and ".." and either separator.
    std::wstring dotted = dir.Win("x/../f.bin");
    EXPECT_EQ(0u, loader.Load(out, dotted, 0, 2));
    EXPECT_EQ(B("01"), out);
}

// A loader that answers from a table, or with a fixed failure, and records the names asked for.
class FakeLoader : public gmlib::AFileLoader {
public:
    // failure is what LoadImpl returns for a name not in the table, 3 by default.
    FakeLoader(std::map<std::wstring, std::string> files, common::LoadResult failure = 3)
        : files(std::move(files)), failure(failure) {}
    std::vector<std::wstring> asked;

protected:
    // Names are matched exactly, with no case folding or separator change, so a hit proves the
    // virtual loader built exactly that name. Out is cleared even on a miss.
    common::LoadResult LoadImpl(Bytes& out, const std::wstring& name, std::uint32_t, std::uint32_t) override {
        asked.push_back(name);
        out.clear();
        auto it = files.find(name);
        if (it == files.end()) return failure;
        out = B(it->second);
        return 0;
    }

private:
    std::map<std::wstring, std::string> files;
    common::LoadResult failure;
};

TEST(CVirtualFileLoader, LaterMountsWinAndUnmountRestoresEarlierOnes) {
    gmlib::CVirtualFileLoader vfs;
    auto base = std::make_shared<FakeLoader>(
        std::map<std::wstring, std::string>{{L"res/a.txt", "base a"}, {L"res/b.txt", "base b"}});
    auto patch =
        std::make_shared<FakeLoader>(std::map<std::wstring, std::string>{{L"res/a.txt", "patch a"}}, 5);
    EXPECT_EQ(0, vfs.Mount(base, L"res"));  // "/" appended
    EXPECT_EQ(0, vfs.Mount(patch, L"res/"));
    Bytes out;
    EXPECT_EQ(0u, vfs.Load(out, L"a.txt", 0, 0));
    EXPECT_EQ(B("patch a"), out);
    // Any non-zero code from a mount moves the search on to the next earlier mount.
    EXPECT_EQ(0u, vfs.Load(out, L"b.txt", 0, 0));  // the patch's 5 does not stop the search
    EXPECT_EQ(B("base b"), out);
    // When no mount has the name, the answer is 2, not the patch's 5 or the base's 3. Out is left
    // cleared by the base, the last mount asked.
    EXPECT_EQ(2u, vfs.Load(out, L"c.txt", 0, 0));  // the mounts' own codes are not passed on
    EXPECT_TRUE(out.empty());

    // Unmount removes the latest mount first, so the base answers again.
    EXPECT_EQ(0, vfs.Unmount());
    EXPECT_EQ(0u, vfs.Load(out, L"a.txt", 0, 0));
    EXPECT_EQ(B("base a"), out);
    EXPECT_EQ(1L, patch.use_count());  // the mount list let go of it
    EXPECT_EQ(0, vfs.Unmount());
    // Unmount on an empty stack returns 1.
    EXPECT_EQ(1, vfs.Unmount());

    out = B("kept");
    EXPECT_EQ(2u, vfs.Load(out, L"a.txt", 0, 0));  // nothing mounted: out untouched
    EXPECT_EQ(B("kept"), out);
}

TEST(CVirtualFileLoader, NamesPassedToMounts) {
    gmlib::CVirtualFileLoader vfs;
    auto plain = std::make_shared<FakeLoader>(std::map<std::wstring, std::string>{});
    auto slashed = std::make_shared<FakeLoader>(std::map<std::wstring, std::string>{});
    auto bare = std::make_shared<FakeLoader>(std::map<std::wstring, std::string>{});
    // A null loader is refused with 1 and is not added.
    EXPECT_EQ(1, vfs.Mount(nullptr, L"x"));
    EXPECT_EQ(0, vfs.Mount(plain, L"data"));
    EXPECT_EQ(0, vfs.Mount(slashed, L"data\\"));
    // bare is mounted last, so it is asked first. Every name misses in every fake, so all three
    // mounts see all four names.
    EXPECT_EQ(0, vfs.Mount(bare, L""));
    Bytes out;
    for (const wchar_t* name : {L"f.txt", L"", L"/abs/f.txt", L"C:\\f.txt"}) vfs.Load(out, name, 0, 0);
    const std::vector<std::wstring> relativeOrAbsolute = {L"f.txt", L"", L"/abs/f.txt", L"C:\\f.txt"};
    EXPECT_EQ(relativeOrAbsolute, bare->asked);
    // A mount folder keeps its own separator: "data\\" joins with a backslash, while "data" had
    // '/' appended. Absolute names pass through unchanged, and the empty name becomes the folder
    // itself.
    EXPECT_EQ((std::vector<std::wstring>{L"data\\f.txt", L"data\\", L"/abs/f.txt", L"C:\\f.txt"}),
              slashed->asked);
    EXPECT_EQ((std::vector<std::wstring>{L"data/f.txt", L"data/", L"/abs/f.txt", L"C:\\f.txt"}),
              plain->asked);
}

TEST(CVirtualFileLoader, AbsoluteNameFallsThroughToAPlainLoader) {
    TempDir dir;
    dir.Write("abs.txt", "plain");
    gmlib::CVirtualFileLoader vfs;
    // The disk loader at "" gets the absolute name as it is, after the later mount fails with 2.
    ASSERT_EQ(0, vfs.Mount(std::make_shared<gmlib::CFileLoader>(), L""));
    ASSERT_EQ(0,
              vfs.Mount(std::make_shared<FakeLoader>(std::map<std::wstring, std::string>{}, 2), L"resource"));
    Bytes out;
    EXPECT_EQ(0u, vfs.Load(out, dir.Win("abs.txt"), 0, 0));
    EXPECT_EQ(B("plain"), out);
}

// Push canonicalises each folder relative to the current top. "." segments vanish, ".." climbs one
// level, and every separator becomes a backslash, with one at the end.
TEST(CPathManager, PushPopAndCurrent) {
    gmlib::CPathManager paths;
    EXPECT_STREQ(L"", paths.GetCurrent());
    // Pop on an empty stack returns 1.
    EXPECT_EQ(1, paths.Pop());
    EXPECT_EQ(0, paths.Push(L"player/./00"));
    EXPECT_STREQ(L"player\\00\\", paths.GetCurrent());
    EXPECT_EQ(0, paths.Push(L"../common/"));
    EXPECT_STREQ(L"player\\common\\", paths.GetCurrent());
    EXPECT_EQ(0, paths.Push(L"Z:/data/x"));  // absolute: the stack below does not count
    EXPECT_STREQ(L"Z:\\data\\x\\", paths.GetCurrent());
    EXPECT_EQ(0, paths.Pop());
    // These two pops undo the absolute push and the "../common/" push.
    EXPECT_EQ(0, paths.Pop());
    EXPECT_STREQ(L"player\\00\\", paths.GetCurrent());
    EXPECT_EQ(0, paths.Push(L"."));  // "." below the top is the top again
    EXPECT_STREQ(L"player\\00\\", paths.GetCurrent());
    EXPECT_EQ(0, paths.Pop());
    EXPECT_EQ(0, paths.Pop());
    EXPECT_STREQ(L"", paths.GetCurrent());
}

}  // namespace
