// Replay files (".rep"): one match recorded as its description and, per round, the seed, the score
// before it, the result and both sides' pad words, so that playback feeds the same inputs into the
// same deterministic simulation.
//
// A file is text: header lines up to "<EOH>", then the Base64 text of a binary part in lines of 76
// characters. Lines end in CR LF on disk and in LF in memory; the header text covered by the file
// checksum is the in-memory form. The binary part is the 108-byte header, its CRC-32/MPEG-2, the
// round entries and a CRC-32/MPEG-2 over the header text and everything before it; its bytes after
// the eighth are XORed with a key stream of gmlib::CRandom seeded with the stored seed. All its
// integers are 32-bit little-endian. An older form holds the binary part raw, without the text.
//
// Paths are the program's 8-bit (code page 932) names with "\" or "/". Files come from other
// players: every count is checked against the bytes that back it before it is used.
// All functions are stateless and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/BattleInfo.h"
#include "game/battle/RoundRecord.h"

namespace game {

// The binary header, descrambled. Field order and widths are those of the file.
struct ReplayHeader {
    std::uint32_t magic = 0;  // 00 52 45 50 in the file; 0 marks a header that holds nothing valid
    std::uint32_t seed = 0;   // the battle's seed when written; also the scrambling key
    std::uint32_t version = 0;
    std::uint32_t headerSize = 0;
    std::int32_t mode = 0;        // 0 arcade, 1 practice, 2 network (a watched match is stored as 2)
    char playerName[2][12] = {};  // raw, zero-padded, no terminator when 12 bytes long
    std::int32_t characterId[2] = {0, 0};
    std::int32_t inputFlag[2] = {0, 0};
    std::int32_t stageId = 0;
    std::int32_t roundCount = 0;  // rounds played when the file was written
    std::int32_t roundWins[2] = {0, 0};
    std::int32_t roundsToWin = 0;
    std::int32_t gameSpeed = 0;
    std::int32_t lifePercent[2] = {0, 0};
    std::int32_t secondPercent[2] = {0, 0};
    std::int32_t sideFlag[2] = {0, 0};  // 1 or 0
};

// The local time at which a match began: it names the file and fills the "#date" line.
struct ReplayTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What the battle knows besides its BattleInfo and round records when it writes.
struct ReplayMatch {
    std::uint32_t seed = 0;  // the battle's current seed
    int roundCount = 0;      // round index + 1
    int roundWins[2] = {0, 0};
    ReplayTime start;  // taken when the match began; the same for every save of one match
};

class ReplayFile {
public:
    static constexpr std::uint32_t kMagic = 0x50455200;  // the bytes 00 52 45 50
    static constexpr std::uint32_t kVersion = 0x20404;
    static constexpr std::size_t kHeaderSize = 108;
    static constexpr std::size_t kBase64LineLength = 76;
    // The most pad words a loaded file may hold per side over all its rounds (about 19 hours of play).
    // Runs of the pad logs expand 8 bytes into any number of frames, so the data alone cannot bound
    // what a file asks to allocate.
    static constexpr std::int64_t kMaxFramesPerSide = std::int64_t{1} << 22;

    // Writes the header defaults: magic 0, game speed 60, life and second percents 100, side flags
    // 1. The other fields are left as they are.
    static void SetHeaderDefaults(ReplayHeader& header);

    // ---- Reading ----
    // Full load for playback. Presets `header` with the defaults; on success fills it and replaces
    // `rounds` with the file's rounds (seed, wins, result, frame count, both pad logs in frame order;
    // life and position zero). Results: 0 success; 1 the text layer cannot be read (no file, first
    // line not "#game=tornelix", no "<EOH>"); 2 the binary header is bad (short, magic, size,
    // header checksum, a character or stage id outside 0-7, a life or recovery percent outside
    // 50-150) or the file checksum fails; 3 the round data runs short or is malformed. `rounds` is
    // left untouched on failure. `reason`, when given, receives which check failed.
    [[nodiscard]] static int Load(const std::string& path, ReplayHeader& header,
                                  std::vector<RoundRecord>& rounds, std::string* reason = nullptr);
    // The same on the bytes of a file as they lie on disk.
    [[nodiscard]] static int LoadBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header,
                                       std::vector<RoundRecord>& rounds, std::string* reason = nullptr);

