// The effect compiler: includes expanded, errors reported, complete GLSL stages that the reference
// compiler accepts (or refuses, for a pass with a GLSL fault).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/tests/TempDir.h"
#include "tools/fxtool/FxTool.h"
#include "tools/fxtool/StageCheck.h"

namespace {

namespace fs = std::filesystem;

const char kPass[] =
    "technique T { pass P { vertex <% void VertexMain() { gl_Position = mWVP * inPosition; } %>\n"
    "fragment <% vec4 PixelMain() { return Tint; } %> } }\n";

class FxToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = platform::test::ProcessTempFolder() /
                 ("fxtool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        Write(folder / "sub" / "common.fxh", "float4x4 mWVP;\nfloat4 Tint = {1, 0, 0, 1};\n");
        Write(folder.parent_path() / "outside.fxh", "float4 Secret;\n");
    }
    void TearDown() override { fs::remove_all(folder); }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    fs::path folder;
    std::string compiled;
    std::vector<fxtool::Stage> stages;
};

TEST_F(FxToolTest, Compile_ExpandsIncludesAndComposesWholeStages) {
    ASSERT_EQ("", fxtool::Compile("#include \"sub/common.fxh\"\n" + std::string(kPass), folder, &compiled,
                                  &stages));
    EXPECT_EQ(0u, compiled.find("float4x4 mWVP;\nfloat4 Tint")) << compiled;
    EXPECT_EQ(std::string::npos, compiled.find("#include"));
    ASSERT_EQ(2u, stages.size());
    EXPECT_EQ("T.0.vert", stages[0].name);
    EXPECT_EQ("T.0.frag", stages[1].name);
    EXPECT_EQ(0u, stages[0].text.find("#version 330 core\n"));
    for (const char* text :
         {"in vec4 inPosition;", "#define VS_VERSION vs_2_0", "uniform mat4 mWVP;", "VertexMain();"})
        EXPECT_NE(std::string::npos, stages[0].text.find(text)) << text;
    EXPECT_NE(std::string::npos, stages[1].text.find("PixelMain();"));
}

TEST_F(FxToolTest, Compile_ReportsErrors) {
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {"#include \"../outside.fxh\"\n" + std::string(kPass), "cannot open include file \"../outside.fxh\""},
        {"#include \"missing.fxh\"\n" + std::string(kPass), "cannot open include file \"missing.fxh\""},
        {"float4 a;\nfloat5 b;\n", "memory(2): expected a declaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string error = fxtool::Compile(c.source, folder, &compiled, &stages);
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

// What the author is told of a damaged source: its file and line, and none of its bytes raw.
TEST_F(FxToolTest, ErrorLines_NameTheFileAndLineAndEchoNoRawByte) {
    Write(folder / "sub" / "broken.fxh", "float4 a;\nfloat5 b;\n");
    const struct {
        const char* what;
        std::string source;
        std::string told;
    } cases[] = {
        {"a control byte", "float4 a;\nfloat4 b\x1b[2J;\n", "a.fx(2): unexpected character \"\\x1b\"\n"},
        {"invalid UTF-8", "\xff\xfe float4 a;\n", "a.fx(1): unexpected character \"?\"\n"},
        {"a cut-off file", "technique T { pass P { vert", "a.fx(1): expected \"=\"\n"},
        {"an include's bytes", "#include \"x\x07.fxh\"\n",
         "a.fx(1): cannot open include file \"x\\x07.fxh\"\n"},
        {"a line of an include", "float4 z;\n#include \"sub/broken.fxh\"\n",
         "sub/broken.fxh(2): expected a declaration\n"},
        {"a line after an include", "#include \"sub/common.fxh\"\nfloat5 b;\n",
         "a.fx(2): expected a declaration\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = fxtool::Compile(c.source, folder, &compiled, &stages);
        ASSERT_NE("", error);
        EXPECT_EQ(c.told, fxtool::ErrorLines(error, "a.fx"));
    }
}

TEST_F(FxToolTest, CheckStages_RunsTheReferenceCompiler) {
    const fs::path validator = fxtool::FindValidator();
    if (validator.empty()) GTEST_SKIP() << "glslangValidator is not installed";
    ASSERT_EQ("", fxtool::Compile("#include \"sub/common.fxh\"\n" + std::string(kPass), folder, &compiled,
                                  &stages));
    EXPECT_EQ("", fxtool::CheckStages(stages, validator, folder / "good"));
    EXPECT_TRUE(fs::exists(folder / "good" / "T.0.frag"));
    // Tint undeclared: the effect parses, its GLSL does not compile.
    ASSERT_EQ("", fxtool::Compile("float4x4 mWVP;\n" + std::string(kPass), folder, &compiled, &stages));
    const std::string error = fxtool::CheckStages(stages, validator, folder / "bad");
    EXPECT_EQ(0u, error.find("T.0.frag: ")) << error;
    EXPECT_NE(std::string::npos, error.find("Tint")) << error;
}

}  // namespace
