/*
 * Checks _wfopen on Windows-style wide paths: backslashes are taken as separators, and missing
 * files, unknown mode letters and a null path make it fail.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/win32/WideStdio.h"
#include "platform/win32/tests/TempDir.h"

namespace {

TEST(WideStdio, Wfopen_OpensProgramPathsWithCheckedModes) {
    platform::test::TempDir dir;
    dir.Write("sub/a.wav", "RIFF");
    std::wstring name = dir.Win("sub/a.wav");
    // Turning slashes into backslashes makes the opened path the Windows form a program would
    // pass.
    for (wchar_t& c : name)
        if (c == L'/') c = L'\\';
    std::FILE* file = _wfopen(name.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 4u);
    EXPECT_EQ(std::string(bytes), "RIFF");
    std::fclose(file);

    errno = 0;
    EXPECT_EQ(_wfopen(dir.Win("missing.wav").c_str(), L"rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // The 'x' letter is not among the accepted modes, so the mode check fails with EINVAL.
    EXPECT_EQ(_wfopen(name.c_str(), L"rbx"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_wfopen(nullptr, L"rb"), nullptr);
}

}  // namespace
