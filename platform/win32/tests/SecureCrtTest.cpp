/*
 * Checks the layer's secure CRT functions against their Windows meaning. It covers narrow and wide
 * formatting with the swapped %s/%S rules and code page 932 conversions, the Microsoft size
 * prefixes, and a decimal point that ignores the process locale. It also checks that failure
 * returns -1, empties the buffer and sets errno, and it tests _snprintf_s truncation and
 * _wsplitpath_s splitting. Calls without a size take it from the array they are given; the others
 * pass the size explicitly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32/SecureCrt.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/tests/ChildProcess.h"

namespace {

TEST(SecureCrt, StringConversions_FollowTheWindowsMeaning) {
    const char* sjis = "\x83\x65\x83\x58\x83\x67";  // "テスト" in code page 932
    const wchar_t* wide = L"\u30C6\u30B9\u30C8";
    char n[64];
    wchar_t w[64];

    // Narrow formats: %s/%hs narrow, %S/%ls/%ws wide (converted to code page 932).
    EXPECT_EQ(14, sprintf_s(n, "%s|%hs|%S|%ls|%ws", "a", "b", wide, L"c", L"d"));
    // The 14 returned counts bytes, not characters: "a|b|" is 4, the three converted characters
    // take 6 bytes, and "|c|d" adds 4.
    EXPECT_EQ(std::string("a|b|") + sjis + "|c|d", n);
    // Wide formats: %s/%ls/%ws wide, %S/%hs narrow (converted from code page 932).
    EXPECT_EQ(11, swprintf_s(w, L"%s|%ls|%S|%hs|%ws", L"a", L"b", sjis, "c", L"d"));
    // The 11 returned counts wide characters: 4 for "a|b|", 3 for the converted string and 4 for
    // "|c|d".
    EXPECT_EQ(std::wstring(L"a|b|") + wide + L"|c|d", w);
    // Characters the same way.
    EXPECT_EQ(3, swprintf_s(w, L"%c%C%hc", L'\u3042', 'b', 'c'));
    EXPECT_EQ(std::wstring(L"\u3042bc"), w);
    // In a narrow buffer the wide character becomes a multi-byte sequence, so three characters
    // give 4 bytes.
    EXPECT_EQ(4, sprintf_s(n, "%c%C%lc", 'a', L'\u3042', L'z'));
    EXPECT_EQ(std::string("a\x82\xA0z"), n);
}

TEST(SecureCrt, FieldsAndNumbers) {
    struct Case {
        std::string got;
        const char* expected;
    };
    char b[128];
    auto f = [&b](auto... args) {
        EXPECT_GE(sprintf_s(b, args...), 0);
        return std::string(b);
    };
    // The size prefixes cut values before printing: 70000 as a short is 70000 - 65536 = 4464, and
    // 257 as an unsigned char is 1. %05s pads a string with zeros, a null %s prints "(null)", and
    // %p gives 16 zero-padded hex digits with no prefix.
    const Case cases[] = {
        {f("%05d|%-4d|%+d|%x|%#X|%o", 42, 7, 3, 255, 255, 8), "00042|7   |+3|ff|0XFF|10"},
        {f("%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), "   1|2  |3.14"},
        {f("%hd|%hhu|%ld|%lu", 70000, 257, 0x7FFFFFFF, 0xFFFFFFFFu), "4464|1|2147483647|4294967295"},
        {f("%lld|%I64d|%I32d|%zu|%I64X", -5000000000LL, 1LL << 40, -1, std::size_t{7}, 0xABCDEF012345ULL),
         "-5000000000|1099511627776|-1|7|ABCDEF012345"},
        {f("%.3e|%g|%G|%f", 12345.678, 0.0001, 1e20, -0.5), "1.235e+04|0.0001|1E+20|-0.500000"},
        {f("%.2s|%5s|%-5s|%05s", "abcdef", "ab", "ab", "ab"), "ab|   ab|ab   |000ab"},
        {f("%s|%%|%p", static_cast<const char*>(nullptr), reinterpret_cast<void*>(0x1234)),
         "(null)|%|0000000000001234"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

// Compiles a decimal-comma locale from the fixture with the system's localedef and switches
// LC_NUMERIC to it; false when that is not possible on this machine.
bool UseDecimalCommaLocale(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // localedef's output goes to /dev/null. A -1 from Wait gives up at once; otherwise setlocale
    // below decides whether the compiled locale is usable.
    platform::test::ChildProcess localedef(
        {"localedef", "-c", "-i", TEST_FIXTURES_DIR "/comma_numeric.locale", "-f", "UTF-8",
         (dir / "comma.UTF-8").string()},
        platform::test::ChildSetup().File(1, "/dev/null").File(2, "/dev/null"));
    if (localedef.Wait() == -1) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma.UTF-8") != nullptr;
}

TEST(SecureCrt, Numbers_IgnoreTheProcessLocale) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("locale-test-" + std::to_string(getpid()));
    const bool switched = UseDecimalCommaLocale(dir);
    char check[16];
    // check records what the C library's own snprintf makes under the switched locale, for the
    // proof at the end.
    std::snprintf(check, sizeof check, "%.2f", 1.5);
    char b[32];
    wchar_t w[32];
    EXPECT_EQ(4, sprintf_s(b, "%.2f", 1.5));
    EXPECT_STREQ("1.50", b);
    EXPECT_EQ(4, swprintf_s(w, L"%.2f", 1.5));
    EXPECT_STREQ(L"1.50", w);
    // The locale, LOCPATH and the folder are put back before the skip, because GTEST_SKIP returns
    // from the test and later tests in the process must see the C locale.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    if (!switched) GTEST_SKIP() << "could not build a decimal-comma locale; only the C locale case ran";
    EXPECT_STREQ("1,50", check);  // the locale really was in force
}

TEST(SecureCrt, SprintfS_FailsSafelyWhenTheTextDoesNotFit) {
    char b[8] = "xxxxxxx";
    // b holds 7 characters and the terminator, so "1234567" fits exactly, while "12345678" needs 9
    // bytes and fails.
    EXPECT_EQ(7, sprintf_s(b, "%s", "1234567"));
    EXPECT_STREQ("1234567", b);
    errno = 0;
    EXPECT_EQ(-1, sprintf_s(b, "%s", "12345678"));
    EXPECT_STREQ("", b);
    EXPECT_EQ(ERANGE, errno);

    // w holds 3 wide characters and the terminator; 12345 needs 6.
    wchar_t w[4] = L"xxx";
    EXPECT_EQ(-1, swprintf_s(w, L"%d", 12345));
    EXPECT_STREQ(L"", w);

    // A huge width cannot make it allocate without bound.
    EXPECT_EQ(-1, sprintf_s(b, "%*d", 1 << 30, 1));
    EXPECT_EQ(-1, sprintf_s(b, "%.2000000000f", 1.0));
}

TEST(SecureCrt, BadCalls_ReturnMinusOneWithEinval) {
    char b[16] = "keep";
    int n = 0;
    // Each call runs while the array is built, in order, into the same b. The checks after the
    // loop therefore expect b emptied and n still 0, which means %n wrote nothing.
    struct Case {
        const char* what;
        int result;
    } cases[] = {
        {"%n is refused", sprintf_s(b, "ab%n", &n)}, {"unknown conversion", sprintf_s(b, "%k", 1)},
        {"dangling percent", sprintf_s(b, "abc%")},  {"null format", sprintf_s(b, sizeof b, nullptr)},
        {"zero size", sprintf_s(b, 0, "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(-1, c.result);
    }
    EXPECT_STREQ("", b);
    EXPECT_EQ(0, n);
    // errno is cleared and checked on a call of its own, because the case table ran its calls
    // before anything could be reset.
    errno = 0;
    EXPECT_EQ(-1, sprintf_s(b, "%k", 1));
    EXPECT_EQ(EINVAL, errno);
}

TEST(SecureCrt, Snprintf_TruncatesOnRequest) {
    char b[6];
    // With _TRUNCATE, b[6] takes the first 5 characters and the terminator, and -1 reports the
    // cut; text that fits returns its length.
    EXPECT_EQ(-1, _snprintf_s(b, _TRUNCATE, "%s", "abcdefgh"));
    EXPECT_STREQ("abcde", b);
    EXPECT_EQ(5, _snprintf_s(b, _TRUNCATE, "%s", "abcde"));
    EXPECT_STREQ("abcde", b);
    EXPECT_EQ(-1, _snprintf_s(b, sizeof b, 3, "%s", "abcdefgh"));  // count below the size cuts
    EXPECT_STREQ("abc", b);
    EXPECT_EQ(2, _snprintf_s(b, sizeof b, 3, "%s", "ab"));
    // Here the count of 6 equals the 6-byte size and "abcdefgh" needs 9 bytes, so the call fails
    // as sprintf_s does and empties the buffer.
    EXPECT_EQ(-1, _snprintf_s(b, sizeof b, 6, "%s", "abcdefgh"));  // count not below the size: no cut
    EXPECT_STREQ("", b);

    wchar_t w[4];
    EXPECT_EQ(-1, _snwprintf_s(w, _TRUNCATE, L"%s", L"abcdef"));
    EXPECT_STREQ(L"abc", w);
    // Size 4 with _TRUNCATE as the count keeps "123" of "123456".
    EXPECT_EQ(-1, _snwprintf_s(w, 4, _TRUNCATE, L"%d", 123456));
    EXPECT_STREQ(L"123", w);
}

struct SplitCase {
    const wchar_t* path;
    const wchar_t* drive;
    const wchar_t* dir;
    const wchar_t* fname;
    const wchar_t* ext;
};

TEST(SecureCrt, Wsplitpath_SplitsTheFourParts) {
    // The extension starts at the last dot, and both slash kinds end the folder part. A path
    // starting with two backslashes keeps them in dir with an empty drive, and an empty path gives
    // four empty parts.
    const SplitCase cases[] = {
        {L"C:\\game\\bin\\tornelix.exe", L"C:", L"\\game\\bin\\", L"tornelix", L".exe"},
        {L"Z:/home/x/a.b.c", L"Z:", L"/home/x/", L"a.b", L".c"},
        {L"name", L"", L"", L"name", L""},
        {L"dir\\", L"", L"dir\\", L"", L""},
        {L"\\\\server\\share\\f.txt", L"", L"\\\\server\\share\\", L"f", L".txt"},
        {L"", L"", L"", L"", L""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        wchar_t drive[8], dir[64], fname[64], ext[64];
        // ASSERT ends the test at the first failed split, since the checks below would read
        // buffers the call may not have filled.
        ASSERT_EQ(0, _wsplitpath_s(c.path, drive, 8, dir, 64, fname, 64, ext, 64));
        EXPECT_STREQ(c.drive, drive);
        EXPECT_STREQ(c.dir, dir);
        EXPECT_STREQ(c.fname, fname);
        EXPECT_STREQ(c.ext, ext);
    }
}

TEST(SecureCrt, Wsplitpath_SkipsPartsAndReportsErrors) {
    wchar_t drive[3], dir[8];
    // A null buffer with size 0 skips that part.
    EXPECT_EQ(0, _wsplitpath_s(L"C:\\abc\\f.x", drive, 3, dir, 8, nullptr, 0, nullptr, 0));
    EXPECT_STREQ(L"C:", drive);
    EXPECT_STREQ(L"\\abc\\", dir);

    // "\abcdefgh\" is 11 characters and does not fit dir[8]. The call returns ERANGE and empties
    // every given buffer, drive too, although "C:" would have fit.
    EXPECT_EQ(ERANGE, _wsplitpath_s(L"C:\\abcdefgh\\f.x", drive, 3, dir, 8, nullptr, 0, nullptr, 0));
    EXPECT_STREQ(L"", drive);
    EXPECT_STREQ(L"", dir);
    // EINVAL covers a null path, a buffer with size 0 and a null buffer with a nonzero size.
    EXPECT_EQ(EINVAL, _wsplitpath_s(nullptr, drive, 3, dir, 8, nullptr, 0, nullptr, 0));
    EXPECT_EQ(EINVAL, _wsplitpath_s(L"a", drive, 0, dir, 8, nullptr, 0, nullptr, 0));
    EXPECT_EQ(EINVAL, _wsplitpath_s(L"a", nullptr, 3, dir, 8, nullptr, 0, nullptr, 0));
}

}  // namespace
