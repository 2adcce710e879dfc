/*
 * Tests the two stages below the parameter parser. ParamSource splits text into numbered lines
 * with comments blanked, and Lines collects them as "number:text". ParamTokenizer splits one line
 * into tokens, and Tokens turns them into "kind" or "kind:value". Errors of the first stage carry
 * a line number as Parser::Exception; those of the second are a bare Parser::Error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ParamReader.h"
#include "framework/tests/ParamTestSupport.h"

namespace {

using gmlib::ParamSource;
using gmlib::ParamTokenizer;

// "number:text" of every line that ReadLine gives for `text`.
std::vector<std::string> Lines(const std::string& text) {
    ParamSource source;
    source.text = text.data();
    source.length = static_cast<unsigned>(text.size());
    std::vector<std::string> lines;
    while (source.ReadLine())
        lines.push_back(paramtest::Cat(std::to_string(source.lineNumber), ":", source.currentLine));
    return lines;
}

TEST(ParamSource, SplitsLinesAndBlanksComments_KeepingLineNumbers) {
    using V = std::vector<std::string>;
    EXPECT_EQ(V{}, Lines(""));
    EXPECT_EQ((V{"1:a", "2:b"}), Lines("a\nb"));
    // CR is dropped before LF, and no extra line follows the final LF, so "a\r\n\r\n" gives two
    // lines.
    EXPECT_EQ((V{"1:a", "2:"}), Lines("a\r\n\r\n"));
    // Whitespace-only and comment-only lines come back empty. A trailing "//" comment is cut, but
    // the space before it stays, and "//" inside a string is kept.
    EXPECT_EQ((V{"1:", "2:\tx ", "3:", "4:s \"//\" "}), Lines("\t\t\n\tx // y\n// z\ns \"//\" // w"));
    // The block comment's lines come back blank; its closing line may be the last, without LF.
    EXPECT_EQ((V{"1:", "2:", "3:", "4:"}), Lines("\t/*\t\nx\n\"\n\t*/\t"));
    EXPECT_EQ((V{"1:", "2:", "3:b"}), Lines("/*\n*/\nb"));
    // A backslash skips the byte after it when looking for the closing quote.
    EXPECT_EQ((V{"1:s \"\\\"//\" "}), Lines("s \"\\\"//\" //c"));
}

TEST(ParamSource, ThrowsWithLineNumber_OnBadCommentOrOpenString) {
    const char* bad[] = {"\n/* x", "\n a /* b", "\n\"abc", "\n\"abc\\\""};
    for (const char* text : bad) {
        EXPECT_THROW(
            {
                try {
                    Lines(text);
                } catch (const gmlib::Parser::Exception& e) {
                    EXPECT_EQ(2, e.line) << text;
                    // Rethrown so EXPECT_THROW still sees the exception after its line is checked.
                    throw;
                }
            },
            gmlib::Parser::Exception)
            << text;
    }
}

// "kind" or "kind:value" of every token of one line.
std::vector<std::string> Tokens(const std::string& line) {
    ParamTokenizer t(line, "", 1);
    std::vector<std::string> out;
    while (t.Next()) {
        std::string s = std::to_string(t.kind);
        if (t.kind == gmlib::ParamToken::kInteger) s += paramtest::Cat(":", std::to_string(t.intValue));
        if (t.kind == gmlib::ParamToken::kReal) s += paramtest::Cat(":", std::to_string(t.floatValue));
        if (t.kind == gmlib::ParamToken::kIdentifier) s += paramtest::Cat(":", t.symbol);
        if (t.kind == gmlib::ParamToken::kString) s += paramtest::Cat(":", t.stringValue);
        out.push_back(s);
    }
    return out;
}

TEST(ParamTokenizer, ReadsLiteralsOperatorsAndKeywords) {
    using V = std::vector<std::string>;
    // Token kinds here are 257 integer, 258 real, 259 identifier and 260 string. A hex literal
    // stops at the first non-hex character, so "0x1g" gives 1 and then g.
    EXPECT_EQ((V{"257:1", "259:g"}), Tokens("0x1g"));
    // 0xFFFFffff wraps to -1, and a leading zero is not octal: "012" is 12.
    EXPECT_EQ((V{"257:-1", "257:5", "257:0", "257:12"}), Tokens("0xFFFFffff 0b101 012"));
    EXPECT_EQ((V{"258:1.500000"}), Tokens("1.5.7"));
    // An 'f' suffix is taken only after a dot: "2f" is integer 2 then identifier f, while "3.f" is
    // real 3.
    EXPECT_EQ((V{"257:2", "259:f", "258:3.000000", "258:0.250000"}), Tokens("2f 3.f 0.25f"));
    EXPECT_EQ((V{"264", "61", "58", "59", "123", "125", "37", "47"}), Tokens("== = : ; { } % /"));
    // Keywords get their own kinds, except "include", which stays an identifier.
    EXPECT_EQ((V{"261", "262", "263", "270", "271", "272", "273", "274", "275", "276", "277", "278", "279",
                 "259:include"}),
              Tokens("struct true false if else while super parent global int string float def include"));
    EXPECT_EQ((V{"260:a\"\n\r\t", "260:"}), Tokens("\"a\\\"\\n\\r\\t\" \"\""));
    EXPECT_EQ((V{"259:_a1"}), Tokens(" \t_a1\r"));
}

TEST(ParamTokenizer, ThrowsBareError_OnUnknownByteOrBadEscape) {
    for (const char* line : {"!", "<", "'", "\x83\x65", "\"\\x\""}) {
        EXPECT_THROW(Tokens(line), gmlib::Parser::Error) << line;
    }
}

}  // namespace
