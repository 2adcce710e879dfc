/*
 * Checks that ReadWholeFile answers an errno value and leaves the file's bytes in its output
 * string: the whole content for large, empty and FIFO files, and the error for missing paths,
 * directories, non-directories and a file whose read fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/win32/WholeFile.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using platform::test::TempDir;

TEST(WholeFile, ReadWholeFile_AnswersTheBytesOrWhyNot) {
    TempDir dir;
    const std::string big(200000, 'b');  // more than one read
    dir.Write("big", big);
    dir.Write("empty", "");
    std::filesystem::create_directories(dir.Host("folder"));
    ASSERT_EQ(0, mkfifo(dir.Host("fifo").c_str(), 0600));
    struct Case {
        std::string path;
        int error;
        std::string bytes;
    } cases[] = {
        {dir.Host("big"), 0, big},
        {dir.Host("empty"), 0, ""},
        {dir.Host("fifo"), 0, ""},  // no writer: read at once as empty
        {dir.Host("missing"), ENOENT, ""},
        {dir.Host("folder"), EISDIR, ""},
        {dir.Host("big/below"), ENOTDIR, ""},
        {"/proc/self/mem", EIO, ""},  // opens, but the read at address 0 fails
    };
    for (const Case& c : cases) {
        // Each case starts from a non-empty string, so the test shows the output is replaced on
        // success and emptied on failure.
        std::string bytes = "old";
        EXPECT_EQ(c.error, platform::ReadWholeFile(c.path, bytes)) << c.path;
        EXPECT_EQ(c.bytes, bytes) << c.path;
    }
}

}  // namespace
