/*
 * Reads tornelix replay files. The text form is a fixed first line, header lines up to "<EOH>",
 * and then Base64 text whose decoded binary part holds a magic word, a seed, a header scrambled
 * with a key stream from that seed, a header CRC, round entries and a final CRC over the header
 * text and the descrambled binary. Load and LoadBytes go through the text layer, ParseHeader, the
 * file checksum and ReadRounds in that order, and each stage adds its own failure code and reason.
 * ReadBinaryBytes reads the header of a bare binary file in an older and a newer layout.
 * LoadHeaderBytes tries the text form first and falls back to it.
 */
#include <cstring>
#include <string_view>

#include "framework/Base64.h"
#include "framework/Crc32.h"
#include "framework/StringUtil.h"
#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/ReplayTextFile.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

namespace {

// The first line is compared together with its LF, so a file whose only line is "#game=tornelix"
// without an LF fails with code 2.
constexpr std::string_view kFirstLine = "#game=tornelix\n";
constexpr std::string_view kEndOfHeader = "<EOH>\n";
// Five 4-byte words: seed, wins of side 0, wins of side 1, result and frame count. With the two
// 4-byte log lengths this makes the 28 bytes that a round with empty logs takes.
constexpr std::size_t kRoundEntryHead = 20;
// Each round costs only 28 bytes of file but far more memory once loaded; a match between two
// players never comes near this many rounds.
constexpr std::int32_t kMaxRounds = 4096;

// The reason pointer is optional, so callers that only need the code pass null.
void Fail(std::string* reason, const std::string& text) {
    if (reason != nullptr) *reason = text;
}

// Casting to unsigned folds the negative case into one comparison: -1 becomes 0xFFFFFFFF and is
// rejected together with 8 and above.
bool IdsInRange(const ReplayHeader& header) {
    for (std::int32_t id : {header.characterId[0], header.characterId[1], header.stageId}) {
        if (static_cast<std::uint32_t>(id) >= 8) return false;
    }
    return true;
}

// Offline play keeps 100; a network table's settings are clamped to the protocol's range. Anything
// else was not written by the game, and a negative life percent would wrap to a huge life.
bool PercentsInRange(const ReplayHeader& header) {
    using Table = MatchServerProtocol::TableSettings;
    for (std::int32_t percent :
         {header.lifePercent[0], header.lifePercent[1], header.secondPercent[0], header.secondPercent[1]}) {
        if (percent < static_cast<std::int32_t>(Table::kMinPercent) ||
            percent > static_cast<std::int32_t>(Table::kMaxPercent))
            return false;
    }
    return true;
}

// The line that starts at `pos`, with its LF when it has one; `pos` moves past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, next - pos);
    pos = next;
    return line;
}

// Codes 1 to 3 of the text layer; any other value is treated as 3.
const char* TextLayerReason(int result) {
    switch (result) {
        case 1:
            return "the file cannot be opened";
        case 2:
            return "the first line is not \"#game=tornelix\"";
        default:
            return "no \"<EOH>\" line before the end of the file";
    }
}

// Codes 1 to 6 of ParseHeader, in the order it checks them.
std::string HeaderReason(int result) {
    switch (result) {
        case 1:
            return "binary part shorter than 16 bytes";
        case 2:
            return "wrong magic";
        case 3:
            return "bad header size";
        case 4:
            return "header checksum mismatch";
        case 5:
            return "character or stage id outside 0-7";
        default:
            return "life or recovery percent outside " +
                   std::to_string(MatchServerProtocol::TableSettings::kMinPercent) + "-" +
                   std::to_string(MatchServerProtocol::TableSettings::kMaxPercent);
    }
}

