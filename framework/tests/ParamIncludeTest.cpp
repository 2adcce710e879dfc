/*
 * Tests #include in parameter scripts and the CParamInclude reader behind it. The fixture makes a
 * scratch folder for each test and writes script files into it. It turns the folder's host path
 * into the program-side path with '/' separators, which Include puts into directives. Included
 * text is parsed in place at the directive's indentation, and its relative names resolve against
 * the including file. The tests also cover early ends, group prefixes, Shift-JIS names, error
 * locations and the nesting limit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/ParamInclude.h"
#include "framework/StringUtil.h"
#include "framework/tests/ParamTestSupport.h"
#include "platform/win32/HostPath.h"

namespace {

namespace fs = std::filesystem;
using paramtest::Cat;
using paramtest::Describe;
using paramtest::Load;

// A scratch folder of script files, named in scripts by its program-side (Z:\...) path.
class ParamInclude : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and separate tests out of one folder.
        dir = fs::temp_directory_path() / Cat("param_include_", std::to_string(getpid()), "_",
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        std::string narrow;
        // ToNarrow answers 0 on success; ASSERT stops the test here if the path cannot be
        // converted.
        ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(dir.string()).c_str(), narrow));
        // A script cannot write a backslash in a string literal, so its include names use '/'.
        for (char& c : narrow) {
            if (c == '\\') c = '/';
        }
        winDir = narrow;
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps "\n" as written. The temporary stream closes at the end of the
        // statement, so the file is complete before the next load.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // An include directive for `name` inside the scratch folder, `tabs` deep.
    std::string Include(const std::string& name, int tabs = 0) {
        // Include("a.txt", 1) gives "\t#include \"<winDir>/a.txt\"\n", which places the included
        // lines one level inside the enclosing block.
        return Cat(std::string(tabs, '\t'), "#include \"", winDir, "/", name, "\"\n");
    }

    fs::path dir;
    std::string winDir;
};

TEST_F(ParamInclude, ParsesIncludedTextInPlace_ResolvingNamesAgainstTheIncludingFile) {
    Write("a.txt", "\tx 1\n\t#include \"sub/b.txt\"\n\tafter 5\n");
    Write("sub/b.txt", "\ty 2\n\t#include \"../c.txt\"\n");
    Write("c.txt", "\tz y + 1\n");
    Write("empty.txt", "");
    // Trace: a.txt puts x and after into s, and sub/b.txt adds y. Its "../c.txt" resolves against
    // sub/ to c.txt, whose z is y + 1 = 3. The empty file adds nothing, and w and v still follow.
    auto root = Load(Cat("@s\n", Include("a.txt", 1), Include("empty.txt", 1), "\tw 4\nv s.z"));
    ASSERT_TRUE(root);
    EXPECT_EQ("i[1] f[1] s[]", Describe(*root, "s.x"));
    EXPECT_EQ("i[2] f[2] s[]", Describe(*root, "s.y"));
    EXPECT_EQ("i[3] f[3] s[]", Describe(*root, "s.z"));
    EXPECT_EQ("i[5] f[5] s[]", Describe(*root, "s.after"));
    EXPECT_EQ("i[4] f[4] s[]", Describe(*root, "s.w"));
    EXPECT_EQ("i[3] f[3] s[]", Describe(*root, "v"));
}

TEST_F(ParamInclude, ShallowerLineEndsIncludedText_AndGroupPrefixStaysOut) {
    Write("short.txt", "\tx 1\ny 2\n");
    // In short.txt, "y 2" sits at depth 0, shallower than the directive, so it ends the included
    // text unread and y stays undefined. x gets no prefix even inside $g_, while z back in the
    // including text becomes g_z.
    auto root = Load(Cat("$g_\n", Include("short.txt", 1), "\tz 3\n"));
    ASSERT_TRUE(root);
    EXPECT_EQ("i[1] f[1] s[]", Describe(*root, "x"));
    EXPECT_EQ("i[] f[] s[]", Describe(*root, "y"));
    EXPECT_EQ("i[3] f[3] s[]", Describe(*root, "g_z"));
}

TEST_F(ParamInclude, BlockEndingWithIncludedFile_ReturnsToIncludingText) {
    Write("inner.txt", "\t@t\n\t\tx 1\n\t$g_\n\t\ty 2");
    // inner.txt ends inside its $g_ block, yet "\tz 3" returns to s itself: it is neither in t nor
    // prefixed.
    auto root = Load(Cat("@s\n", Include("inner.txt", 1), "\tz 3\nw 4\n"));
    ASSERT_TRUE(root);
    EXPECT_EQ("i[1] f[1] s[]", Describe(*root, "s.t.x"));
    EXPECT_EQ("i[2] f[2] s[]", Describe(*root, "s.g_y"));
    EXPECT_EQ("i[3] f[3] s[]", Describe(*root, "s.z"));  // not in t, not prefixed
    EXPECT_EQ("i[] f[] s[]", Describe(*root, "s.g_z"));
    EXPECT_EQ("i[4] f[4] s[]", Describe(*root, "w"));
}

TEST_F(ParamInclude, ShiftJisFileNameIsConverted) {
    Write("日本.txt", "k 1\n");
    auto root = Load(Include(paramtest::Sjis("日本.txt")));
    ASSERT_TRUE(root);
    EXPECT_EQ(1, root->GetIntByName("k"));
}

TEST_F(ParamInclude, RelativeNameInRootTextUsesCurrentDirectory) {
    Write("c.txt", "z 3\n");
    const fs::path saved = fs::current_path();
    // The working directory is restored before any assertion, so a failure cannot leave it changed
    // for later tests.
    fs::current_path(dir);
    auto root = Load("#include \"c.txt\"\n");
    fs::current_path(saved);
    ASSERT_TRUE(root);
    EXPECT_EQ(3, root->GetIntByName("z"));
}

TEST_F(ParamInclude, ErrorsNameTheIncludedFileAsWritten) {
    Write("bad.txt", "\n@\n");
    Write("late.txt", "\n\ny 1 2\n");
    Write("one.txt", "x 1\n");
    Write("cycle.txt", "// loop\n#include \"cycle.txt\"\n");
    // Errors name an included file by the path its directive wrote: winDir, then '/'.
    const std::string named = Cat(winDir, "/");
    struct {
        std::string script;
        std::string error;
    } cases[] = {
        {Include("bad.txt"),
         Cat(named, "bad.txt(2) : ", paramtest::Sjis("'@' の後にシンボル名が定義されていません"))},
        {Include("late.txt"), Cat(named, "late.txt(3) : ", paramtest::Sjis("行の末尾が不正です"))},
        {Cat(Include("one.txt"), "\n", Include("one.txt")),
         Cat(named, "one.txt(1) : ", paramtest::Sjis("'x' : 再定義されています"))},
        {Cat("x 1\n", Include("one.txt")),
         Cat(named, "one.txt(1) : ", paramtest::Sjis("'x' : 再定義されています"))},
        {Include("cycle.txt"), Cat("cycle.txt(1) : ", paramtest::Sjis("入れ子が深すぎます"))},
        {Cat("\n", Include("sub")), Cat("(2) : \"", named, "sub\"", paramtest::Sjis("が読みとれません"))},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.script, &error));
        EXPECT_EQ(c.error, error) << c.script;
    }
}

// Each file includes the next one twice: 2^24 reads if nothing stopped it.
TEST_F(ParamInclude, IncludeTreeTooLarge_EndsWithTheNestingError) {
    const int levels = 24;
    for (int i = 0; i < levels; ++i) {
        const std::string next = Cat("t", std::to_string(i + 1), ".txt");
        Write(Cat("t", std::to_string(i), ".txt"), i + 1 < levels ? Cat(Include(next), Include(next)) : "");
    }
    std::string error;
    EXPECT_FALSE(Load(Include("t0.txt"), &error));
    // Only the ") : " and the nesting message are pinned; the file and line before them are not
    // checked.
    EXPECT_NE(std::string::npos, error.find(Cat(") : ", paramtest::Sjis("入れ子が深すぎます")))) << error;

    // A tree within the limit still loads.
    Write("leaf.txt", "");
    Write("fan.txt", Cat(Include("leaf.txt"), Include("leaf.txt"), Include("leaf.txt")));
    // The two fan.txt reads include leaf.txt three times each, eight file reads in all, and the
    // script still loads.
    EXPECT_TRUE(Load(Cat(Include("fan.txt"), Include("fan.txt"), "x 1\n")));
}

TEST_F(ParamInclude, ReaderKeepsOneBufferAndDirectoryPerOpenInclude) {
    Write("sub/b.txt", "b");
    Write("c.txt", "cc");
    gmlib::CParamInclude include;
    const char* text = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(include.Read(Cat(winDir, "/sub/b.txt"), text, size));
    EXPECT_EQ("b", std::string(text, size));
    // This relative name, written with a backslash, resolves against sub/, the directory of the
    // last file read.
    ASSERT_TRUE(include.Read("..\\c.txt", text, size));
    EXPECT_EQ("cc", std::string(text, size));
    include.Close();
    ASSERT_TRUE(include.Read("b.txt", text, size));  // back in sub/
    include.Close();
    include.Close();
    // With both reads closed, "b.txt" is looked up in the current directory and is not found
    // there.
    EXPECT_FALSE(include.Read("b.txt", text, size));  // relative to the current directory again
    include.Close();
    include.Close();  // more closes than reads are harmless
}

}  // namespace
