/*
 * Tests the server log: the header that starts each entry, the conversion of fixed wide texts to
 * code page 932 bytes, appending to Log.txt, reporting a write failure through a replaceable
 * handler, and error reports that go to ErrorLog.txt and also to the server-list host only with
 * auto-report on. Each test runs in its own WorkDir because the logs are opened by bare name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "framework/StringUtil.h"
#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"
#include "server/diag/tests/FakeHttpHost.h"
#include "server/diag/tests/ScopedDiagSettings.h"
#include "server/diag/tests/WorkDir.h"

namespace {

using servertest::FakeHttpHost;
using servertest::ScopedAutoReport;
using servertest::ScopedLogFailureHandler;
using servertest::ScopedRequestThreads;
using servertest::ScopedServerListHost;
using servertest::WorkDir;

TEST(ServerLog, FormatLogHeader_WritesShiftJisMarkAndPaddedLocalTime) {
    // tm_year counts from 1900 and tm_mon from 0, so month 0 must print as 01; each expected field
    // shows the two-digit padding.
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

// Each byte becomes two uppercase hex digits, so the mark bytes 0x81 0xA1 give "81A1". Reading
// through unsigned char keeps bytes above 0x7F from widening to negative ints.
std::string Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) hex += FormatString("%02X", c);
    return hex;
}

// The fixed Japanese log texts are written as wide literals; the logs must hold their code page 932
// bytes, whatever the host's locale.
TEST(ServerLog, ToSjis_GivesTheShiftJisBytesOfTheLogTexts) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"\u25A0", "81A1"},
        {L" : 接続成功", "203A2090DA91B190AC8CF7"},
        {L"短時間連続アクセスのため拒否しました。",
         "925A8E9E8AD4984191B18341834E835A835882CC82BD82DF8B9194DB82B582DC82B582BD8142"},
        {L"ユーザー数制限にひっかかったため拒否しました。",
         "8386815B8355815B909490A78CC082C982D082C182A982A982C182BD82BD82DF8B9194DB82B582DC82B582BD8142"},
        {L"Log.txtが出力できませんでした。",
         "4C6F672E74787482AA8F6F97CD82C582AB82DC82B982F182C582B582BD8142"},
    };
    // The expected hex is streamed so a failing case can be told apart.
    for (const auto& [text, bytes] : cases) EXPECT_EQ(bytes, Hex(ToSjis(text))) << bytes;
}

// True for "■YYYY MM/DD hh:mm:ss" (without the line end).
bool IsHeader(const std::string& line) {
    // 21 is the 2 mark bytes plus the 19 characters of "YYYY MM/DD hh:mm:ss". The trailing %c
    // would make sscanf return 7 if anything followed the seconds, so exactly 6 means the line
    // ends there.
    int year, month, day, hour, minute, second;
    char tail;
    return line.size() == 21 && line.compare(0, 2, "\x81\xA1") == 0 &&
           std::sscanf(line.c_str() + 2, "%4d %2d/%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                       &second, &tail) == 6;
}

TEST(ServerLog, WriteLog_AppendsOneEntryPerCall) {
    WorkDir dir;
    WriteLog("first");
    WriteLog("second");
    std::istringstream log(dir.Read("Log.txt"));
    std::vector<std::string> lines;
    // getline drops each "\n", so two calls must leave four lines: header, text, header, text.
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(4u, lines.size());
    EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
    EXPECT_EQ("first", lines[1]);
    EXPECT_TRUE(IsHeader(lines[2])) << lines[2];
    EXPECT_EQ("second", lines[3]);
}

TEST(ServerLog, WriteLog_ReportsUnwritableFileWithoutBlocking) {
    WorkDir dir;
    std::filesystem::create_directory(dir.Host("Log.txt"));  // a folder cannot be opened for appending
    std::vector<std::string> failures;
    {
        // The inner scope puts the default handler back before the assertions run, so a failure
        // cannot leave the collecting handler in place.
        ScopedLogFailureHandler handler([&](const std::string& text) { failures.push_back(text); });
        WriteLog("lost");
    }
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(ToSjis(L"Log.txtが出力できませんでした。"), failures[0]);
}

TEST(ServerLog, ReportError_WritesErrorLogAndSendsOnlyWithAutoReport) {
    WorkDir dir;
    FakeHttpHost host;
    // Declared after the host, so it is destroyed first: pending requests are cancelled and joined
    // while the host still listens.
    ScopedRequestThreads threads;
    ScopedServerListHost listHost(host.Host());
    {
        ScopedAutoReport off(false);
        // Both texts must reach ErrorLog.txt whatever the setting; only the second, sent with
        // auto-report on, may reach the host.
        ReportError("DialogError:20404:1,2,3");
    }
    {
        ScopedAutoReport on(true);
        ReportError("RunningError:20404:4,5 &x=1");
    }

    ASSERT_TRUE(
        loopback::WaitUntil([&] { return ActiveHttpRequests() == 0 && host.Requests().size() == 1; }));
    const std::string log = dir.Read("ErrorLog.txt");
    EXPECT_NE(std::string::npos, log.find("\nDialogError:20404:1,2,3\n"));
    EXPECT_NE(std::string::npos, log.find("\nRunningError:20404:4,5 &x=1\n"));
    // The text arrives percent-encoded: ':' ',' ' ' '&' '=' become %3A %2C %20 %26 %3D, so "&x=1"
    // cannot turn into a separate query parameter.
    EXPECT_EQ(0u, host.Requests()[0].find(
                      "GET /tornelix/module/error.php?comment=RunningError%3A20404%3A4%2C5%20%26x%3D1 "
                      "HTTP/1.1\r\nHost:" +
                      host.Host() + "\r\n\r\n"));
}

TEST(ServerLog, ReportError_SkipsUnwritableErrorLogAndStillReports) {
    WorkDir dir;
    // A folder named ErrorLog.txt makes the file write fail; the report must still be sent.
    std::filesystem::create_directory(dir.Host("ErrorLog.txt"));
    FakeHttpHost host;
    ScopedRequestThreads threads;
    ScopedServerListHost listHost(host.Host());
    {
        ScopedAutoReport on(true);
        ReportError("x");
    }
    EXPECT_TRUE(
        loopback::WaitUntil([&] { return ActiveHttpRequests() == 0 && host.Requests().size() == 1; }));
}

}  // namespace
