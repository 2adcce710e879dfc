/*
 * Maps character, stage and mode ids to the fixed texts that replay file names and headers use,
 * and cleans text before it becomes part of a file name. Each getter indexes a constant table
 * after a range check and answers an empty string or null outside that range.
 */
#include "game/battle/ReplayNames.h"

#include "game/battle/BattleInfo.h"
#include "platform/win32/CodePage.h"

namespace game {

namespace {

constexpr const char* kCharacterCodes[8] = {"AI", "NA", "ME", "SE", "MA", "AY", "RE", "EL"};
constexpr const char* kStageNames[8] = {"SPACE ELEVATOR", "AIRCRAFT CARRIER", "ANCIENT RUINS",
                                        "SHINTO SHRINE",  "SECRET SANCTUARY", "MILITARY TRAIN",
                                        "TROPICAL BEACH", "MIDNIGHT CITY"};
constexpr const char* kModeFolders[4] = {"ARCADE/", "PRACTICE/", "NETWORK/", "WATCH/"};
// Mode values index these tables directly, so the range check in the two mode getters must cover
// exactly four entries; mode 3 gets its own folder but shares the label of mode 2.
constexpr const char* kModeLabels[4] = {"ARCADE", "PRACTICE", "NETWORK", "NETWORK"};

bool IsId(int id) {
    return id >= 0 && id < 8;
}

}  // namespace

const char* GetReplayCharacterCode(int characterId) {
    return IsId(characterId) ? kCharacterCodes[characterId] : "";
}

const char* GetReplayStageName(int stageId) {
    return IsId(stageId) ? kStageNames[stageId] : "";
}

const char* GetReplayModeFolder(int mode) {
    return mode >= kArcadeMode && mode < kPlaybackMode ? kModeFolders[mode] : nullptr;
}

const char* GetReplayModeLabel(int mode) {
    return mode >= kArcadeMode && mode < kPlaybackMode ? kModeLabels[mode] : nullptr;
}

std::string SanitizeFileNamePart(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte with a byte after it is copied together with that byte and skips every
        // check, so a trail byte equal to '\\' survives; a lead byte at the very end goes through
        // the single-byte checks instead.
        if (IsDBCSLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        // Every dot with a dot beside it is replaced: "a..b" becomes "a__b" and "..." becomes
        // "___", while "v1.2" stays as it is.
        const bool dotRun =
            c == '.' && ((i + 1 < text.size() && text[i + 1] == '.') || (i > 0 && text[i - 1] == '.'));
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || dotRun) {
            out += '_';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace game
