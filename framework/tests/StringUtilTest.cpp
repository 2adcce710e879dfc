/*
 * Checks the narrow and wide string helpers: conversion in both directions, printf-style
 * formatting with a length limit, splitting on one separator, and trimming blanks at both ends.
 * The conversion tests check both the return code (0 for success, 1 for failure) and whether the
 * output argument was overwritten. The other tests run tables of cases through the narrow and wide
 * versions alike.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/StringUtil.h"

namespace {

TEST(StringUtil, Conversions_RoundTripShiftJis) {
    const char* sjis = "\x83\x65\x83\x58\x83\x67 a\\b";  // katakana, then ASCII with a backslash
    const std::wstring wide = L"\u30C6\u30B9\u30C8 a\\b";
    EXPECT_EQ(wide, ToWideString(sjis));

    std::wstring w = L"old";
    // The output starts as "old", so the equality below shows that ToWide replaces the old content
    // rather than appending to it.
    EXPECT_EQ(0, gmlib::ToWide(sjis, w));
    EXPECT_EQ(wide, w);
    std::string n = "old";
    EXPECT_EQ(0, gmlib::ToNarrow(wide.c_str(), n));
    EXPECT_EQ(sjis, n);

    // Empty input counts as a success and clears the output.
    EXPECT_EQ(0, gmlib::ToWide("", w));
    EXPECT_EQ(L"", w);
    EXPECT_EQ(0, gmlib::ToNarrow(L"\u0100", n));  // not in the code page
    // An unmappable character comes out as "?", and ToNarrow still reports 0.
    EXPECT_EQ("?", n);
}

TEST(StringUtil, Conversions_ReportFailureAndLeaveTheOutputAlone) {
    std::wstring w = L"old";
    // A null source returns 1 and leaves "old" in place. ToWideString has no return code, so it
    // throws instead.
    EXPECT_EQ(1, gmlib::ToWide(nullptr, w));
    EXPECT_EQ(L"old", w);
    std::string n = "old";
    EXPECT_EQ(1, gmlib::ToNarrow(nullptr, n));
    EXPECT_EQ("old", n);
    EXPECT_THROW(ToWideString(nullptr), std::runtime_error);
}

TEST(StringUtil, Format_FillsUpTo1023Characters) {
    EXPECT_EQ("player/03/weapon/wid.txt", FormatString("player/%02d/weapon/wid.txt", 3));
    EXPECT_EQ(L"Table12 \u30C6", FormatWString(L"Table%d %s", 12, L"\u30C6"));

    // 1023 characters is the longest result that comes back whole, and the narrow and wide
    // formatters share that limit.
    const std::string longest(1023, 'x');
    EXPECT_EQ(longest, FormatString("%s", longest.c_str()));
    EXPECT_EQ(std::wstring(1023, L'y'), FormatWString(L"%s", std::wstring(1023, L'y').c_str()));
    // One more does not fit: the result is empty rather than cut or overrun.
    EXPECT_EQ("", FormatString("%s!", longest.c_str()));
    EXPECT_EQ(L"", FormatWString(L"%s!", std::wstring(1023, L'y').c_str()));
}

TEST(StringUtil, Split_KeepsInnerEmptiesButNoTrailingOne) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"", {}}, {",", {""}},
        {"abc", {"abc"}},
    };
    // Each case goes through both splitters. The wide input is widened char by char, which is
    // exact because every case is ASCII.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A separator at the end closes the last part without opening an empty one: "a,b," gives
        // {"a","b"} and "," gives {""}, while "" gives no parts at all.
        EXPECT_EQ(c.parts, SplitString(c.text, ','));
        std::wstring wide(c.text.begin(), c.text.end());
        std::vector<std::wstring> wideParts;
        for (const std::string& p : c.parts) wideParts.emplace_back(p.begin(), p.end());
        EXPECT_EQ(wideParts, SplitWString(wide, L','));
    }
}

TEST(StringUtil, Trim_RemovesBlanksAndLineEndsAtBothEnds) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {" \t a b \r\n", "a b"}, {" \t\r\n ", ""},           {"", ""}, {"x", "x"},
        {"\nx y", "x y"},        {"\x81\x40\t", "\x81\x40"},
    };
    // The input is streamed in quotes so a failure names its case. In the two-byte case only the
    // tab goes, so those bytes are not taken as blanks.
    for (const Case& c : cases) EXPECT_EQ(c.trimmed, TrimString(c.text)) << '"' << c.text << '"';
}

}  // namespace
