/*
 * Checks the text and place of each error a script load can raise. Both tables of BadScript run
 * through one parameterized test. Load must fail, and its error text must equal the expected UTF-8
 * message converted with Sjis. Reader and parser errors carry a "(line) : " prefix; tokenizer and
 * evaluator errors carry none. Further tests load with no error text, read the ParamError fields
 * that LoadFile can fill, and capture what LoadFileReporting writes to standard error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Param.h"
#include "framework/tests/ParamTestSupport.h"

namespace {

using paramtest::Load;
using paramtest::Sjis;
using paramtest::Utf8;

struct BadScript {
    std::string script;
    std::string message;  // UTF-8; the load reports it in Shift-JIS
};

// gtest prints each parameter through this overload, so a failing case is named by its message
// rather than a byte dump.
void PrintTo(const BadScript& c, std::ostream* out) {
    *out << Utf8(c.message);
}

class ParamBadScripts : public testing::TestWithParam<BadScript> {};

TEST_P(ParamBadScripts, FailsWithExactMessage_WhenScriptIsBad) {
    std::string error;
    EXPECT_FALSE(Load(GetParam().script, &error));
    // On failure the actual error is printed converted to UTF-8, so it reads alongside the
    // expected text.
    EXPECT_EQ(Sjis(GetParam().message), error) << Utf8(error);
}

// Errors of the line reader and the parser name the file (empty for the loaded text) and the line.
const BadScript kLocated[] = {
    {"a 1\n\tb 2", "(2) : グループの新規生成が無いまま、インデントが増加しました"},
    {"// c\n@\n", "(2) : '@' の後にシンボル名が定義されていません"},
    {"@ 5", "(1) : '@' の後にシンボル名が定義されていません"},
    {"@s\n@s", "(2) : 's' : 再定義されています"},
    {"a 1\n\n a 2", "(3) : 'a' : 再定義されています"},
    {"$g_\n\tx 1\ng_x 2", "(3) : 'g_x' : 再定義されています"},
    {"@s : b\n@b", "(1) : 'b' : 定義されていない識別子です"},
    {"@a : a", "(1) : 'a' : 自分自身を継承することはできません"},
    {"@a\n\t@b : parent.a", "(2) : 'a' : 継承により循環参照が発生しました"},
    {"# 5", "(1) : '#'の後ろのトークンが不正です"},
    {"#define \"x\"", "(1) : '#'の後ろに\"include\"がありません"},
    {"#include x", "(1) : \"#include\"の後ろにファイル名の指定がありません"},
    {"#include \"no/such/file.txt\"", "(1) : \"no/such/file.txt\"が読みとれません"},
    {"5 a", "(1) : 不明なトークンを発見しました"},
    {"int 4", "(1) : 不明なトークンを発見しました"},
    {"a 1 2", "(1) : 行の末尾が不正です"},
    {"a 1e5", "(1) : 行の末尾が不正です"},
    {"a 2f", "(1) : 行の末尾が不正です"},
    {"a\n\nb \"x", "(3) : 文字列の解析中にファイルの終端に到達しました"},
    {"b \"x\\\"", "(1) : 文字列の解析中にファイルの終端に到達しました"},
    {"\t/* note", "(1) : \"/*\"のある行に、'\t'以外の文字が存在します"},
    {"a 1 /* x", "(1) : \"/*\"のある行に、'\t'以外の文字が存在します"},
    {"/*\n\n*/ x", "(3) : \"*/\"のある行に、'\t'以外の文字が存在します"},
    {"a global x", "(1) : globalの後に'.'がありません"},
    {"a super.x", "(1) : 継承元が未定義なのに、superで参照しようとしました"},
    {"@b\n\tx 1\n@s : b\n\ta super x", "(4) : superの後に'.'がありません"},
    {"a parent.x", "(1) : parent構造体が存在しません"},
    {"@s\n\ta parent x", "(2) : parentの後に'.'がありません"},
    {"v 1\na v.x", "(2) : 'v' : 構造体ではないシンボルに対して'.'が使われました"},
    {"@s\n\tx 1\na s.5", "(3) : 不明なトークンです"},
    {"@s : 5", "(1) : 不明なトークンです"},
};

