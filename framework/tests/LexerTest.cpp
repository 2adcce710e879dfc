/*
 * Checks CLexer, the tokenizer that reads a text against a set of punctuation characters. Tokens
 * turns each token into "kind", "kind:value" or "kind:int/float" text, up to and including the end
 * token of kind 0, so a whole stream compares as one vector. ErrorOf runs the same loop and
 * returns the thrown const char* message passed through paramtest::Utf8, or "" when nothing
 * throws. The later tests call Next, Expect, the typed getters, Init and SkipUntil directly on one
 * lexer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Lexer.h"
#include "framework/tests/ParamTestSupport.h"

namespace {

using gmlib::CLexer;
using gmlib::ILexer;

// "kind" or "kind:value" for each token up to and including the end.
std::vector<std::string> Tokens(const char* text, const std::string& set = "{}(),") {
    CLexer lexer(text, set);
    std::vector<std::string> out;
    for (;;) {
        const int kind = lexer.Next();
        std::string s = std::to_string(kind);
        // An integer shows both of its readings, so "-2" becomes "256:-2/-2.000000"; a real shows
        // only its float.
        if (kind == ILexer::kInteger) s += paramtest::Cat(":", std::to_string(lexer.GetInt()));
        if (kind == ILexer::kInteger || kind == ILexer::kReal) {
            s += paramtest::Cat("/", std::to_string(lexer.GetFloat()));
        }
        if (kind == ILexer::kString) s += paramtest::Cat(":", lexer.GetString());
        if (kind == ILexer::kSymbol) s += paramtest::Cat(":", lexer.GetSymbol());
        out.push_back(s);
        // The end token is pushed before returning, so every result ends with "0".
        if (kind == 0) return out;
    }
}

std::string ErrorOf(const char* text, const std::string& set = "{}(),") {
    try {
        Tokens(text, set);
    } catch (const char* message) {
        return paramtest::Utf8(message);
    }
    return "";
}

TEST(Lexer, SplitsTokens) {
    using V = std::vector<std::string>;
    // The kinds seen here are 256 integer, 257 real and 259 symbol. Each punctuation character
    // comes back as its own code: '(' is 40, ',' is 44 and ')' is 41. The minus sign belongs to
    // the integer "-2".
    EXPECT_EQ((V{"259:Spline", "40", "257/1.500000", "44", "256:-2/-2.000000", "41", "0"}),
              Tokens("Spline(1.5,-2)"));
    EXPECT_EQ((V{"256:12/12.000000", "257/1.200000", "256:0/0.000000", "259:x", "0"}), Tokens("12 1.2.3 -x"));
    EXPECT_EQ((V{"258:a\n\"\\\r\t", "258:\x95\"", "0"}), Tokens("\"a\\n\\\"\\\\\\r\\t\" \"\x95\\\"\""));
    // The punctuation set is tested first and may take a character away from numbers.
    EXPECT_EQ((V{"45", "256:5/5.000000", "0"}), Tokens(" \r\n\t-5", "-"));
}

TEST(Lexer, RaisesMessages) {
    EXPECT_EQ("不明なシンボルです", ErrorOf("a ! b"));
    EXPECT_EQ("不明なシンボルです", ErrorOf("\x83\x65"));
    EXPECT_EQ("エスケープシーケンスとして正しく認識されませんでした", ErrorOf("\"\\q\""));
    EXPECT_EQ("文字列の解析中にファイルの終端に到達しました", ErrorOf("\"abc"));

    // Expect reads the next token. Asking for kReal accepts the integer 3 and answers kReal. A
    // mismatch throws and leaves the symbol x current, as the getters below show.
    CLexer lexer("3 x", "");
    EXPECT_EQ(ILexer::kReal, lexer.Expect(ILexer::kReal));
    EXPECT_EQ(3.0f, lexer.GetFloat());
    EXPECT_THROW(lexer.Expect(ILexer::kString), const char*);
    EXPECT_THROW(lexer.GetInt(), const char*);
    EXPECT_THROW(lexer.GetFloat(), const char*);
    EXPECT_THROW(lexer.GetString(), const char*);
    EXPECT_EQ("x", lexer.GetSymbol());
    // Init swaps in new text from position 0; the string "s" becomes current only after Next.
    lexer.Init("\"s\"", "", 0);
    lexer.Next();
    EXPECT_THROW(lexer.GetSymbol(), const char*);
    try {
        lexer.GetInt();
    } catch (const char* message) {
        EXPECT_EQ("整数を取得できませんでした", paramtest::Utf8(message));
    }
}

// Each getter and Expect raises its own text when the current token is of another kind.
TEST(Lexer, RaisesTheMessageOfEachMismatch) {
    const struct {
        const char* text;
        int (*call)(CLexer&);
        const char* message;
    } cases[] = {
        {"x", [](CLexer& l) { return l.Expect(ILexer::kInteger); },
         "予期していていないトークンを取得しました。"},
        {"\"s\"", [](CLexer& l) { return l.Expect(ILexer::kReal); },
         "予期していていないトークンを取得しました。"},
        {"1.5", [](CLexer& l) { return l.Next() + l.GetInt(); }, "整数を取得できませんでした"},
        {"x", [](CLexer& l) { return l.Next() + static_cast<int>(l.GetFloat()); },
         "小数を取得できませんでした"},
        {"7", [](CLexer& l) { return l.Next() + static_cast<int>(l.GetString().size()); },
         "文字列を取得できませんでした"},
        {"\"s\"", [](CLexer& l) { return l.Next() + static_cast<int>(l.GetSymbol().size()); },
         "シンボルを取得できませんでした"},
    };
    for (const auto& c : cases) {
        CLexer lexer(c.text, "");
        std::string message;
        try {
            c.call(lexer);
        } catch (const char* m) {
            message = paramtest::Utf8(m);
        }
        // A case that does not throw leaves message empty, which fails here with its text named.
        EXPECT_EQ(c.message, message) << c.text;
    }
}

TEST(Lexer, StaysAtEnd_AfterEndToken) {
    CLexer lexer("a", "");
    lexer.Next();
    EXPECT_EQ(0, lexer.Next());
    const unsigned end = lexer.GetPos();
    // "a" is one byte with its NUL at index 1; later Next calls keep kind 0 and do not move the
    // position.
    EXPECT_EQ(2u, end);  // past the terminator
    EXPECT_EQ(0, lexer.Next());
    EXPECT_EQ(0, lexer.GetKind());
    EXPECT_EQ(end, lexer.GetPos());
}

TEST(Lexer, InitRestartsAtPosition) {
    CLexer lexer("ab cd", "");
    lexer.Init("ab cd", "", 3);
    EXPECT_EQ(ILexer::kSymbol, lexer.Next());
    EXPECT_EQ("cd", lexer.GetSymbol());
    lexer.Init("x{y", "{", 0);
    // SkipUntil stops on the '{', and GetPos gives its index 1 in "x{y"; with no ';' left it
    // answers false.
    EXPECT_TRUE(lexer.SkipUntil("{"));
    EXPECT_EQ(1u, lexer.GetPos());
    EXPECT_FALSE(lexer.SkipUntil(";"));
}

}  // namespace
