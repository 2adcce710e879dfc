#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"
#include "server/diag/tests/FakeHttpHost.h"
#include "server/diag/tests/WorkDir.h"

namespace {

using servertest::FakeHttpHost;
using servertest::WorkDir;

TEST(ServerLog, FormatLogHeader_WritesShiftJisMarkAndPaddedLocalTime) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(
        "\x81\xA1"
        "2026 01/05 07:03:09\n",
        FormatLogHeader(time));
}

TEST(ServerLog, WriteLog_AppendsOneEntryPerCall) {
    WorkDir dir;
    WriteLog("first");
    WriteLog("second");
    const std::regex entry("\x81\xA1\\d{4} \\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\n");
    const std::string log = dir.Read("Log.txt");
    const std::string expected =
        "\x81\xA1"
        "0000 00/00 00:00:00\nfirst\n\x81\xA1"
        "0000 00/00 00:00:00\nsecond\n";
    ASSERT_EQ(expected.size(), log.size());
    EXPECT_EQ(expected, std::regex_replace(log, entry,
                                           "\x81\xA1"
                                           "0000 00/00 00:00:00\n"));
}

TEST(ServerLog, WriteLog_ReportsUnwritableFileWithoutBlocking) {
    WorkDir dir;
    std::filesystem::create_directory(dir.Host("Log.txt"));  // a folder cannot be opened for appending
    std::vector<std::string> failures;
    SetLogFailureHandler([&](const std::string& text) { failures.push_back(text); });
    WriteLog("lost");
    SetLogFailureHandler(nullptr);
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(ToSjis(L"Log.txtが出力できませんでした。"), failures[0]);
}

TEST(ServerLog, ReportError_WritesErrorLogAndSendsOnlyWithAutoReport) {
    WorkDir dir;
    FakeHttpHost host;
    SetServerListHost(host.Host());

    SetAutoReportCache(false);
    ReportError("DialogError:20404:1,2,3");
    SetAutoReportCache(true);
    ReportError("RunningError:20404:4,5 &x=1");
    SetAutoReportCache(false);

    ASSERT_TRUE(
        loopback::WaitUntil([&] { return ActiveHttpRequests() == 0 && host.Requests().size() == 1; }));
    SetServerListHost("");
    const std::string log = dir.Read("ErrorLog.txt");
    EXPECT_NE(std::string::npos, log.find("\nDialogError:20404:1,2,3\n"));
    EXPECT_NE(std::string::npos, log.find("\nRunningError:20404:4,5 &x=1\n"));
    EXPECT_EQ(0u, host.Requests()[0].find(
                      "GET /tornelix/module/error.php?comment=RunningError%3A20404%3A4%2C5%20%26x%3D1 "
                      "HTTP/1.1\r\nHost:" +
                      host.Host() + "\r\n\r\n"));
}

TEST(ServerLog, ReportError_SkipsUnwritableErrorLogAndStillReports) {
    WorkDir dir;
    std::filesystem::create_directory(dir.Host("ErrorLog.txt"));
    FakeHttpHost host;
    SetServerListHost(host.Host());
    SetAutoReportCache(true);
    ReportError("x");
    SetAutoReportCache(false);
    EXPECT_TRUE(
        loopback::WaitUntil([&] { return ActiveHttpRequests() == 0 && host.Requests().size() == 1; }));
    SetServerListHost("");
}

}  // namespace
