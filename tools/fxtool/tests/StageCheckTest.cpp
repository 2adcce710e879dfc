// The GLSL stages checked: many to a validator run, each text once, and each set told its own
// first failing stage whatever order the runs end in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "framework/StringUtil.h"
#include "platform/win32/tests/TempDir.h"
#include "tools/fxtool/StageCheck.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the validator that prints as it does: each file's name on a line, then an
// "ERROR: 0:LINE: ..." line for a line that says BAD. A file that says STOP ends the run with no
// report. Each run appends its file names to runs.txt.
const char kFakeValidator[] =
    "#!/bin/sh\n"
    "echo \"$*\" >>\"$(dirname \"$0\")/runs.txt\"\n"
    "status=0\n"
    "for f in \"$@\"; do\n"
    "  echo \"$f\"\n"
    "  if grep -q STOP \"$f\"; then echo stopped; exit 139; fi\n"
    "  for line in $(grep -n BAD \"$f\" | cut -d: -f1); do\n"
    "    echo \"ERROR: 0:$line: 'BAD' : undeclared identifier\"; status=2\n"
    "  done\n"
    "done\n"
    "exit $status\n";

class StageCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        validator = fs::path(folder.Host()) / "validator";
        std::ofstream(validator) << kFakeValidator;
        fs::permissions(validator, fs::perms::owner_exec, fs::perm_options::add);
    }

    // Each run's files, as the stand-in recorded them.
    std::vector<std::vector<std::string>> Runs() const {
        std::ifstream in(fs::path(folder.Host()) / "runs.txt");
        std::vector<std::vector<std::string>> runs;
        for (std::string line; std::getline(in, line);) runs.push_back(SplitString(line, ' '));
        return runs;
    }

    platform::test::TempDir folder;
    fs::path validator;
};

TEST_F(StageCheckTest, CheckStageSets_TellEachSetItsFirstFailingStage) {
    const fs::path root = folder.Host();
    // More texts than processors, so that runs take several.
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<fxtool::Stage> many;
    for (std::size_t i = 0; i < 3 * processors; ++i)
        many.push_back({"T." + std::to_string(i) + ".vert", "void main() {} // " + std::to_string(i) + "\n"});
    const std::vector<fxtool::Stage> failing = {
        {"T.0.vert", "ok\n"}, {"T.0.frag", "ok\nBAD\n"}, {"T.1.frag", "ok\nok\nBAD\n"}};
    std::ofstream(root / "a-file") << "";
    const struct {
        const char* what;
        fxtool::StageSet set;
        std::string result;  // "" for valid; else what the result starts with
    } cases[] = {
        {"valid texts", {many, root / "many"}, ""},
        {"two failing passes: the first",
         {failing, root / "failing"},
         "T.0.frag: " + (root / "failing" / "T.0.frag").string() +
             "\nERROR: 0:2: 'BAD' : undeclared identifier\n"},
        {"the same texts again", {failing, root / "again"}, "T.0.frag: "},
        {"the same text as another kind of stage",
         {{{"T.0.vert", "ok\nBAD\n"}}, root / "vertex"},
         "T.0.vert: " + (root / "vertex" / "T.0.vert").string() + "\nERROR: 0:2: "},
        {"a folder that cannot be made",
         {many, root / "a-file" / "x"},
         (root / "a-file" / "x").string() + ": "},
    };
    std::vector<fxtool::StageSet> sets;
    for (const auto& c : cases) sets.push_back(c.set);
    const std::vector<std::string> results = fxtool::CheckStageSets(sets, validator);
    ASSERT_EQ(std::size(cases), results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].result.empty())
            EXPECT_EQ("", results[i]);
        else
            EXPECT_EQ(0u, results[i].find(cases[i].result)) << results[i];
    }
    EXPECT_TRUE(fs::exists(root / "again" / "T.1.frag")) << "every stage written";

    // Each text once: the sets "many" and "failing" hold 3 * processors + 3 texts; "again" adds none,
    // "vertex" one.
    std::map<std::string, int> checks;
    std::size_t longest = 0;
    for (const auto& run : Runs()) {
        for (const std::string& file : run) ++checks[file];
        longest = std::max(longest, run.size());
    }
    EXPECT_EQ(3 * processors + 4, checks.size());
    for (const auto& [file, times] : checks) EXPECT_EQ(1, times) << file;
    EXPECT_EQ(0u, checks.count((root / "again" / "T.0.frag").string()));
    EXPECT_LE(Runs().size(), processors);
    EXPECT_GT(longest, 1u);
}

// A validator that stops before its end (a crash, an interrupt) checked nothing for sure.
TEST_F(StageCheckTest, CheckStages_BlameARunThatStopsOnItsFirstStage) {
    const std::string error = fxtool::CheckStages({{"T.0.frag", "STOP\n"}}, validator, folder.Host());
    EXPECT_EQ("T.0.frag: " + folder.Host("T.0.frag") + "\nstopped\n", error);
}

// A run that stops on a later file of its own blames that file's effect, not the effect of the run's
// first file.
TEST_F(StageCheckTest, CheckStageSets_BlameTheFileARunStoppedOn) {
    const fs::path root = folder.Host();
    // More texts than processors, so that each run takes several: the stopping text is the second
    // of its run.
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<fxtool::Stage> many;
    for (std::size_t i = 0; i < 2 * processors; ++i)
        many.push_back({"T." + std::to_string(i) + ".vert", "void main() {} // " + std::to_string(i) + "\n"});
    const std::vector<std::string> results =
        fxtool::CheckStageSets({{{{"T.0.frag", "ok\n"}}, root / "first"},
                                {{{"T.0.frag", "STOP\n"}}, root / "stopping"},
                                {many, root / "many"}},
                               validator);
    const std::string stopping = (root / "stopping" / "T.0.frag").string();
    ASSERT_EQ(3u, results.size());
    EXPECT_EQ("", results[0]);
    EXPECT_EQ("T.0.frag: " + stopping + "\nstopped\n", results[1]);
    const std::vector<std::vector<std::string>> runs = Runs();
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const std::vector<std::string>& files) {
        return std::find(files.begin(), files.end(), stopping) != files.end();
    });
    ASSERT_NE(runs.end(), run);
    EXPECT_NE(stopping, run->front()) << "the stopping text is not its run's first";
}

TEST_F(StageCheckTest, CheckStages_WithoutAValidator_OnlyWritesTheStages) {
    const fs::path work = fs::path(folder.Host()) / "work";
    EXPECT_EQ("", fxtool::CheckStages({{"T.0.frag", "BAD\n"}}, {}, work));
    EXPECT_TRUE(fs::exists(work / "T.0.frag"));
    EXPECT_TRUE(Runs().empty());
}

}  // namespace
