/*
 * Checks gmlib's path helpers against fixed expectations: CanonicalizePath over a table of inputs
 * and results, SplitPath's drive and directory parts, and the module file name and current
 * directory, which both appear under a Z: drive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "framework/PathUtil.h"

namespace {

// Separators become backslashes, "." and doubled separators vanish, and ".." removes the previous
// name. A ".." with nothing before it stays: in "a\\..\\..\\b" the first one cancels "a" and the
// second is kept, giving "..\\b". A ".." right after a drive is kept too.
TEST(PathUtil, CanonicalizePath_ResolvesLikeTheLoaders) {
    struct Case {
        const wchar_t* path;
        const wchar_t* canonical;
    } cases[] = {
        {L"a/b/../c", L"a\\c"},
        {L"a\\.\\b", L"a\\b"},
        {L"..\\a", L"..\\a"},
        {L"a\\..\\..\\b", L"..\\b"},
        {L"..\\..\\a", L"..\\..\\a"},
        {L"C:\\..\\x", L"C:\\..\\x"},
        {L"a\\\\b", L"a\\b"},
        {L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\b"},
        {L"//./pipe/x/", L"\\\\.\\pipe\\x"},
        {L"\\a\\b\\", L"a\\b"},
        {L"Z:\\home\\x\\..\\y", L"Z:\\home\\y"},
        {L"a\\b\\..\\..", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(c.canonical, gmlib::CanonicalizePath(c.path));
    }
}

TEST(PathUtil, SplitPath_GivesDriveAndDirectory) {
    std::wstring drive = L"old", dir = L"old";
    gmlib::SplitPath(L"Z:\\home\\x\\tornelix", &drive, &dir);
    EXPECT_EQ(L"Z:", drive);
    EXPECT_EQ(L"\\home\\x\\", dir);

    // Either output pointer may be null; only the other part is written.
    gmlib::SplitPath(L"relative/name.txt", nullptr, &dir);
    EXPECT_EQ(L"relative/", dir);
    gmlib::SplitPath(L"name.txt", &drive, nullptr);
    EXPECT_EQ(L"", drive);

    // Longer than any fixed runtime limit.
    const std::wstring deep = L"Z:\\" + std::wstring(600, L'd') + L"\\f";
    gmlib::SplitPath(deep, &drive, &dir);
    EXPECT_EQ(L"\\" + std::wstring(600, L'd') + L"\\", dir);
}

TEST(PathUtil, ModuleFileAndCurrentDirectory_AreTheHostsPresentedBehindZ) {
    const std::wstring module = gmlib::GetModuleFileNameString();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(L"Z:\\", module.substr(0, 3));
    // The module name has no extension here.
    EXPECT_TRUE(module.ends_with(L"\\framework_tests")) << testing::PrintToString(module);

    std::wstring current = gmlib::GetCurrentDirectoryString();
    EXPECT_EQ(L"Z:\\", current.substr(0, 3));
    // With slashes in place of backslashes, the string must be "Z:" followed by the host's own
    // current path.
    std::replace(current.begin(), current.end(), L'\\', L'/');
    EXPECT_EQ(L"Z:" + std::filesystem::current_path().wstring(), current);
}

}  // namespace
