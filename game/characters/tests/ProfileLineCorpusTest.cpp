// Replays the outline file fuzzer's corpus, and damaged forms of a typical file, through the
// fuzzer's own entry point: none may crash, read out of bounds or leave the model's lists broken
// (the entry point aborts then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/characters/ProfileLine.h"
#include "game/characters/tests/ProfileLineTestModel.h"
#include "graphics/ErrorBox.h"
#include "platform/win32/tests/FuzzCorpus.h"

// Defined by the fuzzer target linked into this test; every input replayed here must make it
// return 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::vector<std::uint8_t>& bytes) {
    return LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

const std::string kCorpus = TEST_FIXTURES_DIR "/profile_line_corpus";

TEST(ProfileLineFuzzCorpus, EveryCorpusFileIsHandled) {
    // ReplayFolder must report more than zero, so an absent or empty corpus does not pass.
    EXPECT_GT(corpus::ReplayFolder(kCorpus, LLVMFuzzerTestOneInput), 0);
}

// A result of 0 means the file was read and 1 means an error box was raised. outlineClass is what
// the four materials hold afterwards, which for zero_byte.xp and truncated.xp is what was applied
// before reading stopped.
TEST(ProfileLineFuzzCorpus, KnownFilesReadAsExpected) {
    struct Case {
        const char* file;
        int result;
        std::vector<int> outlineClass;
    };
    const Case cases[] = {
        {"typical.xp", 0, {1, 0, 0, 1}},
        {"spline_ends.xp", 0, {0, 0, 0, 0}},
        {"empty.xp", 0, {0, 0, 0, 0}},
        {"zero_byte.xp", 0, {0, 1, 0, 0}},
        {"outline_type.xp", 1, {0, 0, 0, 0}},
        {"material_range.xp", 1, {0, 0, 0, 0}},
        {"clip_range.xp", 1, {0, 0, 0, 0}},
        {"missing_comma.xp", 1, {0, 0, 0, 0}},
        {"truncated.xp", 1, {0, 1, 0, 0}},
        {"brace_first.xp", 1, {0, 0, 0, 0}},
        {"string_and_high_bytes.xp", 1, {0, 0, 0, 0}},
    };
    int boxes = 0;
    // Counts boxes across all files: seven cases return 1, and seven boxes in all are expected.
    dxlib::SetErrorBoxHook([&boxes](const std::string&, const std::string&) { ++boxes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> bytes = corpus::ReadBytes(kCorpus + "/" + c.file);
        // A fresh model per file, so nothing applied by one file shows in the next.
        profile_line_test::TestModel model;
        EXPECT_EQ(c.result, game::LoadProfileLine(bytes.data(), bytes.size(), model.View()));
        EXPECT_EQ(c.outlineClass, model.outlineClass);
    }
    dxlib::SetErrorBoxHook(nullptr);
    EXPECT_EQ(7, boxes);
}

TEST(ProfileLineFuzzCorpus, DamagedFilesAreHandled) {
    const std::vector<std::uint8_t> typical = corpus::ReadBytes(kCorpus + "/typical.xp");
    ASSERT_FALSE(typical.empty());
    // Every prefix, from empty to the whole file, must be handled.
    for (std::size_t length = 0; length <= typical.size(); ++length) {
        const std::vector<std::uint8_t> cut(typical.begin(), typical.begin() + static_cast<long>(length));
        ASSERT_EQ(0, Replay(cut)) << length;
    }
    // Structural characters, digits, a sign, a point, a letter, a space, a quote, a zero byte and
    // a byte above 0x7F, each written at every position in turn.
    const char replacements[] = {'{', '}', ',', '0', '9', '-', '.', 'x', ' ', '"', '\0', '\x81'};
    for (std::size_t i = 0; i < typical.size(); ++i) {
        for (const char r : replacements) {
            std::vector<std::uint8_t> changed = typical;
            changed[i] = static_cast<std::uint8_t>(r);
            ASSERT_EQ(0, Replay(changed)) << i << ":" << static_cast<int>(r);
        }
    }
}

}  // namespace