// The round entries between the header checksum and the file checksum of a descrambled binary part.
int ReadRounds(const std::vector<std::uint8_t>& binary, const ReplayHeader& header,
               std::vector<RoundRecord>& rounds, std::string* reason) {
    // Checked before the loop, so a bogus count cannot make the loop run long or grow the vector
    // without bound.
    if (header.roundCount < 0 || header.roundCount > kMaxRounds) {
        Fail(reason, "round count " + std::to_string(header.roundCount) + " out of range");
        return 3;
    }
    // The last four bytes hold the file CRC. ParseHeader has already required at least kHeaderSize
    // + 4 bytes, so this subtraction cannot wrap. Reading starts just after the header CRC.
    const std::size_t end = binary.size() - 4;
    std::size_t pos = header.headerSize + 4;
    // Answers 0 instead of wrapping when pos has already passed end, so every length test below
    // stays a plain comparison.
    const auto left = [&] { return pos <= end ? end - pos : 0; };
    std::int64_t frames = 0;
    for (std::int32_t k = 0; k < header.roundCount; ++k) {
        const std::string round = "round " + std::to_string(k) + ": ";
        if (left() < kRoundEntryHead) {
            Fail(reason, round + "entry runs past the file checksum");
            return 3;
        }
        RoundRecord record;
        const std::uint8_t* entry = binary.data() + pos;
        record.seed = ReadReplayWord(entry);
        record.wins[0] = static_cast<std::int32_t>(ReadReplayWord(entry + 4));
        record.wins[1] = static_cast<std::int32_t>(ReadReplayWord(entry + 8));
        record.result = static_cast<std::int32_t>(ReadReplayWord(entry + 12));
        record.frameCount = static_cast<std::int32_t>(ReadReplayWord(entry + 16));
        pos += kRoundEntryHead;
        // The sum runs over all rounds in 64 bits, so 4096 int32 counts cannot overflow it. It is
        // tested after each addition, which bounds the whole match as well as each round.
        frames += record.frameCount;
        if (record.frameCount < 0 || frames > ReplayFile::kMaxFramesPerSide) {
            Fail(reason, round + "frame count " + std::to_string(record.frameCount) + " out of range");
            return 3;
        }
        for (int side = 0; side < 2; ++side) {
            const std::string log = round + "log " + std::to_string(side) + ": ";
            if (left() < 4) {
                Fail(reason, log + "length runs past the file checksum");
                return 3;
            }
            const std::uint32_t length = ReadReplayWord(binary.data() + pos);
            pos += 4;
            // The length is tested against the bytes left before pos moves, so a log never reaches
            // into the file CRC.
            if (length > left()) {
                Fail(reason, log + "runs past the file checksum");
                return 3;
            }
            // The reason is picked after the fact: a length of 12 is reported as not a multiple of
            // 8, while a length of 16 whose runs add up to more than the frame count is reported
            // as exceeding it.
            if (!DecodePadLog(binary.data() + pos, length, static_cast<std::uint32_t>(record.frameCount),
                              record.padLog[side])) {
                Fail(reason,
                     log + (length % 8 != 0 ? "length not a multiple of 8" : "runs exceed the frame count"));
                return 3;
            }
            pos += length;
        }
        // Only fully decoded rounds are appended, into the caller's scratch vector.
        rounds.push_back(std::move(record));
    }
    return 0;
}

}  // namespace

// Sets only these fields, and the load functions start from them. Everything else in the header
// stays as the caller left it.
void ReplayFile::SetHeaderDefaults(ReplayHeader& header) {
    header.magic = 0;
    header.gameSpeed = 60;
    header.lifePercent[0] = header.lifePercent[1] = 100;
    header.secondPercent[0] = header.secondPercent[1] = 100;
    header.sideFlag[0] = header.sideFlag[1] = 1;
}

// The name field need not end in a NUL: a name that fills the whole field is taken whole, and
// reading never goes past the field.
std::string ReplayFile::GetPlayerName(const ReplayHeader& header, int side) {
    const char* name = header.playerName[side];
    std::size_t length = 0;
    while (length < sizeof header.playerName[side] && name[length] != '\0') ++length;
    return std::string(name, length);
}

// Returns 2 for a wrong first line, 3 when the end comes before "<EOH>", and 0 otherwise. The
// header text is kept byte for byte with its LFs because the file CRC covers it. The lines after
// it are joined without their LFs before decoding.
int ReplayFile::ReadTextHeaderText(const std::string& text, std::string& headerText,
                                   std::vector<std::uint8_t>& binary) {
    std::size_t pos = 0;
    if (NextLine(text, pos) != kFirstLine) return 2;
    std::string header(kFirstLine);
    for (;;) {
        // An "<EOH>" line without a trailing LF does not equal kEndOfHeader, so such a file also
        // ends here with 3.
        if (pos >= text.size()) return 3;
        const std::string_view line = NextLine(text, pos);
        header += line;
        if (line == kEndOfHeader) break;
    }
    std::string base64;
    base64.reserve(text.size() - pos);
    while (pos < text.size()) {
        std::string_view line = NextLine(text, pos);
        if (line.ends_with('\n')) line.remove_suffix(1);
        base64 += line;
    }
    headerText = std::move(header);
    binary = gmlib::Base64Decode(base64.c_str());
    return 0;
}

int ReplayFile::ReadTextHeader(const std::string& path, std::string& headerText,
                               std::vector<std::uint8_t>& binary) {
    std::vector<std::uint8_t> bytes;
    // 1 when the file cannot be read; the codes after that come from ReadTextHeaderText.
    if (!ReadReplayFileBytes(path, bytes)) return 1;
    return ReadTextHeaderText(FromTextMode(bytes), headerText, binary);
}

