// The archive tool's commands, callable in process:
//   pack OUT.arc DIR     every file under DIR, names relative to DIR with "\" between folders
//   list ARC             one "name<TAB>size" line per entry
//   extract ARC DIR      every entry into DIR, folders made as needed
//   cat ARC NAME         the entry's bytes
// Names are stored in the ANSI code page (CP932) and shown in UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace arctool {

// Runs one command (`args` without the program name). Output goes to `out`, messages to `err`.
// Returns 0 on success, 1 on a failure, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace arctool
