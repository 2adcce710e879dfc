/*
 * Checks that ParseServerOptions fills every field from a command line and fails with a non-empty
 * error on bad input.
 */
#include <gtest/gtest.h>

#include "server/app/ServerOptions.h"

namespace {

TEST(ServerOptions, ParseServerOptions_ReadsEveryOption) {
    game::ServerOptions options;
    std::string error;
    ASSERT_TRUE(game::ParseServerOptions({"--port", "6000", "--autostart", "--program-dir", "/tmp/run",
                                          "--server-list-host", "127.0.0.1:8080"},
                                         options, error));
    EXPECT_EQ(6000, options.port);
    EXPECT_TRUE(options.autoStart);
    // The Unix-style program directory comes back as a wide Windows path under drive Z:, with a
    // trailing backslash.
    EXPECT_EQ(L"Z:\\tmp\\run\\", options.programDir);
    EXPECT_EQ("127.0.0.1:8080", options.serverListHost);
}

TEST(ServerOptions, ParseServerOptions_RefusesUnknownOptionsAndMissingValues) {
    // Each list fails differently: an unknown option, --port with no value, a non-numeric port,
    // and --program-dir with no value.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"--port"}, {"--port", "x"}, {"--program-dir"}}) {
        game::ServerOptions options;
        std::string error;
        EXPECT_FALSE(game::ParseServerOptions(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
