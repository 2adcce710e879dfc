/*
 * Checks what a valid parameter script defines and how the IParam interface answers lookups. Each
 * ScriptCase loads its script and compares Describe's "i[...] f[...] s[...]" summary at each
 * dotted path. The summary lists the int, float and string arrays there, with empty brackets where
 * none is found. The direct tests then read a loaded root by Crc32 key id and by name, and fall
 * back along the base chain. They also search arrays with IndexOf and read missing keys, colliding
 * ids and the set of defined names.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/Crc32.h"
#include "framework/Param.h"
#include "framework/tests/ParamTestSupport.h"

namespace {

using paramtest::Describe;
using paramtest::Load;

struct ScriptCase {
    const char* what;
    std::string script;
    // Each pair maps a dotted path such as "s.t.y" to its expected Describe text.
    std::vector<std::pair<std::string, std::string>> values;  // dotted path -> Describe()
};

// Traces of these cases: "x 1, 2.0, -3.0" holds only whole values in int range, so it gets an int
// array besides its floats. "x 1, 2.5" and "x -0.5" stay float only. "7 - 2 - 1" is (7 - 2) - 1 =
// 4, while "12 / 2 * 3" nests to the right as 12 / (2 * 3) = 2. In "v 10, 20, 30", v[-7 % 4 + 3]
// is v[-3 + 3], giving 10, and v[5 / 2] is v[2], giving 30.
const ScriptCase kScripts[] = {
    {"int line", "a 1000", {{"a", "i[1000] f[1000] s[]"}}},
    {"real literals with f", "b 0.25f, 0.5f, 3.", {{"b", "i[] f[0.25,0.5,3] s[]"}}},
    {"mixed line is float only", "x 1, 2.5", {{"x", "i[] f[1,2.5] s[]"}}},
    {"whole reals also make ints", "x 1, 2.0, -3.0", {{"x", "i[1,2,-3] f[1,2,-3] s[]"}}},
    {"truncation keeps -0.5 float only", "x -0.5", {{"x", "i[] f[-0.5] s[]"}}},
    {"beyond int range is float only",
     "x 3000000000.0, 99999999999",
     {{"x", "i[] f[3e+09,2.14748365e+09] s[]"}}},
    {"hex and binary", "a 0x1F + 0b101, 0xffffffff", {{"a", "i[36,-1] f[36,-1] s[]"}}},
    {"literal edge forms", "a 1.5.7, 0, 0.5f, 0.f", {{"a", "i[] f[1.5,0,0.5,0] s[]"}}},
    {"sums go left to right", "a 7 - 2 - 1", {{"a", "i[4] f[4] s[]"}}},
    {"products nest to the right", "a 8 / 4 / 2, 2 * 3 / 6, 12 / 2 * 3", {{"a", "i[4,1,2] f[4,1,2] s[]"}}},
    {"unary minus binds to the primary", "a -2 * 3, - -4, 1 - -1", {{"a", "i[-6,4,2] f[-6,4,2] s[]"}}},
    {"parentheses and references", "c (a * 2) + 3\na 4", {{"c", "i[11] f[11] s[]"}}},
    {"on-demand evaluation", "a b + 1\nb 2", {{"a", "i[3] f[3] s[]"}}},
    {"index into an array", "d b[1]\nb 5, 6.5", {{"d", "i[] f[6.5] s[]"}}},
    {"count in both spellings",
     "n $count(b), $COUNT(s)\nb 1,2,3\ns \"p\",\"q\"",
     {{"n", "i[3,2] f[3,2] s[]"}}},
    {"last element through count", "v 1, 2, 3\nx v[$count(v) - 1]", {{"x", "i[3] f[3] s[]"}}},
    {"index arithmetic",
     "v 10, 20, 30\nx v[7 % 4 - 1], v[-7 % 4 + 3], v[5 / 2]",
     {{"x", "i[30,10,30] f[30,10,30] s[]"}}},
    {"INT_MIN / -1 and % -1 wrap instead of trapping",
     "v 1, 2\nx v[0x80000000 / -1 - 0x80000000], v[0x80000000 % -1 + 1]",
     {{"x", "i[1,2] f[1,2] s[]"}}},
    {"strings and concatenation", "s \"a\" + \"b\", (\"c\")", {{"s", "i[] f[] s[ab,c]"}}},
    {"string escapes", "s \"q\\\"\\t\\n\\r\"", {{"s", "i[] f[] s[q\"\t\n\r]"}}},
    {"Shift-JIS bytes kept, 0x5C still escapes",
     "s \"\x83\x65\x83\x58\", \"\x95\\n\"",
     {{"s", "i[] f[] s[\x83\x65\x83\x58,\x95\n]"}}},
    {"string reference to a value sorted before", "t \"y\"\nu t + \"x\"", {{"u", "i[] f[] s[yx]"}}},
    {"comments and blank lines",
     "\t\t\n// only a comment\na 1 // note\ns \"a//b\"\n  \n",
     {{"a", "i[1] f[1] s[]"}, {"s", "i[] f[] s[a//b]"}}},
    {"block comment", "\t/*\t\na 1\n junk ! \"\n\t*/\nb 2", {{"a", "i[] f[] s[]"}, {"b", "i[2] f[2] s[]"}}},
    {"file ending inside a block comment", "a 1\n/*\nb 2", {{"a", "i[1] f[1] s[]"}, {"b", "i[] f[] s[]"}}},
    {"CRLF line ends", "a 1\r\nb 2\r\n", {{"a", "i[1] f[1] s[]"}, {"b", "i[2] f[2] s[]"}}},
    {"group prefixes",
     "$g_\n\tx 2\n\t$h_\n\t\tx 1\n$\n\ty 3\nx 4",
     {{"g_x", "i[2] f[2] s[]"}, {"h_x", "i[1] f[1] s[]"}, {"y", "i[3] f[3] s[]"}, {"x", "i[4] f[4] s[]"}}},
    {"group prefix does not reach into a struct",
     "$g_\n\t@s\n\t\tx 1",
     {{"s.x", "i[1] f[1] s[]"}, {"g_x", "i[] f[] s[]"}, {"s.g_x", "i[] f[] s[]"}}},
    {"references are never prefixed", "a 5\n$g_\n\tb a", {{"g_b", "i[5] f[5] s[]"}}},
    {"struct with inheritance",
     "@b\n\tx 1\n\ty 2\n@s : b\n\tx 3",
     {{"s.x", "i[3] f[3] s[]"}, {"s.y", "i[2] f[2] s[]"}, {"b.x", "i[1] f[1] s[]"}}},
    {"super", "@b\n\tx 1\n@s : b\n\ty super.x + 1", {{"s.y", "i[2] f[2] s[]"}}},
    {"parent", "@s\n\tx 1\n\t@t\n\t\ty parent.x", {{"s.t.y", "i[1] f[1] s[]"}}},
    {"global with a path",
     "@c\n\t@d\n\t\tx 7\n@s\n\ty global.c.d.x, global.v\nv 5",
     {{"s.y", "i[7,5] f[7,5] s[]"}}},
    {"base found by path and through the base chain",
     "@a\n\t@b\n\t\tx 1\n@c : a.b\n@e : a\n@f : e.b",
     {{"c.x", "i[1] f[1] s[]"}, {"f.x", "i[1] f[1] s[]"}}},
    {"struct hides a value of the same name",
     "@s\n\tx 1\ns 5",
     {{"s", "i[] f[] s[]"}, {"s.x", "i[1] f[1] s[]"}}},
    {"struct line ignores trailing tokens", "@s junk\n\tx 1\n@t : s more\n", {{"t.x", "i[1] f[1] s[]"}}},
    {"a NUL ends its line", std::string("a 1\0b 2", 7), {{"a", "i[1] f[1] s[]"}, {"b", "i[2] f[2] s[]"}}},
    {"a NUL at the start of a line ends the text",
     std::string("a 1\n\0b 2", 8),
     {{"a", "i[1] f[1] s[]"}, {"b", "i[] f[] s[]"}}},
    {"index reads the array it bounds-checks",
     "@b\n\tx 1, 2, 3\n@s : b\n\ta x[0]\n\tx 0.5",
     {{"s.a", "i[] f[0.5] s[]"}}},
};