int ReplayFile::ParseHeader(const std::vector<std::uint8_t>& binary, ReplayHeader& header) {
    // Sixteen bytes hold the magic, the seed and the scrambled pair of version and header size.
    if (binary.size() < 16) return 1;
    if (ReadReplayWord(binary.data()) != kMagic) return 2;
    const std::uint32_t seed = ReadReplayWord(binary.data() + 4);
    std::uint8_t head[8];
    std::memcpy(head, binary.data() + 8, sizeof head);
    ReplayKeyStream(seed).Apply(head, sizeof head);
    const std::uint32_t size = ReadReplayWord(head + 4);
    // The header size must lie between 16 and kHeaderSize and fit in the binary with its CRC.
    // Whatever it says, the binary must also hold a full kHeaderSize header plus four bytes,
    // because a full header is copied below.
    if (size < 16 || size > kHeaderSize || binary.size() < std::size_t{size} + 4 ||
        binary.size() < kHeaderSize + 4)
        return 3;
    // Kept as the format has it: the checksum always sits at 108 and takes the key bytes after byte
    // size - 1, so only the writer's size of 108 can pass.
    std::uint8_t copy[kHeaderSize];
    std::memcpy(copy, binary.data(), kHeaderSize);
    std::uint8_t sum[4];
    std::memcpy(sum, binary.data() + kHeaderSize, sizeof sum);
    // A fresh key stream from the same seed restarts at byte 8, so the version and size bytes are
    // descrambled again within the copy, and the next four keys fall on the checksum.
    ReplayKeyStream keys(seed);
    keys.Apply(copy + 8, size - 8);
    keys.Apply(sum, sizeof sum);
    if (gmlib::Crc32Mpeg2(copy, size) != ReadReplayWord(sum)) return 4;
    // The header fields come from the descrambled copy, and the caller's header changes only after
    // both range checks pass.
    const ReplayHeader parsed = LoadReplayHeader(copy);
    if (!IdsInRange(parsed)) return 5;
    if (!PercentsInRange(parsed)) return 6;
    header = parsed;
    return 0;
}

// Returns 1 for the text layer, 2 for the header or the file checksum, and 3 for the round
// entries. On any failure the header is left at its defaults and the rounds are left untouched.
int ReplayFile::LoadBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header,
                          std::vector<RoundRecord>& rounds, std::string* reason) {
    SetHeaderDefaults(header);
    std::string headerText;
    std::vector<std::uint8_t> binary;
    const std::string text = FromTextMode(file);
    if (const int result = ReadTextHeaderText(text, headerText, binary); result != 0) {
        Fail(reason, TextLayerReason(result));
        return 1;
    }
    ReplayHeader parsed = header;
    if (const int result = ParseHeader(binary, parsed); result != 0) {
        // Text after the header that decodes to nothing is not Base64 any more (a damaged copy or an
        // edit), which says more than the size of what it decoded to.
        const bool damaged =
            binary.empty() && text.find_first_not_of('\n', headerText.size()) != std::string::npos;
        Fail(reason, damaged ? "the Base64 text after \"<EOH>\" is damaged: it does not decode"
                             : HeaderReason(result));
        return 2;
    }
    // The seed comes from the parsed header. The round entries and the final CRC word are read
    // from the bytes this call leaves behind.
    ScrambleReplay(binary, parsed.seed);
    const std::size_t end = binary.size() - 4;
    // The CRC chains the header text first and then every binary byte before the last word;
    // changing either part or their order breaks every file.
    std::uint32_t crc = gmlib::Crc32Mpeg2(headerText.data(), headerText.size());
    crc = gmlib::Crc32Mpeg2(binary.data(), end, crc);
    if (crc != ReadReplayWord(binary.data() + end)) {
        Fail(reason, "file checksum mismatch");
        return 2;
    }
    // The rounds go to a local vector, so a failure partway through leaves the caller's vector as
    // it was.
    std::vector<RoundRecord> loaded;
    if (const int result = ReadRounds(binary, parsed, loaded, reason); result != 0) return result;
    header = parsed;
    rounds = std::move(loaded);
    return 0;
}

int ReplayFile::Load(const std::string& path, ReplayHeader& header, std::vector<RoundRecord>& rounds,
                     std::string* reason) {
    std::vector<std::uint8_t> bytes;
    // An unreadable file gets the same defaults and code-1 reason that the text layer would give.
    if (!ReadReplayFileBytes(path, bytes)) {
        SetHeaderDefaults(header);
        Fail(reason, TextLayerReason(1));
        return 1;
    }
    return LoadBytes(bytes, header, rounds, reason);
}

