// libFuzzer entry for the replay readers. The input is read twice: as the content of a ".rep" file
// as it lies on disk, and as the plain binary part of one, which the entry seals itself (both
// checksums, scrambling, Base64 lines behind a header text) so that mutations reach the round reader
// instead of ending at a checksum. Also compiled into the battle tests, which replay the checked-in
// corpus through it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Base64.h"
#include "framework/Crc32.h"
#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"
#include "server/protocol/MatchServerProtocol.h"

namespace {

// What playback relies on in a header: ids that index the tables and percents the settings allow.
bool HeaderInRange(const game::ReplayHeader& header) {
    using Table = game::MatchServerProtocol::TableSettings;
    bool percents = true;
    for (std::int32_t percent :
         {header.lifePercent[0], header.lifePercent[1], header.secondPercent[0], header.secondPercent[1]})
        percents = percents && percent >= static_cast<std::int32_t>(Table::kMinPercent) &&
                   percent <= static_cast<std::int32_t>(Table::kMaxPercent);
    return percents && static_cast<std::uint32_t>(header.characterId[0]) < 8 &&
           static_cast<std::uint32_t>(header.characterId[1]) < 8 &&
           static_cast<std::uint32_t>(header.stageId) < 8;
}

void Check(const std::vector<std::uint8_t>& file) {
    game::ReplayHeader header;
    std::vector<game::RoundRecord> rounds;
    std::string reason;
    const int result = game::ReplayFile::LoadBytes(file, header, rounds, &reason);
    if (result < 0 || result > 3) std::abort();
    if (result != 0 && reason.empty()) std::abort();
    if (result == 0) {
        // What playback relies on: one record per counted round, logs as long as their frame count.
        if (header.magic != game::ReplayFile::kMagic || !HeaderInRange(header)) std::abort();
        if (rounds.size() != static_cast<std::size_t>(header.roundCount)) std::abort();
        for (const game::RoundRecord& round : rounds) {
            for (const auto& log : round.padLog) {
                if (log.size() != static_cast<std::size_t>(round.frameCount)) std::abort();
            }
        }
    }

    // The list reader accepts at least what the full loader accepts, with the same header.
    game::ReplayHeader listed;
    game::ReplayFile::SetHeaderDefaults(listed);
    const int listedResult = game::ReplayFile::LoadHeaderBytes(file, listed);
    if (result == 0 && (listedResult != 0 || !HeaderInRange(listed) || listed.seed != header.seed))
        std::abort();
    if (listedResult == 0 && (listed.magic != game::ReplayFile::kMagic || !HeaderInRange(listed)))
        std::abort();

    game::ReplayHeader raw;
    if (game::ReplayFile::ReadBinaryBytes(file, raw) == 0 && !HeaderInRange(raw)) std::abort();
}

// A file around `plain` taken as an unscrambled binary part with right checksums.
std::vector<std::uint8_t> Seal(std::vector<std::uint8_t> plain) {
    static const std::string kHeaderText = "#game=tornelix\n<EOH>\n";
    if (plain.size() < 112) return {};
    game::WriteReplayWord(plain.data() + 108, gmlib::Crc32Mpeg2(plain.data(), 108));
    const std::uint32_t crc = gmlib::Crc32Mpeg2(kHeaderText.data(), kHeaderText.size());
    game::WriteReplayWord(plain.data() + plain.size() - 4,
                          gmlib::Crc32Mpeg2(plain.data(), plain.size() - 4, crc));
    game::ScrambleReplay(plain, game::ReadReplayWord(plain.data() + 4));
    const std::string text = kHeaderText + gmlib::Base64Encode(plain.data(), plain.size()) + "\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> input(data, data + size);
    Check(input);
    if (const std::vector<std::uint8_t> sealed = Seal(input); !sealed.empty()) Check(sealed);
    return 0;
}
