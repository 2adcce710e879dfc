// The texts a replay file carries for ids: character codes, stage names, mode folders and labels,
// and the guard that keeps text taken into a file name inside its folder.
#pragma once

#include <string>

namespace game {

// "AI", "NA", "ME", "SE", "MA", "AY", "RE", "EL" for characters 0-7; empty otherwise.
const char* GetReplayCharacterCode(int characterId);
// The stage's name for the "#stage" line ("SPACE ELEVATOR" for 0 ...); empty outside 0-7.
const char* GetReplayStageName(int stageId);
// "ARCADE/", "PRACTICE/", "NETWORK/", "WATCH/" for modes 0-3; null for any other mode.
const char* GetReplayModeFolder(int mode);
// "ARCADE", "PRACTICE", "NETWORK" (modes 2 and 3) for the "#mode" line; null outside 0-3.
const char* GetReplayModeLabel(int mode);

// Text fit to stand inside one file name: "/", "\", ":" and control bytes become "_", and so does
// every dot of a run of two or more. Double-byte code page 932 characters are kept whole (their
// second byte may be 0x5C, which is not a separator there).
std::string SanitizeFileNamePart(const std::string& text);

}  // namespace game
