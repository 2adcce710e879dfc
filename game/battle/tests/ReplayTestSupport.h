// Matches, rounds and hand-made files for the replay tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/Base64.h"
#include "framework/Crc32.h"
#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"

namespace replaytest {

inline game::BattleInfo MakeInfo() {
    game::BattleInfo info;
    info.mode = game::kArcadeMode;
    info.characterId[0] = 2;
    info.characterId[1] = 7;
    info.stageId = 5;
    info.playerName[0] = "Alice";
    info.playerName[1] = "Bob";
    info.inputFlag[1] = 1;
    info.roundsToWin = 2;
    info.gameSpeed = 50;
    info.lifePercent[0] = 120;
    info.secondPercent[1] = 80;
    info.sideFlag[1] = false;
    return info;
}

inline game::ReplayMatch MakeMatch() {
    game::ReplayMatch match;
    match.seed = 0xDEADBEEF;
    match.roundCount = 2;
    match.roundWins[0] = 2;
    match.roundWins[1] = 0;
    match.start = {.year = 2026, .month = 12, .day = 3, .hour = 4, .minute = 5, .second = 6};
    return match;
}

// A live round record: `frames` words per side given in frame order, stored newest first.
inline game::RoundRecord MakeRound(std::uint32_t seed, const std::vector<std::uint32_t>& side0,
                                   const std::vector<std::uint32_t>& side1) {
    game::RoundRecord round;
    round.seed = seed;
    round.frameCount = static_cast<int>(side0.size());
    for (std::uint32_t word : side0) round.padLog[0].push_front(word);
    for (std::uint32_t word : side1) round.padLog[1].push_front(word);
    return round;
}

inline std::vector<std::uint8_t> ToDisk(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

inline std::string ToText(const std::vector<std::uint8_t>& binary) {
    std::string text;
    const std::string base64 = gmlib::Base64Encode(binary.data(), binary.size());
    for (std::size_t at = 0; at < base64.size(); at += 76) text += base64.substr(at, 76) + "\n";
    return text;
}

// A text-layer file around a plain binary part whose round bytes are given as words: both checksums
// are computed as the writer computes them, so only the check under test can fail.
inline std::vector<std::uint8_t> MakeFile(const std::string& headerText, const game::ReplayHeader& header,
                                          const std::vector<std::uint32_t>& roundWords) {
    std::vector<std::uint8_t> binary(game::ReplayFile::kHeaderSize);
    game::StoreReplayHeader(header, binary.data());
    game::AppendReplayWord(binary, gmlib::Crc32Mpeg2(binary.data(), binary.size()));
    for (std::uint32_t word : roundWords) game::AppendReplayWord(binary, word);
    std::uint32_t crc = gmlib::Crc32Mpeg2(headerText.data(), headerText.size());
    game::AppendReplayWord(binary, gmlib::Crc32Mpeg2(binary.data(), binary.size(), crc));
    game::ScrambleReplay(binary, header.seed);
    return ToDisk(headerText + ToText(binary));
}

}  // namespace replaytest
