// Plays a replay file through a battle without a screen or sound and checks that every round ends
// as the file recorded it: the check behind `replaytool verify`, and the proof that playback repeats
// a match whatever the game speed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/SmartPtr.h"
#include "game/characters/Player.h"
#include "game/stages/Field.h"

namespace game {

// What the battle needs besides the file: a ready character for an id and side, and a loaded stage
// for a stage id. Either answers empty when it cannot make one. With neither function the battle's
// own loading thread loads the stage, the characters and the weapon-ID tables through the
// installed battle files (IBattleFiles), as the game does.
struct ReplayCast {
    std::function<gmlib::smart_ptr<IPlayer>(int characterId, int side)> character;
    std::function<gmlib::smart_ptr<IField>(int stageId)> field;
};

// One round as played back.
struct PlayedRound {
    int frames = 0;  // pad words of side 0 in the round, intro included
    int result = 0;  // 0 side 0 ahead, 1 side 1 ahead, 2 equal
    int wins[2] = {0, 0};
    std::uint64_t stateHash = 0;     // HashBattleState on the frame the round ended
    std::uint64_t fightersHash = 0;  // both characters only: the same at every game speed
    bool asRecorded = false;
};

struct ReplayCheck {
    enum Status { kAsRecorded = 0, kNotPlayable = 1, kDiffers = 2 };
    int status = kNotPlayable;
    std::string reason;  // empty when every round ended as recorded
    std::vector<PlayedRound> rounds;
};

// Loads `path` (the game's 8-bit path) into a new battle in playback mode at `gameSpeed`, gives it
// the cast's characters and stage (or its own loading's), and steps it with idle pads until the match ends or
// it has run well past the recorded frames. kNotPlayable when the file cannot be loaded or a character or the
// stage cannot be made; kDiffers when a round ends otherwise than recorded (frames, result, score),
// the match goes on past its last recorded round, or it ends before playing them all.
ReplayCheck PlayBackReplay(const std::string& path, const ReplayCast& cast, int gameSpeed = 60);

}  // namespace game
