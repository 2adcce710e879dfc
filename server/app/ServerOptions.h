// The server's command line: options that stand in for the dialog's initial state.
//   --port N            the port box (instead of server.ini's Port)
//   --autostart         start listening at the end of start-up (as AutoStart=1)
//   --program-dir DIR   where "server.ini" and "lang\server_lang.ini" are (default: the program's
//                       own folder)
//   --server-list-host HOST[:PORT]
//                       the server-list host for registration and error reports (instead of
//                       server.ini's ServerListHost; empty turns them off)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

struct ServerOptions {
    std::optional<int> port;
    bool autoStart = false;
    std::wstring programDir;  // Win32-style, ends with a separator when set
    std::optional<std::string> serverListHost;
};

// Parses the arguments after the program name. False with a message in `error` for an unknown
// option or a missing or bad value.
bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options,
                        std::string& error);

}  // namespace game