// gtest names each parameter by its what text in failure output.
void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.what;
}

class ParamScripts : public testing::TestWithParam<ScriptCase> {};

TEST_P(ParamScripts, DefinesExpectedValues_WhenScriptIsValid) {
    const ScriptCase& c = GetParam();
    std::string error;
    auto root = Load(c.script, &error);
    // ASSERT stops the case before Describe dereferences a null root, and prints the load's error
    // in UTF-8.
    ASSERT_TRUE(root) << c.what << ": " << paramtest::Utf8(error);
    for (const auto& [path, expected] : c.values)
        EXPECT_EQ(expected, Describe(*root, path)) << c.what << ": " << path;
}

INSTANTIATE_TEST_SUITE_P(Param, ParamScripts, testing::ValuesIn(kScripts));

TEST(Param, LooksUpByKeyIdAndName_WithBaseFallback) {
    // walk_lw inherits walk_rw and overrides only speed; w is a plain value at the root.
    auto root =
        Load("w 9\n@walk_rw\n\tspeed 1.5\n\tframes 3, 5, 3\n\tbone \"Hand\"\n@walk_lw : walk_rw\n\tspeed 2");
    ASSERT_TRUE(root);
    const gmlib::IParam* rw = root->GetValue(gmlib::Crc32("walk_rw"));
    const gmlib::IParam* lw = root->GetValue(gmlib::Crc32("walk_lw"));
    ASSERT_TRUE(rw && lw);
    EXPECT_EQ(rw, root->GetValueByName("walk_rw"));
    EXPECT_EQ(rw, root->GetValue(0x7366910Cu));             // key ids are the standard CRC-32 of the name
    EXPECT_EQ(nullptr, root->GetValue(gmlib::Crc32("w")));  // a value is not a set

    EXPECT_EQ(1.5f, rw->GetFloat(gmlib::Crc32("speed")));
    EXPECT_EQ(2.0f, lw->GetFloat(gmlib::Crc32("speed")));
    // The float 2 is whole, so the int reading of speed is 2.
    EXPECT_EQ(2, lw->GetInt(gmlib::Crc32("speed")));
    // frames comes from walk_rw: 5 is at index 1, 3 is first found at 0, and 4 is absent, giving
    // -1. The float search finds 3.0 at index 0.
    EXPECT_EQ(1, lw->IndexOfInt(gmlib::Crc32("frames"), 5));  // from the base
    EXPECT_EQ(0, lw->IndexOfIntByName("frames", 3));          // first of two
    EXPECT_EQ(-1, lw->IndexOfInt(gmlib::Crc32("frames"), 4));
    EXPECT_EQ(0, lw->IndexOfFloat(gmlib::Crc32("frames"), 3.0f));
    EXPECT_EQ("Hand", lw->GetString(gmlib::Crc32("bone")));
    EXPECT_EQ(0, lw->IndexOfString(gmlib::Crc32("bone"), "Hand"));
    // The string search is case-sensitive, so "hand" does not match "Hand".
    EXPECT_EQ(-1, lw->IndexOfStringByName("bone", "hand"));

    // The enclosing set is not searched, only the base chain.
    EXPECT_TRUE(rw->GetIntArray(gmlib::Crc32("w")).empty());
    EXPECT_EQ(9, root->GetInt(gmlib::Crc32("w")));
}

