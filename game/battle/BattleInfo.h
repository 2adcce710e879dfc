// The description of one match: who plays which character on which stage, in which mode, with which
// handicaps and rules. The scenes fill one before a match; the battle keeps one copy shared by the
// main battle and its mirror, and the replay writer stores most of it in the replay header.
#pragma once

#include <string>

namespace game {

// The match modes: what BattleInfo::mode (and the battle's GetMode) holds.
inline constexpr int kArcadeMode = 0;
inline constexpr int kPracticeMode = 1;
inline constexpr int kNetworkMode = 2;  // a network match as a player
inline constexpr int kWatchMode = 3;    // a network match as a spectator
inline constexpr int kPlaybackMode = 4;

struct BattleInfo {
    // One of the match modes above; -1 before a scene chose one.
    int mode = -1;
    // Character numbers 0..7 of side 0 and side 1.
    int characterId[2] = {-1, -1};
    // Stage number 0..7.
    int stageId = -1;
    // The players' names, Shift-JIS as typed.
    std::string playerName[2];
    // The control type of each side's player (non-zero = set), given to the character's input
    // processing.
    int inputFlag[2] = {0, 0};
    // The seed of the first round.
    int seed = 1;
    // The side whose view the battle takes.
    int localSide = -1;
    // The file that playback (mode 4) reads.
    std::string replayPath;
    // The match id of a network match; in arcade the number of opponents beaten.
    int matchNumber = 0;
    int roundsToWin = 2;
    // When set, the main battle writes the replay of a decided match when it is destroyed.
    bool recordReplay = true;
    // Carried and copied; nothing reads it.
    bool reservedFlag = false;
    // Simulated frames per 60 frames: 60 normal, 50 slow.
    int gameSpeed = 60;
    // Starting life and weapon recovery of each side, in percent (handicaps).
    int lifePercent[2] = {100, 100};
    int secondPercent[2] = {100, 100};
    // The side's gauge (meter) is shown.
    bool sideFlag[2] = {true, true};
    // The battle's copy gets empty names.
    bool hideNames = false;
    // Level of the CPU thinkers: 0 easy, 1 normal, 2 hard.
    int cpuLevel = 0;
    // Set by the scenes that wait for loading and for the network start; the battle never reads them.
    bool loadingDone = false;
    bool startAllowed = false;

    bool operator==(const BattleInfo&) const = default;
};

}  // namespace game