// Errors of the tokenizer and of the evaluator carry only their message.
const BadScript kBare[] = {
    {"a !", "不明なシンボルです"},
    {"a 1\n\x83\x65 2", "不明なシンボルです"},
    {"s \"\\q\"", "エスケープシーケンスとして正しく認識されませんでした"},
    {"a b", "'b' : 定義されていない識別子です"},
    {"n m\nm \"s\"", "'m' : 定義されていない識別子です"},
    {"@s\n\ty v\nv 1", "'v' : 定義されていない識別子です"},
    {"s t + \"x\"\nt \"y\"", "'t' : 定義されていない識別子です"},
    {"v 0.5\nx v[v]", "'v' : 定義されていない識別子です"},
    {"v 1\na v[0", "'['に対応した']'がありません"},
    {"v 1, 2, 3\na v[3]", "配列参照オーバー"},
    {"v 1, 2, 3\na v[-1]", "配列参照オーバー"},
    {"@b\n\tx 1, 2, 3\n@s : b\n\ta x[2]\n\tx 0.5", "配列参照オーバー"},
    {"a (1 + 2", "'('対応する')'がありません"},
    {"v 1\na v[(0 + 1]", "'('に対応する')'がありません"},
    {"s (\"a\"", "'('に対応する')'がありません"},
    {"a 1 / 0", "0除算が発生しました"},
    {"a 1 / (2 - 2)", "0除算が発生しました"},
    {"v 1\nx v[5 % 0]", "0除算が発生しました"},
    {"a $sum(b)", "定義されていない組み込み関数が呼び出されました"},
    {"b 1\na $count b", "組み込み関数を呼んだ直後に'('がありません"},
    {"a $count(b)", "変数名が不明です"},
    {"b 1\na $count(b", "'('に対応した')'がありません"},
    {"a b\nb a", "循環参照です"},
    {"a a", "循環参照です"},
    {"a = 100", "不明なトークンです"},
    {"a", "不明なトークンです"},
    {"a 1,", "不明なトークンです"},
    {"v 1, 2\nx v[1.0]", "不明なトークンです"},
    {"s \"a\" + 1", "不明なトークンです"},
};

// Expected texts here start with the line. For example, the second line of "a 1\n\tb 2" gives "(2)
// : ...". The file part before "(" is empty because the text was not read from a file.
INSTANTIATE_TEST_SUITE_P(Located, ParamBadScripts, testing::ValuesIn(kLocated));
INSTANTIATE_TEST_SUITE_P(Bare, ParamBadScripts, testing::ValuesIn(kBare));

// A null error-text pointer is accepted, and the load still answers nullptr. This holds for a
// tokenizer error ("a !") and for a parser error (a bare "@").
TEST(Param, LoadWithoutErrorTextStillFails) {
    EXPECT_EQ(nullptr, gmlib::CParam::LoadFile("a !", 3, nullptr));
    EXPECT_EQ(nullptr, gmlib::CParam::LoadFile("@", 1, nullptr));
}

// The author's report: every error, the evaluator's and the tokenizer's too, has its line; the load's
// own error text stays as it was.
TEST(Param, ErrorsGiveTheirPlaceForTheAuthor) {
    const struct {
        const char* what;
        std::string script;
        int line;
        std::string message;  // UTF-8
    } cases[] = {
        {"parser", "a 1\n@\n", 2, "'@' の後にシンボル名が定義されていません"},
        {"tokenizer", "a 1\n\nb \x1b[2J\n", 3, "不明なシンボルです"},
        {"evaluator", "a 1\nb 2\nc 1 / 0\n", 3, "0除算が発生しました"},
        {"evaluated on demand", "a b\nb\tz\n", 2, "'z' : 定義されていない識別子です"},
        {"circular", "a b\n\nb a\n", 3, "循環参照です"},
    };
    for (const auto& c : cases) {
        std::string text;
        gmlib::ParamError error;
        // The fourth argument receives the file, the line and the bare Shift-JIS message as
        // separate fields.
        EXPECT_EQ(nullptr, gmlib::CParam::LoadFile(c.script.data(), static_cast<unsigned>(c.script.size()),
                                                   &text, &error))
            << c.what;
        EXPECT_EQ("", error.file) << c.what;
        EXPECT_EQ(c.line, error.line) << c.what;
        EXPECT_EQ(Sjis(c.message), error.message) << c.what;
        std::string unchanged;
        EXPECT_FALSE(Load(c.script, &unchanged));
        // Filling ParamError leaves the error text exactly as a load without it produces it.
        EXPECT_EQ(unchanged, text) << c.what;
    }
}

// Standard error and the message box's text both name the file and the line.
TEST(Param, LoadFileReportingNamesTheFileAndLineOnStandardError) {
    const std::string script = "a 1\nb \x1b[2J\n";
    std::string text;
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, gmlib::CParam::LoadFileReporting(script.data(), static_cast<unsigned>(script.size()),
                                                        "player/05/param.txt", &text));
    const std::string err = testing::internal::GetCapturedStderr();
    // Standard error gets "file(line): " with the message in UTF-8 and a newline. The text gets
    // "file(line) : " with the Shift-JIS message.
    EXPECT_EQ("player/05/param.txt(2): 不明なシンボルです\n", err);
    EXPECT_EQ("player/05/param.txt(2) : " + Sjis("不明なシンボルです"), text);
    testing::internal::CaptureStderr();
    // The shared_ptr owns the returned root and deletes it; nullptr for the text is accepted.
    const std::shared_ptr<gmlib::CParam> good(
        gmlib::CParam::LoadFileReporting("a 1", 3, "param.txt", nullptr));
    EXPECT_TRUE(good);
    // A successful load writes nothing to standard error.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

}  // namespace
