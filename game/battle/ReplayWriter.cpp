/*
 * Builds and saves replay files: a text header of "#key=value" lines ending in "<EOH>", then the
 * Base64 of a scrambled binary block. Serialize formats the text first. BuildBinary then packs
 * MakeHeader's fixed-size header with its CRC, every round's words and pad logs, and a closing CRC
 * chained over the text and the binary, and scrambles the result with the match seed. Save takes
 * the path from the mode folder, start time and characters unless one is given, and writes the
 * result as a text-mode file.
 */
#include <algorithm>
#include <cstring>

#include "framework/Base64.h"
#include "framework/Crc32.h"
#include "framework/StringUtil.h"
#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/ReplayNames.h"
#include "game/battle/ReplayTextFile.h"

namespace game {

namespace {

// A name as the header lines show it: trailing blanks removed, "Player1" / "Player2" when nothing is
// left. Control bytes become "_": a line end inside a name would end the header line early and leave
// a file that no reader accepts (the binary header keeps the raw name).
std::string TextName(const BattleInfo& info, int side) {
    // The cut at the first zero byte comes first, so a name padded with zeros after its text keeps
    // only the text.
    std::string name = info.playerName[side].substr(0, info.playerName[side].find('\0'));
    // With no non-blank left, find_last_not_of gives npos and npos + 1 wraps to 0, so "   " is
    // erased entirely and falls to the default name.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) return FormatString("Player%d", side + 1);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    return name;
}

void AppendLine(std::string& text, const std::string& line) {
    text += line;
    text += '\n';
}

}  // namespace

std::string ReplayFile::BuildPath(int mode, const ReplayTime& start, int character0, int character1) {
    const char* folder = GetReplayModeFolder(mode);
    if (folder == nullptr) return {};
    return std::string("replay/") + folder +
           FormatString("%04d-%02d-%02d %02d-%02d-%02d(%s vs %s).rep", start.year, start.month, start.day,
                        start.hour, start.minute, start.second,
                        SanitizeFileNamePart(GetReplayCharacterCode(character0)).c_str(),
                        SanitizeFileNamePart(GetReplayCharacterCode(character1)).c_str());
}

std::string ReplayFile::BuildFreezePath(int mode, const ReplayTime& start, int character0, int character1) {
    const std::string path = BuildPath(mode, start, character0, character1);
    if (path.empty()) return path;
    // Keeps only the part from the last slash, the slash included, so the file lands directly in
    // kFreezeFolder with the same name it would have in its mode folder.
    return std::string(kFreezeFolder) + path.substr(path.find_last_of('/'));
}

std::string ReplayFile::FormatHeaderText(const BattleInfo& info, const ReplayMatch& match) {
    const std::string names[2] = {TextName(info, 0), TextName(info, 1)};
    const ReplayTime& t = match.start;
    const char* label = GetReplayModeLabel(info.mode);
    std::string text;
    AppendLine(text, "#game=tornelix");
    AppendLine(text, FormatString("#version=%d.%02d", 2, 4));
    AppendLine(text, FormatString("#date=%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                                  t.minute, t.second));
    AppendLine(text, std::string("#mode=") + (label != nullptr ? label : ""));
    for (int side = 0; side < 2; ++side) AppendLine(text, FormatString("#%d,name=", side + 1) + names[side]);
    for (int side = 0; side < 2; ++side)
        AppendLine(
            text, FormatString("#%d,character=%s", side + 1, GetReplayCharacterCode(info.characterId[side])));
    AppendLine(text, std::string("#stage=") + GetReplayStageName(info.stageId));
    const int w0 = match.roundWins[0];
    const int w1 = match.roundWins[1];
    const int r = info.roundsToWin;
    std::string winner, loser;
    // When both sides have reached roundsToWin, the winner and loser lines stay empty. Otherwise
    // side 0 is the winner only when it reached roundsToWin, and side 1 is the winner in every
    // other case.
    if (!(w0 >= r && w1 >= r)) {
        const int win = w0 >= r ? 0 : 1;
        winner = names[win];
        loser = names[1 - win];
    }
    AppendLine(text, "#winner=" + winner);
    AppendLine(text, "#loser=" + loser);
    AppendLine(text, "<EOH>");
    return text;
}

ReplayHeader ReplayFile::MakeHeader(const BattleInfo& info, const ReplayMatch& match) {
    ReplayHeader h;
    h.magic = kMagic;
    h.seed = match.seed;
    h.version = kVersion;
    h.headerSize = kHeaderSize;
    h.mode = info.mode == kWatchMode ? kNetworkMode : info.mode;
    for (int side = 0; side < 2; ++side) {
        // As a zero-terminated copy would: up to the first zero byte, at most 12 bytes.
        const std::string& name = info.playerName[side];
        // find gives npos for a name with no zero, so length becomes the field size; the second
        // min then keeps the copy within the string, so "Ann" copies 3 bytes.
        const std::size_t length = std::min(name.find('\0'), sizeof h.playerName[side]);
        std::memcpy(h.playerName[side], name.data(), std::min(length, name.size()));
        h.characterId[side] = info.characterId[side];
        h.inputFlag[side] = info.inputFlag[side];
        h.roundWins[side] = match.roundWins[side];
        h.lifePercent[side] = info.lifePercent[side];
        h.secondPercent[side] = info.secondPercent[side];
        h.sideFlag[side] = info.sideFlag[side] ? 1 : 0;
    }
    h.stageId = info.stageId;
    h.roundCount = match.roundCount;
    h.roundsToWin = info.roundsToWin;
    h.gameSpeed = info.gameSpeed;
    return h;
}

std::vector<std::uint8_t> ReplayFile::BuildBinary(const std::string& headerText, const ReplayHeader& header,
                                                  const std::vector<RoundRecord>& rounds) {
    std::vector<std::uint8_t> binary(kHeaderSize);
    StoreReplayHeader(header, binary.data());
    // The first CRC covers only the fixed header bytes, before any round data is appended.
    AppendReplayWord(binary, gmlib::Crc32Mpeg2(binary.data(), kHeaderSize));
    for (const RoundRecord& round : rounds) {
        AppendReplayWord(binary, round.seed);
        AppendReplayWord(binary, static_cast<std::uint32_t>(round.wins[0]));
        AppendReplayWord(binary, static_cast<std::uint32_t>(round.wins[1]));
        AppendReplayWord(binary, static_cast<std::uint32_t>(round.result));
        AppendReplayWord(binary, static_cast<std::uint32_t>(round.frameCount));
        for (const auto& log : round.padLog) {
            const std::vector<std::uint32_t> pairs = EncodePadLog(log);
            // Each side's log is preceded by its encoded size in bytes, four per word, and the two
            // logs follow in side order.
            AppendReplayWord(binary, static_cast<std::uint32_t>(pairs.size() * 4));
            for (std::uint32_t word : pairs) AppendReplayWord(binary, word);
        }
    }
    // The closing CRC starts from the header text and continues over everything appended so far,
    // so a later change to either the text lines or the binary no longer agrees with the stored
    // value.
    std::uint32_t crc = gmlib::Crc32Mpeg2(headerText.data(), headerText.size());
    crc = gmlib::Crc32Mpeg2(binary.data(), binary.size(), crc);
    AppendReplayWord(binary, crc);
    // Scrambling comes last, so both CRCs are taken over the plain bytes.
    ScrambleReplay(binary, header.seed);
    return binary;
}

std::string ReplayFile::Serialize(const BattleInfo& info, const ReplayMatch& match,
                                  const std::vector<RoundRecord>& rounds) {
    std::string text = FormatHeaderText(info, match);
    const std::vector<std::uint8_t> binary = BuildBinary(text, MakeHeader(info, match), rounds);
    const std::string base64 = gmlib::Base64Encode(binary.data(), binary.size());
    // The Base64 is cut into lines of kBase64LineLength characters; the last line holds what
    // remains, and an empty encoding adds no lines.
    for (std::size_t at = 0; at < base64.size(); at += kBase64LineLength)
        AppendLine(text, base64.substr(at, kBase64LineLength));
    return text;
}

bool ReplayFile::Save(const char* path, const BattleInfo& info, const ReplayMatch& match,
                      const std::vector<RoundRecord>& rounds) {
    // Checked first, so even a given path is refused for a mode without a folder, and nothing is
    // written.
    if (GetReplayModeFolder(info.mode) == nullptr) return false;
    const std::string target =
        path != nullptr ? std::string(path)
                        : BuildPath(info.mode, match.start, info.characterId[0], info.characterId[1]);
    return WriteTextModeFile(target, Serialize(info, match, rounds));
}

}  // namespace game
