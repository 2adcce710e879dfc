// The replay tool's commands, callable in process:
//   info FILE    the file's header and one line per round, as "key value" lines in UTF-8
// FILE is a host path. The file is read with the game's full loader, so a file it shows is one the
// game accepts for playback.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace replaytool {

// Runs one command (`args` without the program name). Output goes to `out`, messages to `err`.
// Returns 0 on success, 1 when the file cannot be read or the loader refuses it, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace replaytool
