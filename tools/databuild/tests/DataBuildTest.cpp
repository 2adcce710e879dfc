/*
 * Exercises databuild from manifest text to packed archives: manifest parsing and its error lines,
 * full and incremental builds, effect compilation, validation of the built archives, and the
 * fragment and key lists. The DataBuildTest fixture gives each test a folder named after the test
 * and writes a small content tree and manifest in SetUp. It offers Build (the build into game and
 * stage), List (arctool list) and Check (ParseReads, ParseManifest, Validate). Tests change files
 * between Build calls, and each build sees what the previous one left in game and stage, so the
 * order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/tests/TempDir.h"
#include "tools/arctool/ArcTool.h"
#include "tools/databuild/ContentLists.h"
#include "tools/databuild/DataBuild.h"
#include "tools/databuild/Manifest.h"
#include "tools/databuild/Validate.h"
#include "tools/fxtool/StageCheck.h"

namespace {

namespace fs = std::filesystem;

TEST(Manifest, ParseManifest_ExpandsBraceParts_AndSubstitutesTheirNumbers) {
    std::vector<databuild::Entry> entries;
    ASSERT_EQ(databuild::ParseManifest("# comment\n"
                                       "patch03 patch03.txt copy\n"
                                       "data player/{00..01}/{0..2}/a.png png 4 4 \\\n"
                                       "   text 0 0 1 ffffffff $1 $2\n"
                                       "data b.txt param src/b.txt\n",
                                       "m", entries),
              "");
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].archive, "patch03");
    // A copy recipe with no source defaults to resource/NAME.
    EXPECT_EQ(entries[0].source, "resource/patch03.txt");
    EXPECT_EQ(entries[1].name, "player/00/0/a.png");
    EXPECT_EQ(entries[6].name, "player/01/2/a.png");
    EXPECT_EQ(entries[6].line, 3);
    EXPECT_EQ(entries[6].args,
              (std::vector<std::string>{"4", "4", "text", "0", "0", "1", "ffffffff", "01", "2"}));
    EXPECT_EQ(entries[7].kind, "param");
    EXPECT_EQ(entries[7].source, "src/b.txt");
    EXPECT_EQ(entries[7].line, 5);
}

TEST(Manifest, ParseManifest_NamesTheBadLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The 10000 limit applies to the product of all brace parts. {0..999}/{0..99} gives 1000 × 100
    // = 100000 files even though neither part reaches 10000 on its own. A duplicate name is
    // refused whatever its recipe.
    const Case cases[] = {
        {"data a.txt copy\nextra a.txt copy\n", "m(2): no archive extra"},
        {"data a.txt copy\ndata a.txt wav tone 1 1\n", "m(2): a.txt is in data twice"},
        {"data ../a.txt copy\n", "m(1): not a relative name with \"/\" between folders: ../a.txt"},
        {"data a\\b.txt copy\n", "m(1): not a relative name with \"/\" between folders: a\\b.txt"},
        {"data /a.txt copy\n", "m(1): not a relative name with \"/\" between folders: /a.txt"},
        {"data a.txt copy ../../etc/passwd\n",
         "m(1): not a source below the content folder: ../../etc/passwd"},
        {"data a.txt bake\n", "m(1): unknown recipe bake"},
        {"data a.txt\n", "m(1): an entry is ARCHIVE NAME RECIPE..."},
        {"data a{3..1}.txt copy\n", "m(1): a brace part is written {A..B} with A <= B: a{3..1}.txt"},
        {"data a{1.txt copy\n", "m(1): a brace part is written {A..B}: a{1.txt"},
        {"data a.txt png 4 4 \\\n", "m(1): the last line goes on past the end"},
        {"data a.x x\n", "m(1): x takes one source"},
        {"data a{0..99999}.txt copy\n", "m(1): a line stands for more than 10000 files: a{0..99999}.txt"},
        {"data {0..999}/{0..99}.txt copy\n",
         "m(1): a line stands for more than 10000 files: {0..999}/{0..99}.txt"},
        // A damaged list's bytes are shown escaped; its UTF-8 text as written.
        {"data\x1b]0;x\x07 a.txt copy\n", "m(1): no archive data\\x1b]0;x\\x07"},
        {"data a\x9b"
         "2J.txt copy\n",
         "m(1): not a relative name with \"/\" between folders: a?2J.txt"},
        {"data \xe3\x82\xa2.txt copy\n",
         "m(1): not a relative name with \"/\" between folders: \xe3\x82\xa2.txt"},
    };
    // A fresh vector for each case keeps the duplicate check from seeing an earlier case's
    // entries.
    for (const auto& c : cases) {
        std::vector<databuild::Entry> entries;
        EXPECT_EQ(databuild::ParseManifest(c.text, "m", entries), c.error) << c.text;
    }
}

class DataBuildTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the test so that tests do not share one, and remove_all clears
        // anything an earlier run left behind.
        root =
            platform::test::ProcessTempFolder() /
            ("databuild_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        Write("content/resource/patch00.txt", "patch00");
        // Its two values are what the key reads 0x19CD3EFE and 0xEC462584 find in the Validate
        // tests.
        Write("content/resource/a/param.txt", "life 1000\nscale 1.5\n");
        // The text recipe turns these four UTF-8 characters into two Shift-JIS bytes each, plus
        // the LF, giving 9 bytes. Read as a param script, the file fails, which the Validate test
        // expects.
        Write("content/resource/a/topic.txt", "ダッシュ\n");
        Write("content/models/box.txt", "bone root - 0 0 0\nbox root 1 1 1\nanim stand\nkey root 0 0 0 0\n");
        Write("content/manifest.txt", kManifest);
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps LF line ends, so the byte counts in the expectations hold.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }

    // Runs the build and returns its log ("error: ..." on failure).
    std::string Build(const std::string& toolStamp = "1") {
        // toolStamp is handed to the build, and a different stamp makes every file again. The
        // result is the log, or "error: " followed by the build's error.
        std::ostringstream log;
        const std::string error = databuild::Build(
            {(root / "content").string(), (root / "game").string(), (root / "stage").string(), toolStamp},
            log);
        return error.empty() ? log.str() : "error: " + error;
    }

    std::string List(const std::string& archive) {
        std::ostringstream out, err;
        // The error stream is appended so that an arctool failure shows up in the comparison.
        arctool::Run({"list", (root / "game" / (archive + ".arc")).string()}, out, err);
        return out.str() + err.str();
    }

    std::vector<std::string> Check(const std::string& reads) {
        std::vector<databuild::ManifestLine> lines;
        std::vector<databuild::Entry> manifest;
        EXPECT_EQ(databuild::ParseReads(reads, "reads.txt", lines), "");
        // The manifest is read from disk on every call, so Check follows any manifest a test has
        // written.
        std::ifstream in(root / "content/manifest.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(databuild::ParseManifest(text, "manifest.txt", manifest), "");
        return databuild::Validate((root / "game").string(), lines, manifest);
    }

    // data gets 6 files (param, text, x, two wavs from the brace part, png) and patch00 gets 1,
    // which are the counts the build test expects.
    static constexpr const char* kManifest =
        "patch00 patch00.txt copy\n"
        "data a/param.txt param\n"
        "data a/topic.txt text\n"
        "data a/box.x x models/box.txt\n"
        "data common/{01..02}.wav wav tone 440 10\n"
        "data common/p.png png 2 2 fill 0 0 2 2 ff0000ff\n";
    fs::path root;
};

TEST_F(DataBuildTest, Build_MakesAllNineArchives_ThenOnlyWhatChanged) {
    // Every archive is logged, empty patches included. A later build logs only the archives it
    // repacks.
    EXPECT_EQ(Build(),
              "databuild: data.arc: 6 files, 6 made\n"
              "databuild: patch00.arc: 1 files, 1 made\n"
              "databuild: patch01.arc: 0 files, 0 made\n"
              "databuild: patch02.arc: 0 files, 0 made\n"
              "databuild: patch03.arc: 0 files, 0 made\n"
              "databuild: patch04.arc: 0 files, 0 made\n"
              "databuild: patch05.arc: 0 files, 0 made\n"
              "databuild: patch06.arc: 0 files, 0 made\n"
              "databuild: patch07.arc: 0 files, 0 made\n");
    EXPECT_EQ(List("patch00"), "resource\\patch00.txt\t7\n");
    const std::string data = List("data");
    EXPECT_NE(data.find("resource\\a\\box.x\t"), std::string::npos);
    EXPECT_NE(data.find("resource\\a\\topic.txt\t9\n"), std::string::npos);  // 4 Shift-JIS characters and LF
    EXPECT_NE(data.find("resource\\common\\02.wav\t"), std::string::npos);

    EXPECT_EQ(Build(), "");  // nothing changed: nothing made, nothing packed
    // Only a/box.x depends on this description, so one file is made while data.arc is repacked
    // with all 6.
    Write("content/models/box.txt", "bone root - 0 0 0\nsphere root 1 8\n");
    EXPECT_EQ(Build(), "databuild: data.arc: 6 files, 1 made\n");
    fs::remove(root / "game/patch00.arc");
    // The staged files remain, so the lost archive is repacked with 0 made.
    EXPECT_EQ(Build(), "databuild: patch00.arc: 1 files, 0 made\n");
    // 48 is the length of the whole p.png line including its LF, so this cuts that one entry out.
    Write("content/manifest.txt",
          std::string(kManifest).replace(std::string(kManifest).find("data common/p.png"), 48, ""));
    EXPECT_EQ(Build(), "databuild: data.arc: 5 files, 0 made\n");
    EXPECT_EQ(List("data").find("p.png"), std::string::npos);
    // A changed tool makes every file again.
    EXPECT_EQ(Build("2").rfind("databuild: data.arc: 5 files, 5 made\n", 0), 0u);
}

TEST_F(DataBuildTest, Build_PacksAModelsAnimationIntoAnImage) {
    // The xa recipe runs xgen on the description first and then packs its animation. The image is
    // then taken back out with arctool cat to check its magic.
    Write("content/manifest.txt", "data a/box.xa xa models/box.txt\n");
    EXPECT_EQ(Build().rfind("databuild: data.arc: 1 files, 1 made\n", 0), 0u);
    EXPECT_NE(List("data").find("resource\\a\\box.xa\t"), std::string::npos);
    std::ostringstream image, err;
    ASSERT_EQ(0, arctool::Run({"cat", (root / "game/data.arc").string(), "resource/a/box.xa"}, image, err))
        << err.str();
    EXPECT_EQ(0, image.str().rfind("TXANIM", 0)) << "an image with the writer's magic";
}

TEST_F(DataBuildTest, Build_StopsAtAnEntryThatCannotBeMade_NamingIt) {
    struct Case {
        const char* manifest;
        const char* error;
    };
    const Case cases[] = {
        {"data a.png png 2 2 spray\n",
         "error: manifest.txt(1): a.png: png: command 1: unknown command: spray"},
        {"data a.png png 12abc 2 fill 0 0 1 1 ffffffff\n",
         "error: manifest.txt(1): a.png: png: width: not a number: 12abc"},
        {"data a.png png 2 4294967297 fill 0 0 1 1 ffffffff\n",
         "error: manifest.txt(1): a.png: png: height: out of range: 4294967297"},
        {"data a.wav wav hum\n", "error: manifest.txt(1): a.wav: wav: unknown sound: hum"},
        {"data b.txt copy\n",
         "error: manifest.txt(1): b.txt: resource/b.txt: cannot be read (No such file or directory)"},
        {"data a copy\n", "error: manifest.txt(1): a: resource/a: cannot be read (Is a directory)"},
        {"data a/broken.txt param\n",
         "error: manifest.txt(1): a/broken.txt: resource/a/broken.txt(2): "
         "グループの新規生成が無いまま、インデントが増加しました"},
        {"data a/unknown.txt param\n",
         "error: manifest.txt(1): a/unknown.txt: resource/a/unknown.txt(2): 不明なシンボルです"},
        {"data a.x x resource/patch00.txt\n",
         "error: manifest.txt(1): a.x: resource/patch00.txt: line 1: unknown line: patch00"},
        {"data a.xa xa models/none.txt\n",
         "error: manifest.txt(1): a.xa: models/none.txt: cannot be read (No such file or directory)"},
        {"data a.xa xa resource/patch00.txt\n",
         "error: manifest.txt(1): a.xa: resource/patch00.txt: line 1: unknown line: patch00"},
        {"\ndata standard.fxc fxc resource/patch00.txt\n",
         "error: manifest.txt(2): standard.fxc: resource/patch00.txt: memory(1): expected a declaration"},
        {"data e.fxc fxc resource/include.fx\n",
         "error: manifest.txt(1): e.fxc: resource/include.fx: memory(1): cannot open include file "
         "\"none.fxh\""},
        {"data a.x x resource/damaged.txt\n",
         "error: manifest.txt(1): a.x: resource/damaged.txt: line 2: unknown line: \\x1b[2J"},
    };
    // These sources are written once before the loop, and their escape bytes must come back
    // escaped in the messages.
    Write("content/resource/damaged.txt", "bone root - 0 0 0\n\x1b[2J box\n");
    Write("content/resource/include.fx", "#include \"none.fxh\"\n");
    Write("content/resource/a/broken.txt", "life 1000\n\tscale 2\n");
    Write("content/resource/a/unknown.txt", "life 1000\n\x1b[2J\n");  // no raw byte in the message
    // Each case replaces the whole manifest, so exactly one entry is built per case.
    for (const auto& c : cases) {
        Write("content/manifest.txt", c.manifest);
        EXPECT_EQ(Build(), c.error);
    }
    Write("content/resource/bad.txt", "\xE2\x82\xAC\n");  // the euro sign has no Shift-JIS form
    Write("content/manifest.txt", "data bad.txt text\n");
    EXPECT_EQ(Build(),
              "error: manifest.txt(1): bad.txt: resource/bad.txt: a character has no Shift-JIS form");
}

TEST_F(DataBuildTest, Build_CompilesEffects_AgainWhenAnIncludeChanges) {
    const std::string pass =
        "technique T { pass { vertex <% void VertexMain() { gl_Position = inPosition * Scale; } %>\n"
        "fragment <% vec4 PixelMain() { return vec4(Scale); } %> } }\n";
    // The compiled effect starts with common.fxh's text in place of its #include, which is why
    // changing only common.fxh must remake it.
    Write("content/effects/e.fx", "#include \"common.fxh\"\n" + pass);
    Write("content/effects/common.fxh", "float Scale = 1.0;\n");
    Write("content/manifest.txt", "data fx/e.fxc fxc effects/e.fx\n");
    ASSERT_EQ(Build().find("databuild: data.arc: 1 files, 1 made\n"), 0u);
    EXPECT_NE(List("data").find("resource\\fx\\e.fxc\t"), std::string::npos);
    std::ifstream in(root / "stage/data/resource/fx/e.fxc");
    const std::string compiled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(compiled.find("float Scale = 1.0;\n\n" + pass), 0u) << "the include in place: " << compiled;
    EXPECT_EQ(Build(), "");
    Write("content/effects/common.fxh", "float Scale = 2.0;\n");
    EXPECT_EQ(Build().find("databuild: data.arc: 1 files, 1 made\n"), 0u);
    // A GLSL fault is caught where the reference compiler is installed.
    Write("content/effects/common.fxh", "float Scales = 2.0;\n");
    const std::string error = Build();
    if (fxtool::FindValidator().empty()) {
        EXPECT_EQ(error.find("databuild: data.arc"), 0u) << error;
    } else {
        EXPECT_EQ(error.find("error: manifest.txt(1): fx/e.fxc: effects/e.fx: T.0.vert: "), 0u) << error;
    }
}

// The stages of all effects are checked together; the error is still the first failing effect in
// the manifest's order, with its pass and the line of the stage (on one line: its line feeds escaped).
TEST_F(DataBuildTest, Build_NamesTheFirstEffectWhoseGlslFails_WithItsPassAndLine) {
    // Both the error text and the line number come from glslangValidator, so this test cannot run
    // without it.
    if (fxtool::FindValidator().empty()) GTEST_SKIP() << "glslangValidator is not installed";
    const auto pass = [](const std::string& colour) {
        return "pass { vertex <% void VertexMain() { gl_Position = inPosition; } %>\n"
               "fragment <% vec4 PixelMain() {\n  return " +
               colour + ";\n} %> }\n";
    };
    Write("content/effects/good.fx", "float4 Tint;\ntechnique T {\n" + pass("Tint") + "}\n");
    // Only three.fx's second pass uses the undeclared Tints, so the failing stage is T.1.frag.
    // bad.fx never declares Tint and fails too, but it is third in the manifest, so b.fxc is the
    // one reported.
    Write("content/effects/three.fx",
          "float4 Tint;\ntechnique T {\n" + pass("Tint") + pass("Tints") + pass("Tint") + "}\n");
    Write("content/effects/bad.fx", "technique T {\n" + pass("Tint") + "}\n");
    Write("content/manifest.txt",
          "data fx/a.fxc fxc effects/good.fx\n"
          "data fx/b.fxc fxc effects/three.fx\n"
          "data fx/c.fxc fxc effects/bad.fx\n");
    const std::string error = Build();
    const fs::path stage = root / "stage/work/data/fx/b.fxc/T.1.frag";
    // The stage's line, counted from the "#line 1" before the pass's own text.
    std::ifstream in(stage);
    int line = 0;
    for (std::string text; std::getline(in, text) && text.find("Tints") == std::string::npos;)
        line = text == "#line 1" ? 1 : line + 1;
    // The validator's line feed appears as \x0a, which keeps the whole error on one line.
    EXPECT_EQ(error.find("error: manifest.txt(2): fx/b.fxc: effects/three.fx: T.1.frag: " + stage.string() +
                         "\\x0aERROR: 0:" + std::to_string(line) + ": 'Tints' : undeclared identifier"),
              0u)
        << error;
    // A failing effect stops the build before anything is packed.
    EXPECT_FALSE(fs::exists(root / "game/data.arc"));
}

TEST_F(DataBuildTest, Validate_NamesEveryMissingFileAndKey) {
    // Output beginning "databuild:" means the build succeeded.
    ASSERT_EQ(Build().substr(0, 10), "databuild:");
    EXPECT_EQ(Check("text patch00.txt patch00\n"
                    "file common/{01..02}.wav\n"
                    "key a/param.txt 0x19CD3EFE\n"
                    "key a/param.txt 0xEC462584\n"),
              std::vector<std::string>{});
    // Problems come in read order. topic.txt is not a param script, the upper-case name is not
    // found, and the escape bytes of the last name come back escaped.
    EXPECT_EQ(Check("file common/03.wav\n"
                    "text patch00.txt patch01\n"
                    "key a/param.txt 0x12345678\n"
                    "param a/topic.txt\n"
                    "file A/PARAM.TXT\n"
                    "file a/\x1b[2J.txt\n"),
              (std::vector<std::string>{
                  "common/03.wav: missing", "patch00.txt: holds \"patch00\", not \"patch01\"",
                  "a/param.txt: no value of key 0x12345678", "a/topic.txt(1): 不明なシンボルです",
                  "A/PARAM.TXT: missing", "a/\\x1b[2J.txt: missing"}));
}

// The check also finds a broken script in archives that the build did not make.
TEST_F(DataBuildTest, Validate_FailsWhenAFileLeavesTheManifest_OrAParamScriptBreaks) {
    // The manifest now puts nothing in patch00, so the text read finds the patch00.txt that is
    // packed by hand into data.arc below.
    Write("content/manifest.txt", "data a/param.txt param\n");
    ASSERT_EQ(Build().substr(0, 10), "databuild:");
    Write("packed/resource/a/param.txt", "life 1000\n\tscale 2\n");
    Write("packed/resource/patch00.txt", "patch\x1b[2J\x83");
    std::ostringstream out, err;
    // The hand-made data.arc replaces the built one. Its broken param.txt is reported through the
    // manifest's param entry even though no read names it.
    ASSERT_EQ(0,
              arctool::Run({"pack", (root / "game/data.arc").string(), (root / "packed").string()}, out, err))
        << err.str();
    // The archives' bytes are never shown raw.
    EXPECT_EQ(
        Check("text patch00.txt patch00\n"),
        (std::vector<std::string>{"patch00.txt: holds \"patch\\x1b[2J\\x83\", not \"patch00\"",
                                  "a/param.txt(2): グループの新規生成が無いまま、インデントが増加しました"}));
}

// A character's own lists: fragments read after the main files in name order, a key list that
// stands for one key read per line, and the errors of either naming their file.
TEST_F(DataBuildTest, Fragments_FollowTheMainListsInNameOrder_AndKeyListsExpand) {
    // manifest.d fragments are read after the main manifest in name order, so a.txt comes before
    // b.txt although it is written later. notes.md is skipped. 9 is the main manifest's 7 entries
    // plus these 2.
    Write("content/manifest.d/b.txt", "data b/one.txt copy resource/a/topic.txt\n");
    Write("content/manifest.d/a.txt", "data a/two.txt copy resource/a/topic.txt\n");
    Write("content/manifest.d/notes.md", "data ignored.txt copy\n");
    Write("content/reads.d/a.txt", "file b/one.txt\nkeys a/param.txt lists/a.keys\n");
    // Each non-blank, non-comment line stands for one key read. The key may be the first word or a
    // later one, as in "1 0xEC462584 scale".
    Write("content/lists/a.keys", "# life and scale\n0x19CD3EFE life\n\n1 0xEC462584 scale\n");
    std::vector<databuild::Entry> manifest;
    ASSERT_EQ(databuild::ReadManifestLists((root / "content").string(), manifest), "");
    ASSERT_EQ(manifest.size(), 9u);
    EXPECT_EQ(manifest[7].name, "a/two.txt");
    EXPECT_EQ(manifest[7].file, "manifest.d/a.txt");
    EXPECT_EQ(manifest[8].name, "b/one.txt");
    ASSERT_EQ(Build().substr(0, 10), "databuild:");
    Write("content/reads.txt", "text patch00.txt patch00\n");
    std::vector<databuild::ManifestLine> reads;
    ASSERT_EQ(databuild::ReadReadsLists((root / "content").string(), reads), "");
    std::vector<std::vector<std::string>> words;
    for (const auto& read : reads) words.push_back(read.words);
    // The main reads.txt comes first, then the fragment, with its keys line replaced by one key
    // read per key of the list.
    EXPECT_EQ(words, (std::vector<std::vector<std::string>>{{"text", "patch00.txt", "patch00"},
                                                            {"file", "b/one.txt"},
                                                            {"key", "a/param.txt", "0x19CD3EFE"},
                                                            {"key", "a/param.txt", "0xEC462584"}}));
    EXPECT_EQ(databuild::Validate((root / "game").string(), reads, manifest), std::vector<std::string>{});

    Write("content/lists/a.keys", "0x19CD3EFE\nlife 0x1234\n");
    reads.clear();
    EXPECT_EQ(databuild::ReadReadsLists((root / "content").string(), reads),
              "lists/a.keys(2): no key on the line");
    Write("content/reads.d/a.txt", "keys a/param.txt lists/none.keys\n");
    EXPECT_EQ(databuild::ReadReadsLists((root / "content").string(), reads),
              "reads.d/a.txt(1): lists/none.keys: cannot be read (No such file or directory)");
    // The fragment repeats a/param.txt from the main manifest, and the duplicate is caught across
    // files.
    Write("content/manifest.d/c.txt", "data a/param.txt copy\n");
    std::vector<databuild::Entry> again;
    EXPECT_EQ(databuild::ReadManifestLists((root / "content").string(), again),
              "manifest.d/c.txt(1): a/param.txt is in data twice");
}

TEST(Reads, ParseReads_RefusesUnknownReadsAndBadKeys) {
    struct Case {
        const char* text;
        const char* error;
    };
    // "takes 1 words" counts the words after the kind. A key needs the 0x prefix and hex digits
    // only, so the G of 0x19CD3EFG is refused.
    const Case cases[] = {
        {"open a.txt\n", "r(1): unknown read open"},
        {"file a.txt b.txt\n", "r(1): file takes 1 words"},
        {"key a.txt 19CD3EFE\n", "r(1): a key is written 0x and eight hex digits: 19CD3EFE"},
        {"key a.txt 0x19CD3EFG\n", "r(1): a key is written 0x and eight hex digits: 0x19CD3EFG"},
        {"file\x1b[2J a.txt\n", "r(1): unknown read file\\x1b[2J"},
    };
    for (const auto& c : cases) {
        std::vector<databuild::ManifestLine> lines;
        EXPECT_EQ(databuild::ParseReads(c.text, "r", lines), c.error) << c.text;
    }
}

}  // namespace