    // Header only, for the replay list: the text layer and the binary header, without the file
    // checksum, so files with damaged rounds still show; a file without the text layer is read as
    // the raw form (ReadBinary). Returns 0 when `header` was written; otherwise non-zero and `header`
    // keeps what it held (the caller presets the defaults).
    static int LoadHeader(const std::string& path, ReplayHeader& header);
    static int LoadHeaderBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header);

    // The header of a raw file (no text layer). Results: 0 success; 1 cannot open, shorter than its
    // header, wrong magic or bad header size; 2 header checksum mismatch; 3 a character or stage id
    // outside 0-7; 4 a life or recovery percent outside 50-150. `header` is written only on
    // success; fields the file does not hold keep their defaults (speed 60, percents 100, side
    // flags 1).
    static int ReadBinary(const std::string& path, ReplayHeader& header);
    static int ReadBinaryBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header);

    // The text layer. Results: 0 success; 1 the file cannot be opened; 2 the first line is missing or
    // is not "#game=tornelix"; 3 no "<EOH>" line before the end. `headerText` gets the lines from the
    // first through "<EOH>", each ending in LF, byte for byte whatever their length; `binary` the
    // decoded Base64 of the remaining lines (still scrambled).
    static int ReadTextHeader(const std::string& path, std::string& headerText,
                              std::vector<std::uint8_t>& binary);
    // The same on in-memory text (lines ending in LF).
    static int ReadTextHeaderText(const std::string& text, std::string& headerText,
                                  std::vector<std::uint8_t>& binary);

    // Checks and descrambles the binary header of `binary` (scrambled as stored). Results: 0 success;
    // 1 fewer than 16 bytes; 2 wrong magic; 3 header size below 16 or above 108, or fewer bytes than
    // header size + 4 or than 112; 4 header checksum mismatch (every header size but 108 ends here);
    // 5 a character or stage id outside 0-7; 6 a life or recovery percent outside 50-150 (the range
    // of a network table's settings; offline play keeps 100). `header` is written only on success.
    static int ParseHeader(const std::vector<std::uint8_t>& binary, ReplayHeader& header);

    // A side's name from the header: the 12-byte field up to its first zero byte.
    static std::string GetPlayerName(const ReplayHeader& header, int side);

    // ---- Writing ----
    // Writes the match to `path`, or with a null path to the automatic one (BuildPath). Modes other
    // than 0-3 write nothing. `rounds` are the battle's live records (pad logs newest first). Returns
    // true when the file was written; a path that cannot be opened (a missing mode folder) writes
    // nothing, and the caller goes on as if nothing happened.
    static bool Save(const char* path, const BattleInfo& info, const ReplayMatch& match,
                     const std::vector<RoundRecord>& rounds);

    // The whole file text in memory (lines ending in LF): header text, then the Base64 lines.
    static std::string Serialize(const BattleInfo& info, const ReplayMatch& match,
                                 const std::vector<RoundRecord>& rounds);

    // "replay/" + mode folder + "YYYY-MM-DD hh-mm-ss(C0 vs C1).rep" with the character codes; empty
    // for a mode outside 0-3. The codes pass through SanitizeFileNamePart, so the name stays one file
    // inside the mode folder.
    static std::string BuildPath(int mode, const ReplayTime& start, int character0, int character1);
    // The freeze report's replay, out of the finished matches' folders: the same name in
    // "replay/FREEZE/" (its last round stops where the game thread stood still, so it does not play
    // back as recorded). Empty for a mode outside 0-3.
    static std::string BuildFreezePath(int mode, const ReplayTime& start, int character0, int character1);
    static constexpr const char* kFreezeFolder = "replay/FREEZE";

    // The header lines "#game=tornelix" through "<EOH>", each ending in LF.
    static std::string FormatHeaderText(const BattleInfo& info, const ReplayMatch& match);
    // The binary header the writer stores.
    static ReplayHeader MakeHeader(const BattleInfo& info, const ReplayMatch& match);
    // The binary part: header, header checksum, round entries and file checksum, scrambled.
    static std::vector<std::uint8_t> BuildBinary(const std::string& headerText, const ReplayHeader& header,
                                                 const std::vector<RoundRecord>& rounds);
};

}  // namespace game
