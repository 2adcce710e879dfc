/*
 * Checks the Win32 file calls over host files created by TempDir: how CreateFileW handles names,
 * the errors it returns, and GetFileSize, SetFilePointer and ReadFile sharing one handle's file
 * pointer. OpenRead opens an existing file for shared reading. ReadAll reads up to 64 bytes from
 * the current pointer in one ReadFile call, so the tests only use small files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32/File.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using platform::test::TempDir;

HANDLE OpenRead(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string ReadAll(HANDLE file) {
    char buffer[64];
    DWORD read = 0;
    EXPECT_EQ(TRUE, ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    return std::string(buffer, read);
}

TEST(File, CreateFileW_AcceptsBothSeparatorsInRelativeAndAbsoluteNames) {
    TempDir dir;
    dir.Write("sub/f.txt", "abc");
    const std::string cwd = std::filesystem::current_path().string();
    // Relative names resolve against the host working directory, so the test moves into the
    // temporary folder and goes back at the end.
    ASSERT_EQ(0, chdir(dir.Host().c_str()));
    const std::wstring absolute = dir.Win("sub/f.txt");
    std::wstring slashes = absolute;
    // The same absolute name, written with forward slashes only.
    for (wchar_t& c : slashes) c = c == L'\\' ? L'/' : c;
    for (const std::wstring& name : {std::wstring(L"sub\\f.txt"), std::wstring(L"sub/f.txt"),
                                     std::wstring(L".\\sub\\..\\sub\\f.txt"), absolute, slashes}) {
        HANDLE file = OpenRead(name);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << name;
        EXPECT_EQ("abc", ReadAll(file));
        EXPECT_EQ(TRUE, CloseHandle(file));
    }
    ASSERT_EQ(0, chdir(cwd.c_str()));
}

TEST(File, CreateFileW_FailsWithTheWin32Error) {
    TempDir dir;
    dir.Write("f.txt", "x");
    ASSERT_EQ(0, mkfifo((dir.Host() + "/fifo").c_str(), 0600));  // opening it must not wait for a writer
    // Folders, FIFOs and devices all answer ERROR_ACCESS_DENIED, the extra access bit 0x40000000
    // answers ERROR_NOT_SUPPORTED, and an empty name answers ERROR_PATH_NOT_FOUND.
    struct Case {
        std::wstring name;
        DWORD access;
        DWORD error;
    } cases[] = {
        {dir.Win("missing.txt"), GENERIC_READ, ERROR_FILE_NOT_FOUND},
        {dir.Win(), GENERIC_READ, ERROR_ACCESS_DENIED},  // a folder
        {dir.Win("fifo"), GENERIC_READ, ERROR_ACCESS_DENIED},
        {platform::FromHostPath("/dev/zero"), GENERIC_READ, ERROR_ACCESS_DENIED},
        {dir.Win("f.txt"), GENERIC_READ | 0x40000000, ERROR_NOT_SUPPORTED},
        {L"", GENERIC_READ, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared so each case's error comes from its own failed call.
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE,
                  CreateFileW(c.name.c_str(), c.access, 0, nullptr, OPEN_EXISTING, 0, nullptr))
            << c.name;
        EXPECT_EQ(c.error, GetLastError()) << c.name;
    }
}

TEST(File, SizeSeekAndRead_FollowTheFilePointer) {
    TempDir dir;
    dir.Write("f.bin", "0123456789");
    HANDLE file = OpenRead(dir.Win("f.bin"));
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Set to a nonzero value so the check proves that the call writes the high word, which is 0
    // for a 10-byte file.
    DWORD high = 7;
    EXPECT_EQ(DWORD(10), GetFileSize(file, &high));
    EXPECT_EQ(DWORD(0), high);
    EXPECT_EQ(DWORD(4), SetFilePointer(file, 4, nullptr, FILE_BEGIN));
    char two[2];
    DWORD read = 0;
    EXPECT_EQ(TRUE, ReadFile(file, two, 2, &read, nullptr));
    EXPECT_EQ("45", std::string(two, read));
    // After reading bytes 4 and 5 the pointer is at 6, so moving 2 from the current position gives
    // 8; moving -1 from FILE_END gives 10 - 1 = 9.
    EXPECT_EQ(DWORD(8), SetFilePointer(file, 2, nullptr, FILE_CURRENT));
    EXPECT_EQ(DWORD(9), SetFilePointer(file, -1, nullptr, FILE_END));
    EXPECT_EQ("9", ReadAll(file));
    EXPECT_EQ("", ReadAll(file));  // at the end: success with nothing read

    // The pointer is at 10, so -20 would land at -10; the call refuses with
    // INVALID_SET_FILE_POINTER and ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(file, -20, nullptr, FILE_CURRENT));
    EXPECT_EQ(ERROR_NEGATIVE_SEEK, GetLastError());
    LONG high2 = 0;  // with a high word, the low word is unsigned: 0x80000000 is 2 GiB, not -2 GiB
    EXPECT_EQ(DWORD(0x80000000), SetFilePointer(file, static_cast<LONG>(0x80000000u), &high2, FILE_BEGIN));
    EXPECT_EQ(TRUE, CloseHandle(file));

    // A null handle makes GetFileSize fail with INVALID_FILE_SIZE and ERROR_INVALID_HANDLE, and
    // reading through INVALID_HANDLE_VALUE returns FALSE.
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(nullptr, nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ(FALSE, ReadFile(INVALID_HANDLE_VALUE, two, 2, &read, nullptr));
}

}  // namespace
