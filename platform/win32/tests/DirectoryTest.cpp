/*
 * Checks the ANSI directory calls FindFirstFileA, FindNextFileA, FindClose and CreateDirectoryA on
 * a TempDir tree. Narrow converts wide Windows paths into the ANSI code page so they can be passed
 * to the A calls. List runs one search to its end and returns the sorted names, with folders
 * marked, together with the last error. A table of patterns compares those names and errors with
 * the expected Win32 results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Directory.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using platform::test::TempDir;

std::string Narrow(const std::wstring& wide) {
    // With a null output and a length of -1 the call returns the needed size, terminating zero
    // included; the second call fills the buffer and the zero is then cut off.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// Every entry of a search as "name" or "name/" for a folder, sorted; the last error after the end.
std::vector<std::string> List(const std::string& pattern, DWORD& error) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // Captured right after the first call, because a failed search returns at once with this error
    // as the result.
    error = GetLastError();
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(std::string(found.cFileName) +
                        ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "/" : ""));
    } while (FindNextFileA(search, &found));
    // After the loop this holds the error that ended the search, which is ERROR_NO_MORE_FILES for
    // a normal end.
    error = GetLastError();
    EXPECT_TRUE(FindClose(search));
    // Sorted so the comparison does not depend on the order in which entries are returned.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Directory, FindFiles_ListsMatchesWithFoldersMarkedAndTheWin32Errors) {
    TempDir dir;
    dir.Write("replay/ARCADE/a.rep", "1234");
    dir.Write("replay/ARCADE/b.REP", "");
    dir.Write("replay/ARCADE/c.rep.bak", "");
    dir.Write("replay/ARCADE/x.rep/inner", "");
    dir.Write("replay/\xe3\x83\xaa\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4.rep", "");  // リプレイ.rep
    const std::string root = Narrow(dir.Win()) + "\\";
    const std::string kana = Narrow(L"リプレイ.rep");
    // In these cases a pattern matches names case-sensitively (b.REP is not found by *.rep),
    // folders are listed like files, both separators are accepted, a pattern with no match gives
    // ERROR_FILE_NOT_FOUND and a missing folder gives ERROR_PATH_NOT_FOUND.
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
        DWORD error;
    } cases[] = {
        {root + "replay\\ARCADE\\*",
         {"../", "./", "a.rep", "b.REP", "c.rep.bak", "x.rep/"},
         ERROR_NO_MORE_FILES},
        {root + "replay/ARCADE/*.rep", {"a.rep", "x.rep/"}, ERROR_NO_MORE_FILES},
        {root + "replay/*", {"../", "./", "ARCADE/", kana}, ERROR_NO_MORE_FILES},
        {root + "replay/ARCADE/?.rep", {"a.rep", "x.rep/"}, ERROR_NO_MORE_FILES},
        {root + "replay/ARCADE/*.txt", {}, ERROR_FILE_NOT_FOUND},
        {root + "missing/*", {}, ERROR_PATH_NOT_FOUND},
        {"", {}, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(c.names, List(c.pattern, error)) << c.pattern;
        EXPECT_EQ(c.error, error) << c.pattern;
    }
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((root + "replay/ARCADE/a.rep").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    // A search for a single file reports that file's size, the 4 bytes written above.
    EXPECT_EQ(4u, found.nFileSizeLow);
    EXPECT_EQ(0u, found.nFileSizeHigh);
    EXPECT_TRUE(FindClose(search));
    // Closing INVALID_HANDLE_VALUE fails with ERROR_INVALID_HANDLE, and a null search handle
    // cannot be continued.
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(FindNextFileA(nullptr, &found));
}

TEST(Directory, CreateDirectoryA_MakesOneFolderAndReportsWhatIsThere) {
    TempDir dir;
    const std::string root = Narrow(dir.Win()) + "\\";
    EXPECT_TRUE(CreateDirectoryA((root + "replay").c_str(), nullptr));
    // A trailing backslash is accepted when the parent already exists.
    EXPECT_TRUE(CreateDirectoryA((root + "replay\\ARCADE\\").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA((root + "replay").c_str(), nullptr));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    // Only the last folder of a path is made, so a missing parent fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectoryA((root + "none\\inner").c_str(), nullptr));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
    DWORD error = 0;
    EXPECT_EQ((std::vector<std::string>{"ARCADE/"}), List(root + "replay/A*", error));
}

}  // namespace