TEST(Param, MissingArraysReadAsSharedEmpty) {
    auto root = Load("f 0.5\ns \"x\"");
    ASSERT_TRUE(root);
    const std::uint32_t missing = gmlib::Crc32("missing");
    EXPECT_TRUE(root->GetIntArray(gmlib::Crc32("f")).empty());  // not whole
    EXPECT_TRUE(root->GetFloatArray(gmlib::Crc32("s")).empty());
    // Both missing lookups hand back one shared empty array, so their addresses are equal.
    EXPECT_EQ(&root->GetIntArray(missing), &root->GetIntArrayByName("other"));
    EXPECT_TRUE(root->GetStringArray(missing).empty());
    EXPECT_EQ(nullptr, root->GetValue(missing));
    EXPECT_EQ(-1, root->IndexOfFloat(missing, 0.0f));
    // Element getters on a missing key answer zero values rather than reading past the end.
    EXPECT_EQ(0, root->GetInt(missing));
    EXPECT_EQ(0.0f, root->GetFloat(missing));
    EXPECT_EQ("", root->GetString(missing));
}

TEST(Param, IdCollisionAnswersTheNameSortedFirst) {
    // Precondition: the two names share a CRC-32, and without that the rest proves nothing.
    ASSERT_EQ(gmlib::Crc32("plumless"), gmlib::Crc32("buckeroo"));
    auto root = Load("plumless 1\nbuckeroo 2");
    ASSERT_TRUE(root);
    // By id, the answer is buckeroo's 2, from the name that sorts first. By name, each keeps its
    // own value, so plumless gives 1.
    EXPECT_EQ(2, root->GetInt(gmlib::Crc32("plumless")));
    EXPECT_EQ(1, root->GetIntByName("plumless"));
}

TEST(Param, ExtraListsStructAndValueNames) {
    auto root = Load("@s\n\tx 1\n$g_\n\ty 2\n// c\n");
    ASSERT_TRUE(root);
    // The set holds struct and value names with group prefixes applied; the group line and the
    // comment add none.
    const std::set<std::string> expected{"s", "x", "g_y"};
    EXPECT_EQ(expected, root->GetExtra());
    // A nested struct answers the very same set object as the root.
    EXPECT_EQ(&root->GetExtra(), &root->GetValueByName("s")->GetExtra());
}

TEST(Param, CommentOnlyScriptGivesEmptyRoot) {
    // x 1 sits inside a block comment, so nothing is defined; an empty text loads too.
    auto root = Load("// a\n\n\t\n/*\nx 1\n*/\n");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetExtra().empty());
    auto empty = Load("");
    ASSERT_TRUE(empty);
}

}  // namespace
