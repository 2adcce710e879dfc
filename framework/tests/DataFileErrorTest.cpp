// The author's report of a data file that cannot be used: the file's bytes made harmless, the path
// in the archives, and the one line on standard error.
#include <gtest/gtest.h>

#include <string>

#include "framework/DataFileError.h"
#include "framework/PathManager.h"

namespace {

// Each case pairs raw bytes with their shown form. Controls and DEL become \xNN in lowercase hex.
// A lead byte stays as it is only when a valid second byte follows it; otherwise it is escaped
// like any byte that starts no character.
TEST(DataFileError, PrintableText_EscapesControlsAndBrokenCharacters) {
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "a b~", "a b~"},
        {"control characters and DEL", std::string("\x1b[2J\t\r\n\x7f\0", 9),
         "\\x1b[2J\\x09\\x0d\\x0a\\x7f\\x00"},
        {"a double-byte character", "\x83X\x83N", "\x83X\x83N"},
        {"half-width katakana", "\xb1\xdf", "\xb1\xdf"},
        {"a lead byte at the end", "a\x83", "a\\x83"},
        {"a lead byte before a control", "\x83\x1b", "\\x83\\x1b"},
        {"bytes that start no character", "\x80\xa0\xfd\xff", "\\x80\\xa0\\xfd\\xff"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, gmlib::PrintableText(c.text)) << c.what;
}

// A caller's own ways apply to characters that stand alone, never to the second byte of a pair
// (0x83 0x5C is one character whose second byte is a backslash).
TEST(DataFileError, PrintableText_WritesTheCallersCharactersItsWay) {
    // Each entry sets how one standalone character is written. Without this table, '\n' would show
    // as \x0a and a backslash would show as itself.
    constexpr gmlib::ShownAs kQuoted[] = {{'\\', "\\\\"}, {'\n', "\\n"}};
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"a\\b", "a\\\\b"},
        {"\x83\\", "\x83\\"},
        {"\n\x1b", "\\n\\x1b"},
        {"\x83\n", "\\x83\\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, gmlib::PrintableText(c.text, kQuoted)) << c.text;
}

// Derives from both interfaces, so ArchivePath sees a loader that is also a folder stack, which
// PlainLoader is not. Load always fails with 2, since only the path is under test here.
class StackLoader : public common::IFileLoader, public gmlib::CPathManager {
public:
    common::LoadResult Load(std::vector<std::uint8_t>&, const std::wstring&, std::uint32_t,
                            std::uint32_t) override {
        return 2;
    }
};

// The same failing loader without a folder stack, so only the name itself can be reported.
class PlainLoader : public common::IFileLoader {
public:
    common::LoadResult Load(std::vector<std::uint8_t>&, const std::wstring&, std::uint32_t,
                            std::uint32_t) override {
        return 2;
    }
};

TEST(DataFileError, ArchivePath_IsTheLoadersCurrentFolderAndTheName) {
    StackLoader stack;
    EXPECT_EQ("param.txt", gmlib::ArchivePath(&stack, L"param.txt"));
    static_cast<void>(stack.Push(L"player/05/"));
    EXPECT_EQ("player/05/param.txt", gmlib::ArchivePath(&stack, L"param.txt"));
    // A backslash in the name comes out as '/', and the whole name follows the pushed folder.
    EXPECT_EQ("player/05/weapon/wid.txt", gmlib::ArchivePath(&stack, L"weapon\\wid.txt"));
    PlainLoader plain;
    EXPECT_EQ("body.x", gmlib::ArchivePath(&plain, L"body.x"));
    // A null loader is accepted and gives the bare name.
    EXPECT_EQ("body.x", gmlib::ArchivePath(nullptr, L"body.x"));
}

TEST(DataFileError, ReportFileError_WritesOneUtf8LineWithoutRawBytes) {
    const struct {
        int line;
        std::string what;
        std::string expected;
    } cases[] = {
        {12, "", "player/05/body.x(12): bad \\x1b[2J \xe3\x82\xb9\n"},
        {0, "\x83X", "player/05/body.x: \xe3\x82\xb9: bad \\x1b[2J \xe3\x82\xb9\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // Both cases report the same message, with its escape kept as \x1b and its double-byte
        // character converted to UTF-8. A line of 0 leaves out the "(n)" part. A non-empty what
        // adds ": what" after the path, converted the same way.
        gmlib::ReportFileError("player/05/body.x", c.line, c.what, "bad \x1b[2J \x83X");
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr());
    }
}

TEST(DataFileError, NarrowFromUtf8_ReportsAHostNameAsWritten) {
    // The UTF-8 name is narrowed first, and FileErrorLine turns it back into UTF-8, so the report
    // shows the name as it was written.
    EXPECT_EQ("データ/a.txt(3): x", gmlib::FileErrorLine(gmlib::NarrowFromUtf8("データ/a.txt"), 3, "", "x"));
    // A character with no narrow form becomes '?' and the rest is kept.
    EXPECT_EQ("a?b", gmlib::NarrowFromUtf8("a\xE2\x82\xAC"
                                           "b"));  // the euro sign has no form there
    // An embedded zero does not end the conversion, because both strings are built with explicit
    // lengths.
    EXPECT_EQ(std::string("a\0\x83"
                          "A",
                          4),
              gmlib::NarrowFromUtf8(std::string("a\0\xE3\x82\xA2", 5)));
}

}  // namespace
