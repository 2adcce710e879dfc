/*
 * Checks the Win32 current-directory and module-name calls against the host process state, where
 * host paths appear behind a Z: drive with backslashes. The fixture moves the process into a fresh
 * per-process temporary tree holding sub/deeper and restores the previous directory afterwards, so
 * the tests can change directory freely. Current reads the directory through the two-call size
 * protocol.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/Module.h"

namespace {

// Runs a test body in a fresh temporary directory and restores the working directory after it.
class CurrentDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() / ("cwd-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "sub" / "deeper");
        // The tests compare results against root, so the working directory has to be inside it
        // before any test body runs.
        std::filesystem::current_path(root);
    }
    void TearDown() override {
        // Returns to the saved directory first, so later tests do not run inside a removed folder.
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(root);
    }

    static std::wstring Current() {
        // A zero size asks for the length including the terminating zero; a successful fill
        // returns one less, e.g. 10 and then 9 for a nine-character path.
        DWORD size = GetCurrentDirectoryW(0, nullptr);
        std::wstring text(size, L'\0');
        EXPECT_EQ(size - 1, GetCurrentDirectoryW(size, text.data()));
        // Drops the terminating zero that the reported size included.
        text.resize(size - 1);
        return text;
    }

    std::filesystem::path saved;
    std::filesystem::path root;
};

TEST_F(CurrentDirectoryTest, GetCurrentDirectory_PresentsTheDriveAndAsksForTheSize) {
    // The expected value keeps the host's forward slashes; the result's backslashes are turned
    // into slashes below before the two are compared.
    const std::wstring expected = L"Z:" + root.wstring();
    EXPECT_EQ(expected.size() + 1, GetCurrentDirectoryW(0, nullptr));
    std::wstring small(expected.size(), L'#');
    // A buffer one slot short of the terminator counts as too small, so the answer is again the
    // needed size and not a copied length.
    EXPECT_EQ(expected.size() + 1, GetCurrentDirectoryW(static_cast<DWORD>(small.size()), small.data()));
    std::wstring got = Current();
    std::replace(got.begin(), got.end(), L'\\', L'/');
    EXPECT_EQ(expected, got);
}

TEST_F(CurrentDirectoryTest, SetCurrentDirectory_TakesRelativeAndDrivePaths) {
    const std::wstring start = Current();
    // Relative names resolve against the current directory and accept either separator.
    EXPECT_EQ(TRUE, SetCurrentDirectoryW(L"sub/deeper"));
    EXPECT_EQ(start + L"\\sub\\deeper", Current());
    EXPECT_EQ(TRUE, SetCurrentDirectoryW(L"..\\..\\sub"));
    EXPECT_EQ(start + L"\\sub", Current());
    EXPECT_EQ(TRUE, SetCurrentDirectoryW(start.c_str()));
    EXPECT_EQ(start, Current());

    // Cleared first so the error checked after the failed call comes from that call.
    SetLastError(0);
    EXPECT_EQ(FALSE, SetCurrentDirectoryW(L"missing"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    // An empty name fails with a different error than a missing one, and neither failure moves the
    // current directory.
    EXPECT_EQ(FALSE, SetCurrentDirectoryW(L""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(start, Current());
}

TEST(Module, GetModuleFileName_NamesTheRunningProgramAndCutsLikeWin32) {
    wchar_t name[4096];
    DWORD length = GetModuleFileNameW(nullptr, name, 4096);
    ASSERT_GT(length, 3u);
    const std::wstring path(name, length);
    // The path must start with the drive and contain only backslashes.
    EXPECT_EQ(L"Z:\\", path.substr(0, 3));
    EXPECT_EQ(path.npos, path.find(L'/'));
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/exe").filename().wstring(),
              path.substr(path.rfind(L'\\') + 1));

    wchar_t small[5] = {L'#', L'#', L'#', L'#', L'#'};
    SetLastError(0);
    // With five slots the call fills all five and returns 5 with ERROR_INSUFFICIENT_BUFFER; the
    // fifth slot holds the terminating zero, so only the first four characters of the path remain.
    EXPECT_EQ(5u, GetModuleFileNameW(nullptr, small, 5));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(path.substr(0, 4), std::wstring(small));
}

}  // namespace
