/*
 * Checks the INI profile calls against files written through TempDir: parsing rules, encodings,
 * key and section lists, truncation, unreadable files, and rewriting in place. GetString reads one
 * value into a 256-slot buffer. Split turns the zero-separated lists that the list calls fill into
 * vectors for comparison.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "platform/win32/Profile.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using platform::test::TempDir;
using platform::test::Utf16LeWithMark;

std::wstring GetString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                       const wchar_t* fallback = L"?") {
    // Prefilled with '#' so stale text beyond a missing terminator cannot pass for a result.
    std::vector<wchar_t> buffer(256, L'#');
    GetPrivateProfileStringW(section, key, fallback, buffer.data(), static_cast<DWORD>(buffer.size()),
                             file.c_str());
    return buffer.data();
}

// A zero-separated list as a vector.
std::vector<std::wstring> Split(const wchar_t* list) {
    std::vector<std::wstring> items;
    // Each item is read up to its zero, then the pointer skips the item and its zero; the empty
    // item at the end stops the loop, so "A\0B\0\0" gives A and then B.
    for (; *list != L'\0'; list += items.back().size() + 1) items.emplace_back(list);
    return items;
}

// Shared sample: a comment, a key before any section, spaced, quoted and malformed values, a
// duplicate key in another case, a blank line, both kinds of line end, non-ASCII text, and a
// second section whose name differs only in case.
constexpr char kSample[] =
    "; settings\r\n"
    "orphan=before any section\r\n"
    "[View]\r\n"
    "  Width =  640  \r\n"
    "Title=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Unmatched=\"abc\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "width=second\r\n"
    "\r\n"
    "[Game]\n"
    "Name=日本語\n"
    "[VIEW]\n"
    "Height=480\n";

TEST(Profile, GetPrivateProfileStringW_ReadsValuesAsStored) {
    TempDir dir;
    dir.Write("a.ini", kSample);
    const std::wstring file = dir.Win("a.ini");
    // A key without '=' reads as empty, an unmatched quote is kept, and a null default reads as an
    // empty string.
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* fallback;
        const wchar_t* expected;
    } cases[] = {
        {L"View", L"Width", L"?", L"640"},         // blanks around key and value removed
        {L"VIEW", L"WIDTH", L"?", L"640"},         // names ignore case; the first duplicate wins
        {L"view", L"title", L"?", L"  quoted  "},  // one pair of quotes removed, inside kept
        {L"View", L"Single", L"?", L"x"},
        {L"View", L"Unmatched", L"?", L"\"abc"},
        {L"View", L"Empty", L"?", L""},  // present but empty: not the default
        {L"View", L"NoEquals", L"?", L""},
        {L"View", L"Height", L"?", L"?"},  // the second [VIEW] is not consulted
        {L"Game", L"Name", L"?", L"日本語"},
        {L"View", L"orphan", L"?", L"?"},            // keys before any section belong to none
        {L"Missing", L"Width", L"dflt  ", L"dflt"},  // default without its trailing blanks
        {L"View", L"Missing", nullptr, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, GetString(file, c.section, c.key, c.fallback)) << c.section << L"/" << c.key;
    }
}

TEST(Profile, ReadsUtf16WithMarkAndUtf8WithMark) {
    TempDir dir;
    // Both files hold the same entry, one as UTF-16LE with a byte-order mark and one as UTF-8 with
    // its mark, and both must read the same value with names matched regardless of case.
    dir.Write("u16.ini", Utf16LeWithMark(u"[Sec]\r\nKey=値\r\n"));
    dir.Write("u8.ini", "\xEF\xBB\xBF[Sec]\nKey=\xE5\x80\xA4\n");
    EXPECT_EQ(L"値", GetString(dir.Win("u16.ini"), L"SEC", L"key"));
    EXPECT_EQ(L"値", GetString(dir.Win("u8.ini"), L"SEC", L"key"));
}

TEST(Profile, Lists_NameEveryKeyAndSectionInFileOrder) {
    TempDir dir;
    dir.Write("a.ini", kSample);
    const std::wstring file = dir.Win("a.ini");
    std::vector<wchar_t> buffer(256, L'#');
    // A null key asks for the section's key names in file order; the duplicate "width" is listed
    // too, while orphan and Height from the second [VIEW] are not.
    GetPrivateProfileStringW(L"view", nullptr, nullptr, buffer.data(), 256, file.c_str());
    EXPECT_EQ((std::vector<std::wstring>{L"Width", L"Title", L"Single", L"Unmatched", L"Empty", L"NoEquals",
                                         L"width"}),
              Split(buffer.data()));
    // Section names are listed as written, so both View and VIEW appear.
    const DWORD n = GetPrivateProfileSectionNamesW(buffer.data(), 256, file.c_str());
    EXPECT_EQ((std::vector<std::wstring>{L"View", L"Game", L"VIEW"}), Split(buffer.data()));
    EXPECT_EQ(DWORD(15), n);  // "View\0Game\0VIEW\0" without the closing zero
}

TEST(Profile, Lists_LeaveOutEmptyNamesThatWouldEndThemEarly) {
    TempDir dir;
    // The file holds an empty section name, an empty key and a bare '[' line; none of these is
    // listed, so 4 counts "A\0B\0" and 2 counts "k\0", neither including the closing zero.
    dir.Write("a.ini", "[]\nk=1\n[A]\n=x\nk=2\n[\n[B]\n");
    const std::wstring file = dir.Win("a.ini");
    std::vector<wchar_t> buffer(256, L'#');
    EXPECT_EQ(DWORD(4), GetPrivateProfileSectionNamesW(buffer.data(), 256, file.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), Split(buffer.data()));
    EXPECT_EQ(DWORD(2), GetPrivateProfileStringW(L"A", nullptr, nullptr, buffer.data(), 256, file.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{L"k"}), Split(buffer.data()));
}

TEST(Profile, Truncation_AnswersSizeMinusOneForValuesAndSizeMinusTwoForLists) {
    TempDir dir;
    dir.Write("a.ini", "[S]\nkey=abcdefgh\n[T]\n[U]\n");
    const std::wstring file = dir.Win("a.ini");
    wchar_t buffer[8];
    // An 8-character value in 8 slots is cut to 7 characters plus the terminator, and the answer
    // is size - 1 = 7.
    EXPECT_EQ(DWORD(7), GetPrivateProfileStringW(L"S", L"key", L"", buffer, 8, file.c_str()));
    EXPECT_EQ(std::wstring(L"abcdefg"), buffer);

    wchar_t whole[9];
    EXPECT_EQ(DWORD(8), GetPrivateProfileStringW(L"S", L"key", L"", whole, 9, file.c_str()));  // fits exactly

    // "S\0T\0U\0\0" needs 7; with 6 the list is cut and ends in two zeros.
    wchar_t list[6];
    EXPECT_EQ(DWORD(4), GetPrivateProfileSectionNamesW(list, 6, file.c_str()));
    EXPECT_EQ(L'\0', list[4]);
    EXPECT_EQ(L'\0', list[5]);
    EXPECT_EQ((std::vector<std::wstring>{L"S", L"T"}), Split(list));
    wchar_t keys[3];
    // With 3 slots the key list holds only part of "key", and the answer is 3 - 2 = 1.
    EXPECT_EQ(DWORD(1), GetPrivateProfileStringW(L"S", nullptr, nullptr, keys, 3, file.c_str()));
}

TEST(Profile, MissingFile_GivesDefaultsAndEmptyLists) {
    TempDir dir;
    const std::wstring file = dir.Win("none.ini");
    // A missing file gives the default value, an empty list with its first slot set to zero, and
    // the integer default.
    EXPECT_EQ(L"d", GetString(file, L"S", L"k", L"d"));
    wchar_t list[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(DWORD(0), GetPrivateProfileSectionNamesW(list, 4, file.c_str()));
    EXPECT_EQ(L'\0', list[0]);
    EXPECT_EQ(UINT(5), GetPrivateProfileIntW(L"S", L"k", 5, file.c_str()));
}

// Files that cannot be read answer as missing ones do (no values, the callers' defaults) and a
// write to them fails; none of them throws. The read failures do not rely on permissions, which
// root passes: a folder, and a file that opens but whose read fails (this process's memory at
// address 0 answers EIO).
TEST(Profile, UnreadableFiles_GiveDefaults_AndWritesToThemFail) {
    TempDir dir;
    dir.Write("file", "x");
    std::filesystem::create_directories(dir.Host("folder.ini"));
    ASSERT_EQ(0, mkfifo(dir.Host("fifo.ini").c_str(), 0600));
    // The fixed seed gives the same random file on every run.
    std::mt19937 random(36);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    noise[0] = '\n';  // no section before the first line end
    dir.Write("noise.ini", noise);
    // writable marks the cases where the write must succeed and then read back; for the others the
    // write must fail and set an error.
    struct Case {
        const char* label;
        std::wstring file;
        bool writable;
    } cases[] = {
        {"missing", dir.Win("none.ini"), true},
        {"folder", dir.Win("folder.ini"), false},
        {"read fails", platform::FromHostPath("/proc/self/mem"), false},
        {"below a file", dir.Win("file/a.ini"), false},
        {"in a missing folder", dir.Win("no/such/a.ini"), false},
        {"FIFO without a writer", dir.Win("fifo.ini"), true},
        {"random bytes", dir.Win("noise.ini"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const wchar_t* file = c.file.c_str();
        EXPECT_EQ(L"d", GetString(c.file, L"S", L"k", L"d"));
        EXPECT_EQ(UINT(5), GetPrivateProfileIntW(L"S", L"k", 5, file));
        wchar_t list[4] = {L'#', L'#', L'#', L'#'};
        EXPECT_EQ(DWORD(0), GetPrivateProfileStringW(L"S", nullptr, nullptr, list, 4, file));
        EXPECT_EQ(L'\0', list[0]);
        // Only the random-bytes file may yield sections, since its bytes can happen to form lines
        // that parse; every other case must yield none.
        EXPECT_TRUE(platform::ReadProfileSections(file).empty() || std::string(c.label) == "random bytes");
        if (std::string(c.label) == "FIFO without a writer") continue;  // the write would replace it
        // Cleared so a failed write is shown to set its own error.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.writable ? TRUE : FALSE, WritePrivateProfileStringW(L"S", L"k", L"v", file));
        if (c.writable) {
            EXPECT_EQ(L"v", GetString(c.file, L"S", L"k"));
        } else {
            EXPECT_NE(DWORD(ERROR_SUCCESS), GetLastError());
        }
    }
    // The failed write must leave the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Host("folder.ini")));
}

TEST(Profile, GetPrivateProfileIntW_ParsesSignedDecimal_AndEmptyValuesGiveTheDefault) {
    TempDir dir;
    dir.Write("a.ini", "[S]\na=12\nb=-7\nc=abc\nd=12abc\ne=99999999999\nf=\ng=\"\"\nh=  \n");
    const std::wstring file = dir.Win("a.ini");
    // Text reads as 0, a leading number is taken up to the first non-digit, a value beyond the INT
    // range is clamped to 2147483647, and empty, quoted-empty, blank-only and missing values give
    // the default -1.
    struct Case {
        const wchar_t* key;
        INT expected;
    } cases[] = {{L"a", 12}, {L"b", -7}, {L"c", 0},  {L"d", 12}, {L"e", 2147483647},
                 {L"f", -1}, {L"g", -1}, {L"h", -1}, {L"z", -1}};
    for (const Case& c : cases) {
        // The section is asked for in lower case against [S]; results are compared as UINT because
        // that is the call's return type, so -7 and -1 are compared in their unsigned forms.
        EXPECT_EQ(static_cast<UINT>(c.expected), GetPrivateProfileIntW(L"s", c.key, -1, file.c_str()))
            << c.key;
    }
}

TEST(Profile, WritePrivateProfileStringW_UpdatesInPlaceAndKeepsTheRest) {
    TempDir dir;
    dir.Write("a.ini", "; top\n[One]\nA=1\nb = 2\n\n[Two]\nC=3\n");
    const std::wstring file = dir.Win("a.ini");
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(L"one", L"B", L"20", file.c_str()));  // in place, old spelling
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(L"ONE", L"New", L"n", file.c_str()));  // after the last entry
    EXPECT_EQ(TRUE,
              WritePrivateProfileStringW(L"Three", L"D", L"名前", file.c_str()));  // new section at the end
    // Three nulls only flush the file and change nothing in it.
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
    // The rewrite puts CRLF on every line, drops the spaces around '=' in the updated entry, keeps
    // the blank line between sections, and stores the new value as UTF-8.
    EXPECT_EQ(
        "; "
        "top\r\n[One]\r\nA=1\r\nb=20\r\nNew=n\r\n\r\n[Two]\r\nC=3\r\n[Three]\r\nD="
        "\xE5\x90\x8D\xE5\x89\x8D\r\n",
        dir.Read("a.ini"));
}

TEST(Profile, WritePrivateProfileStringW_CreatesFileAndRewritesUtf16AsUtf8) {
    TempDir dir;
    const std::wstring created = dir.Win("new.ini");
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(L"S", L"k", L"v", created.c_str()));
    // A new file is created with the section and key, each line ending in CRLF.
    EXPECT_EQ("[S]\r\nk=v\r\n", dir.Read("new.ini"));

    dir.Write("u16.ini", Utf16LeWithMark(u"[S]\r\nold=値\r\n"));
    const std::wstring u16 = dir.Win("u16.ini");
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(L"S", L"k", L"v", u16.c_str()));
    // The UTF-16 file is rewritten as UTF-8 without a mark; its old value is converted and the new
    // key is appended.
    EXPECT_EQ("[S]\r\nold=\xE5\x80\xA4\r\nk=v\r\n", dir.Read("u16.ini"));
}

TEST(Profile, WritePrivateProfileStringW_KeepsBytesOfOtherLinesThatAreNotUtf8) {
    TempDir dir;
    dir.Write("a.ini", "[A]\nname=\x93\xfa\x96\x7b\n[B]\nk=1\n");  // a Shift-JIS value
    const std::wstring file = dir.Win("a.ini");
    // Rewriting section B leaves section A's bytes as they were; only the line ends become CRLF.
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(L"B", L"k", L"2", file.c_str()));
    EXPECT_EQ("[A]\r\nname=\x93\xfa\x96\x7b\r\n[B]\r\nk=2\r\n", dir.Read("a.ini"));
}

TEST(Profile, WritePrivateProfileStringW_FlushAndUnsupportedCallsLeaveFilesAlone) {
    TempDir dir;
    const std::wstring file = dir.Win("a.ini");
    // Flushing a file that does not exist succeeds without creating it.
    EXPECT_EQ(TRUE, WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("a.ini")));
    // A null key with a null value, or a null section, is refused and creates no file.
    EXPECT_EQ(FALSE, WritePrivateProfileStringW(L"S", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(FALSE, WritePrivateProfileStringW(nullptr, L"k", L"v", file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("a.ini")));
    // A folder that does not exist cannot take the file.
    EXPECT_EQ(FALSE, WritePrivateProfileStringW(L"S", L"k", L"v", dir.Win("no/such/a.ini").c_str()));
}

}  // namespace
