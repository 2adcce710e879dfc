/*
 * Tests arctool::Run in process, capturing its two streams, against a fixed tree of files written
 * into a temporary folder. A packed archive is read back both directly through CArchiveLoader,
 * with and without preloading, and through the list, cat and extract commands. Error cases check
 * the exit status, a fragment of the message on standard error and an empty standard output.
 * ArchiveOf builds archives byte by byte in the same layout Pack writes, so names that Pack
 * refuses can be given to list and extract.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "framework/ArchiveFile.h"
#include "framework/ArchiveLoader.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/tests/TempDir.h"
#include "tools/arctool/ArcTool.h"

namespace {

using platform::test::TempDir;

// The exit status of one Run call together with the text it wrote to each stream.
struct Result {
    int code;
    std::string out, err;
};

Result Arctool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = arctool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    // Gives varied bytes of a chosen length: i = 0, 1 and 2 give 0, 17 (138 >> 3) and 33 (269 >>
    // 3), truncated to char.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + 7) >> 3);
    return s;
}

// Files under "in/": empty, odd sizes, sub-folders and a name with Japanese characters.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a.txt", "alpha\n"},  {"empty.bin", ""}, {"odd.bin", Pattern(4097)}, {"sub/dir/テスト.txt", "日本語"},
    {"sub/z", Pattern(3)},
};

void WriteInput(const TempDir& dir) {
    for (const auto& [name, bytes] : kFiles) dir.Write("in/" + name, bytes);
}

std::wstring ArchiveName(const std::string& relative) {
    std::wstring name = platform::Utf8ToWide(relative);
    // Mirrors Pack's naming, so "sub/z" becomes L"sub\z" for a direct loader lookup.
    for (wchar_t& c : name) c = c == L'/' ? L'\\' : c;
    return name;
}

TEST(ArcTool, Pack_LoaderReadsEveryEntryBackWithAndWithoutPreload) {
    TempDir dir;
    WriteInput(dir);
    const Result packed = Arctool({"pack", dir.Host("out.arc"), dir.Host("in")});
    ASSERT_EQ(0, packed.code) << packed.err;
    // Both loader modes must return every file's exact bytes under its archive name, with nothing
    // extra in the directory.
    for (bool preload : {false, true}) {
        std::unique_ptr<gmlib::CArchiveLoader> loader(
            gmlib::CArchiveLoader::Open(dir.Win("out.arc"), preload));
        ASSERT_TRUE(loader);
        EXPECT_EQ(kFiles.size(), loader->GetDirectory().size());
        for (const auto& [name, bytes] : kFiles) {
            std::vector<std::uint8_t> out;
            EXPECT_EQ(0u, loader->Load(out, ArchiveName(name), 0, 0)) << name;
            EXPECT_EQ(bytes, std::string(out.begin(), out.end())) << name;
        }
    }
}

TEST(ArcTool, ListCatAndExtract_ReproduceTheInput) {
    TempDir dir;
    WriteInput(dir);
    ASSERT_EQ(0, Arctool({"pack", dir.Host("out.arc"), dir.Host("in")}).code);

    const Result listed = Arctool({"list", dir.Host("out.arc")});
    EXPECT_EQ(0, listed.code);
    // Entries appear in the sorted order Pack gives them, with backslash separators and byte
    // sizes; "日本語" is 9 bytes of UTF-8.
    EXPECT_EQ("a.txt\t6\nempty.bin\t0\nodd.bin\t4097\nsub\\dir\\テスト.txt\t9\nsub\\z\t3\n", listed.out);

    // cat is given the name with forward slashes, while the listing above shows it with
    // backslashes.
    const Result cat = Arctool({"cat", dir.Host("out.arc"), "sub/dir/テスト.txt"});
    EXPECT_EQ(0, cat.code);
    EXPECT_EQ("日本語", cat.out);

    const Result extracted = Arctool({"extract", dir.Host("out.arc"), dir.Host("copy")});
    EXPECT_EQ(0, extracted.code) << extracted.err;
    for (const auto& [name, bytes] : kFiles) EXPECT_EQ(bytes, dir.Read("copy/" + name)) << name;
}

TEST(ArcTool, Errors_GoToStandardErrorWithNonZeroExit) {
    TempDir dir;
    WriteInput(dir);
    ASSERT_EQ(0, Arctool({"pack", dir.Host("out.arc"), dir.Host("in")}).code);
    // A file that is not a well-formed archive, for the damaged-archive case below.
    dir.Write("damaged.arc", "\x10\x00\x00\x00garbage");
    dir.Write("bad-name/한국.txt", "x");  // Hangul has no place in code page 932
    const struct {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{}, 2, "usage"},
        {{"list"}, 2, "usage"},
        {{"frobnicate", "x"}, 2, "usage"},
        {{"list", dir.Host("absent.arc")}, 1, "absent.arc"},
        {{"list", dir.Host("damaged.arc")}, 1, "damaged.arc\" is damaged"},
        {{"cat", dir.Host("out.arc"), "nothing.txt"}, 1, "nothing.txt: no such entry"},
        {{"pack", dir.Host("x.arc"), dir.Host("no-such-folder")}, 1, "not a folder"},
        {{"pack", dir.Host("x.arc"), dir.Host("bad-name")}, 1, "cannot be stored"},
    };
    // Each case must give its exit status, write the message fragment to err and write nothing to
    // out.
    for (const auto& c : cases) {
        const Result r = Arctool(c.args);
        EXPECT_EQ(c.code, r.code) << c.message;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
        EXPECT_EQ("", r.out);
    }
}

// An archive made by hand, entries of one byte 'x' under names (code page 932 bytes) that pack would
// refuse.
std::string ArchiveOf(const std::vector<std::string>& names) {
    gmlib::ArchiveDirectory directory;
    for (const std::string& name : names) directory.entries.push_back({name, 1});
    std::vector<std::uint8_t> header = gmlib::SerializeArchiveDirectory(directory);
    const auto d = static_cast<std::uint32_t>(header.size());
    gmlib::ScrambleArchiveBytes(gmlib::ArchiveDirectorySeed(), header.data(), header.size());
    std::string bytes = {char(d), char(d >> 8), char(d >> 16), char(d >> 24)};
    bytes.append(header.begin(), header.end());
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        std::uint8_t c = 'x';
        gmlib::ScrambleArchiveBytes(gmlib::ArchiveEntrySeed(i), &c, 1);
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// A damaged archive's names reach the terminal with their control bytes written \xNN (the loader
// reads a broken character as "・"), in the listing and in extract's messages alike; a well-formed
// name shows as it is.
TEST(ArcTool, ListAndExtract_EchoNoRawByteOfADamagedName) {
    // `shown` is the expected terminal form: control and delete bytes become \xNN escapes, and a
    // well-formed name appears as UTF-8.
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"control bytes", "a\x1b[2J\\..\\b", "a\\x1b[2J\\..\\b"},
        {"a delete byte", "..\\c\x7f", "..\\c\\x7f"},
        {"a well-formed name", "..\\\x93\xfa\x96\x7b", "..\\日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("damaged.arc", ArchiveOf({c.name}));
        const Result listed = Arctool({"list", dir.Host("damaged.arc")});
        // The size shown is 1, the single byte ArchiveOf stores per entry.
        EXPECT_EQ(c.shown + "\t1\n", listed.out);
        // Each name climbs out of the folder, so extract names it and skips it.
        const Result extracted = Arctool({"extract", dir.Host("damaged.arc"), dir.Host("out")});
        // The whole of err is compared, so extract must report this one skip and nothing else for
        // the entry.
        EXPECT_EQ("arctool: " + dir.Host("damaged.arc") + ": entry \"" + c.shown +
                      "\" skipped: unsafe or unreadable name\n",
                  extracted.err);
    }
}

TEST(ArcTool, Extract_NeverWritesOutsideItsFolder) {
    TempDir dir;
    dir.Write("evil.arc", ArchiveOf({"..\\escape.txt", "Z:\\abs.txt", "ok.txt"}));
    // The target is out/inner, so an entry that climbed one level would land directly in out/.
    const Result r = Arctool({"extract", dir.Host("evil.arc"), dir.Host("out/inner")});
    EXPECT_EQ(1, r.code);
    EXPECT_NE(std::string::npos, r.err.find("..\\escape.txt")) << r.err;
    EXPECT_EQ("x", dir.Read("out/inner/ok.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("out/escape.txt")));
    // Exactly one item under out/inner, ok.txt, so the skipped entries created neither files nor
    // folders.
    EXPECT_EQ(1, std::distance(std::filesystem::recursive_directory_iterator(dir.Host("out/inner")),
                               std::filesystem::recursive_directory_iterator()));
}

}  // namespace
