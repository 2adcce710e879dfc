/*
 * Tests the code-page conversions against Windows' rules for code page 932, which GetACP reports
 * as the ANSI code page here, and for UTF-8. Two helpers make the usual two calls: one with no
 * buffer to learn the length, one to convert into a buffer of that length. The tests cover round
 * trips, substitution of bad input, the code chosen for characters with several codes, default
 * characters, length and terminator rules, argument errors and the lead-byte table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/CodePage.h"

namespace {

// An explicit length counts no terminator, so n is exactly the characters and the string needs no
// trimming. The EXPECT_EQ fails the test when the two calls disagree.
std::wstring Decode(UINT codePage, const std::string& bytes) {
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    EXPECT_EQ(n,
              MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n));
    return out;
}

// The default-character argument is null, so unmappable characters become the code page's own
// default. usedDefault is passed to both calls and ends as the second call sets it.
std::string Encode(UINT codePage, const std::wstring& text, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                usedDefault);
    std::string out(static_cast<std::size_t>(n), '\0');
    EXPECT_EQ(n, WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                                     nullptr, usedDefault));
    return out;
}

struct RoundTrip {
    const char* what;
    std::string bytes;
    std::wstring text;
};

// Each case must decode and then encode back to the same bytes. 0x5C and 0x7E stay backslash and
// tilde. A 0x5C trail byte, as in 0x95 0x5C, must be read as part of the kanji and not as a
// backslash.
TEST(CodePage, Cp932_RoundTripsEveryCharacterClass) {
    const RoundTrip cases[] = {
        {"ASCII, backslash and tilde stay ASCII", "a\\~Z", L"a\\~Z"},
        {"half-width katakana", "\xB1\xDF\xA1", L"\uFF71\uFF9F\uFF61"},
        {"kanji", "\x88\x9F", L"\u4E9C"},
        {"kanji whose trail byte is 0x5C", "\x95\x5C", L"\u8868"},
        {"NEC row 13", "\x87\x40", L"\u2460"},
        {"IBM extension", "\xFA\x40", L"\u2170"},
        {"user-defined area", "\xF0\x40\xF9\xFC", L"\uE000\uE757"},
        {"single bytes with private mappings", "\x80\xA0\xFD\xFE\xFF", L"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, Decode(CP_ACP, c.bytes));
        EXPECT_EQ(c.bytes, Encode(CP_ACP, c.text));
    }
}

// Bad codes decode to U+30FB. These cases are only decoded, since the substitute cannot encode
// back to the bad bytes.
TEST(CodePage, Cp932_InvalidBytesAreSubstituted) {
    const RoundTrip cases[] = {
        {"unassigned double-byte code",
         "\x85\x40"
         "a",
         L"\u30FB"
         L"a"},
        {"lead byte before a non-trail byte keeps that byte", "\x81 a", L"\u30FB a"},
        {"lead byte at the end", "a\x81", L"a\u30FB"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, Decode(CP_ACP, c.bytes));
    }
    // A lone lead byte must not swallow the terminator.
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "a\x81", -1, nullptr, 0));
}

// Characters with codes in several tables encode as Windows does: JIS X 0208 first, then NEC row
// 13, then the IBM extension (never the NEC-selected copy).
TEST(CodePage, Cp932_EncodesDuplicatesToThePreferredCode) {
    EXPECT_EQ("\xFA\x5C", Encode(CP_ACP, Decode(CP_ACP, "\xED\x40")));  // NEC-selected -> IBM
    EXPECT_EQ("\x81\xE0", Encode(CP_ACP, Decode(CP_ACP, "\x87\x90")));  // NEC row 13 -> JIS
    EXPECT_EQ("\x87\x54", Encode(CP_ACP, Decode(CP_ACP, "\xFA\x4A")));  // IBM -> NEC row 13
    EXPECT_EQ("\x81\xCA", Encode(CP_ACP, Decode(CP_ACP, "\xEE\xF9")));  // NEC-selected not sign -> JIS
}

TEST(CodePage, Cp932_UnmappableCharactersBecomeTheDefaultChar) {
    BOOL used = FALSE;
    // U+0100 has no code here, so it becomes '?', and used turns TRUE.
    EXPECT_EQ("a?b", Encode(CP_ACP, L"a\u0100b", &used));
    EXPECT_EQ(TRUE, used);
    EXPECT_EQ("?", Encode(CP_ACP, L"\U0001F600", &used));
    // used is written on every call: with nothing substituted it goes back to FALSE.
    EXPECT_EQ("x", Encode(CP_ACP, L"x", &used));
    EXPECT_EQ(FALSE, used);

    const wchar_t text[] = L"\u0100";
    char out[2] = {};
    // A given default "*" replaces '?'. The result is 1 because an explicit length adds no
    // terminator.
    EXPECT_EQ(1, WideCharToMultiByte(932, 0, text, 1, out, 2, "*", nullptr));
    EXPECT_EQ('*', out[0]);
}

// Replacement counts differ by case: an overlong C0 AF gives one per byte, a truncated E3 81 gives
// one for the whole prefix, a surrogate gives three and a code above U+10FFFF gives four.
TEST(CodePage, Utf8_DecodesAndReplacesIllFormedSequences) {
    const RoundTrip cases[] = {
        {"well-formed", "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", L"a\u00E9\u3042\U0001F600"},
        {"overlong form, one per byte", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"truncated sequence is one replacement",
         "\xE3\x81"
         "a",
         L"\uFFFD"
         L"a"},
        {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray byte",
         "a\xFF"
         "b",
         L"a\uFFFD"
         L"b"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, Decode(CP_UTF8, c.bytes));
    }
    EXPECT_EQ("a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", Encode(CP_UTF8, L"a\u00E9\u3042\U0001F600"));
    // A lone surrogate encodes as the UTF-8 of U+FFFD.
    EXPECT_EQ("\xEF\xBF\xBD", Encode(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xD800))));
}

TEST(CodePage, Lengths_FollowWin32Rules) {
    // -1 counts the terminator; an explicit length does not add one.
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "ab", -1, nullptr, 0));
    // The 'x' fill shows what is written: with length 2, wide[2] stays 'x'.
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(2, MultiByteToWideChar(CP_UTF8, 0, "ab", 2, wide, 4));
    EXPECT_EQ(L'x', wide[2]);
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 4));
    EXPECT_EQ(std::wstring(L"ab"), wide);
    // U+3042 takes two bytes in code page 932, plus the terminator, which makes 3.
    EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, L"\u3042", -1, nullptr, 0, nullptr, nullptr));

    SetLastError(0);
    // "abc" with -1 needs 4 characters, but the buffer holds 3.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    char narrow[2];
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, L"\u3042", -1, narrow, 2, nullptr, nullptr));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
}

// Each call must return 0 and set its own error. Clearing the error first keeps a stale value from
// passing.
TEST(CodePage, BadArguments_FailWithTheirErrors) {
    wchar_t wide[4];
    BOOL used = FALSE;
    struct Case {
        const char* what;
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {"unknown code page", [&] { return MultiByteToWideChar(1252, 0, "a", -1, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"null input", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"zero length", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"null output with a size", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", -1, nullptr, 4); },
         ERROR_INVALID_PARAMETER},
        {"flags", [&] { return MultiByteToWideChar(CP_ACP, 8, "a", -1, wide, 4); }, ERROR_INVALID_FLAGS},
        {"UTF-8 with a used-default flag",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", -1, nullptr, 0, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(0, c.call());
        EXPECT_EQ(c.error, GetLastError());
    }
}

TEST(CodePage, LeadBytesAndAnsiCodePage) {
    EXPECT_EQ(932u, GetACP());
    int leads = 0;
    for (int b = 0; b < 256; ++b) leads += IsDBCSLeadByte(static_cast<BYTE>(b)) ? 1 : 0;
    // Lead bytes run 0x81–0x9F (31) and 0xE0–0xFC (29), which makes 60.
    EXPECT_EQ((0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1), leads);
    for (BYTE b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsDBCSLeadByte(b));
    // Each of these is the single-byte neighbour of a lead-byte range, or the backslash, which
    // also serves as a trail byte.
    for (BYTE b : {0x80, 0xA0, 0xDF, 0xFD, 0x5C}) EXPECT_FALSE(IsDBCSLeadByte(b));
}

}  // namespace
