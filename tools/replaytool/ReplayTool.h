// The replay tool's commands, callable in process:
//   info FILE    the file's header and one line per round, as "key value" lines in UTF-8
//   verify [--run-dir DIR] FILE
//                plays the file headless through the battle's own loading (stage, characters,
//                weapon-ID tables) from the archives in DIR (the game's folder; the current directory
//                when left out) and checks that every round ends as recorded; one line per round
//                played, also when it differs: "round K frames N hash H" (H the battle state hash,
//                16 hex digits)
// FILE and DIR are host paths. The file is read with the game's full loader, so a file it shows is
// one the game accepts for playback.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "game/battle/ReplayPlayback.h"

namespace replaytool {

// Runs one command (`args` without the program name). Output goes to `out`, messages to `err`.
// Returns 0 on success, 1 when the file cannot be read, the loader refuses it or (verify) it cannot be
// played or a round ends otherwise than recorded, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with the characters and stage that verify plays with (tests give their own).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const game::ReplayCast& cast);

// The battle's own loading (an empty cast).
game::ReplayCast DefaultCast();

}  // namespace replaytool
