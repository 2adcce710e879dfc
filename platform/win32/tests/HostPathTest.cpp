/*
 * Checks the conversion between Windows and host paths: the Z: drive maps to the host root,
 * backslashes map to slashes, relative paths stay relative, and non-ASCII names convert in both
 * directions.
 */
#include <gtest/gtest.h>

#include "platform/win32/HostPath.h"

namespace {

struct PathCase {
    const wchar_t* win;
    const char* host;
};

TEST(HostPath, ConvertsBothWays) {
    const PathCase cases[] = {
        {L"Z:\\home\\x", "/home/x"},
        {L"Z:\\", "/"},
        {L"a\\b.txt", "a/b.txt"},
        {L"", ""},
        {L"Z:\\\u30C7\u30FC\u30BF\\f", "/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/f"},
    };
    // Each pair must convert both ways, so these Z:-and-backslash forms are the ones FromHostPath
    // produces.
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(c.host, platform::ToHostPath(c.win));
        EXPECT_EQ(c.win, platform::FromHostPath(c.host));
    }
}

TEST(HostPath, ToHostPath_AcceptsEitherSeparatorAndDriveCase) {
    // A lowercase drive letter and mixed separators give the same host path, a bare drive maps to
    // the root, and a trailing separator is kept.
    EXPECT_EQ("/home/x/y", platform::ToHostPath(L"z:/home\\x/y"));
    EXPECT_EQ("/", platform::ToHostPath(L"Z:"));
    EXPECT_EQ("a/b/", platform::ToHostPath(L"a/b\\"));
    EXPECT_EQ("C:/x", platform::ToHostPath(L"C:\\x"));  // no host meaning; opening it fails
}

}  // namespace