// Returns 1 for a short file, a wrong magic or a bad size, 2 for a header CRC mismatch, 3 for ids
// and 4 for percents. These numbers mean different things from ParseHeader's codes.
int ReplayFile::ReadBinaryBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header) {
    if (file.size() < 16 || ReadReplayWord(file.data()) != kMagic) return 1;
    const std::uint32_t seed = ReadReplayWord(file.data() + 4);
    ReplayKeyStream keys(seed);
    std::uint8_t head[8];
    std::memcpy(head, file.data() + 8, sizeof head);
    // Only the first scrambled word (the version) is descrambled here; the stream goes on from
    // there in both branches.
    keys.Apply(head, 4);
    const std::uint32_t version = ReadReplayWord(head);

    ReplayHeader defaults;
    SetHeaderDefaults(defaults);
    std::uint8_t fields[kHeaderSize];
    // Starting from stored defaults gives every field a value that the older layout does not
    // carry.
    StoreReplayHeader(defaults, fields);
    std::memcpy(fields, file.data(), 8);
    WriteReplayWord(fields + 8, version);
    std::uint8_t sum[4];
    // Masking the low byte makes the comparison ignore it: 0x101FF gives 0x10100 and takes the
    // older layout, while 0x10234 gives 0x10200 and takes the newer one.
    if ((version & ~0xFFu) < 0x10200) {
        // Mode through rounds to win follow the version directly, and the checksum covers 76 bytes.
        constexpr std::size_t kOldHeader = 76;
        if (file.size() < kOldHeader + 4) return 1;
        std::uint8_t old[kOldHeader];
        std::memcpy(old, file.data(), kOldHeader);
        WriteReplayWord(old + 8, version);
        keys.Apply(old + 12, kOldHeader - 12);
        std::memcpy(sum, file.data() + kOldHeader, sizeof sum);
        keys.Apply(sum, sizeof sum);
        if (gmlib::Crc32Mpeg2(old, kOldHeader) != ReadReplayWord(sum)) return 2;
        // The older fields are moved up by four bytes so that they sit where the newer layout has
        // them, after a size word recorded as 76.
        WriteReplayWord(fields + 12, kOldHeader);
        std::memcpy(fields + 16, old + 12, kOldHeader - 12);
    } else {
        keys.Apply(head + 4, 4);
        const std::uint32_t size = ReadReplayWord(head + 4);
        // file.size() is at least 16 here, so file.size() - 4 cannot wrap.
        if (size < kHeaderSize || file.size() - 4 < size) return 1;
        std::vector<std::uint8_t> copy(file.begin(), file.begin() + size);
        // The copy takes the descrambled version and size in place of their scrambled bytes, and
        // the stream then continues at byte 16.
        std::memcpy(copy.data() + 8, head, sizeof head);
        keys.Apply(copy.data() + 16, size - 16);
        std::memcpy(sum, file.data() + size, sizeof sum);
        keys.Apply(sum, sizeof sum);
        if (gmlib::Crc32Mpeg2(copy.data(), size) != ReadReplayWord(sum)) return 2;
        std::memcpy(fields, copy.data(), kHeaderSize);
    }
    const ReplayHeader parsed = LoadReplayHeader(fields);
    if (!IdsInRange(parsed)) return 3;
    if (!PercentsInRange(parsed)) return 4;
    header = parsed;
    return 0;
}

int ReplayFile::ReadBinary(const std::string& path, ReplayHeader& header) {
    std::vector<std::uint8_t> bytes;
    if (!ReadReplayFileBytes(path, bytes)) return 1;
    return ReadBinaryBytes(bytes, header);
}

// A file that passes the text layer is judged by ParseHeader alone; any text-layer failure,
// including a wrong first line, makes it be read as a bare binary file.
int ReplayFile::LoadHeaderBytes(const std::vector<std::uint8_t>& file, ReplayHeader& header) {
    std::string headerText;
    std::vector<std::uint8_t> binary;
    if (ReadTextHeaderText(FromTextMode(file), headerText, binary) == 0) return ParseHeader(binary, header);
    return ReadBinaryBytes(file, header);
}

int ReplayFile::LoadHeader(const std::string& path, ReplayHeader& header) {
    std::vector<std::uint8_t> bytes;
    // 1 when the file cannot be read; other codes depend on which form the file takes.
    if (!ReadReplayFileBytes(path, bytes)) return 1;
    return LoadHeaderBytes(bytes, header);
}

}  // namespace game
