/*
 * Reads command-line arguments in order into ServerOptions. It stops at the first unknown option,
 * option missing its value, or non-numeric port, and leaves the reason in error. Options not given
 * keep the values options already held.
 */
#include "server/app/ServerOptions.h"

#include <cstdlib>

#include "platform/win32/HostPath.h"

namespace game {

bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options,
                        std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // An option that needs a value but comes last falls to the else branch and is reported as
        // missing its value.
        const bool hasValue = i + 1 < arguments.size();
        if (option == "--autostart") {
            options.autoStart = true;
        } else if (option == "--port" && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(arguments[++i].c_str(), &end, 10);
            if (*end != '\0' || arguments[i].empty()) {
                error = "--port takes a number";
                return false;
            }
            // The range is checked where the dialog's port box is, when the server starts.
            options.port = static_cast<int>(port);
        } else if (option == "--program-dir" && hasValue) {
            options.programDir = platform::FromHostPath(arguments[++i]);
            // After this line the folder ends in a backslash, so file names can be appended
            // directly; an empty result becomes a lone backslash.
            if (options.programDir.empty() || options.programDir.back() != L'\\') options.programDir += L'\\';
        } else if (option == "--server-list-host" && hasValue) {
            options.serverListHost = arguments[++i];
        } else {
            error = "unknown option or missing value: " + option;
            return false;
        }
    }
    return true;
}

}  // namespace game
