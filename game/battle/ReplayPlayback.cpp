/*
 * Replays a recorded match through a battle object with no screen and compares each round it ends
 * with the round entries loaded from the file. PlayBackReplay loads the file with
 * ReplayFile::Load, creates a playback battle, supplies characters and stage from the caller's
 * functions or the battle's own loading, and then steps the battle with idle pads. When a new
 * round record appears, it hashes the battle and fighter state and compares frames, result and
 * score. The match is bounded by a step limit taken from the recorded frame counts. Only the first
 * mismatch is kept as the reason.
 */
#include "game/battle/ReplayPlayback.h"

#include <cstdint>
#include <memory>

#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"

namespace game {

namespace {

// Every state around a fought round together (intro, knock-out pause, replay, round end) with room
// to spare: a match that has not ended after its recorded frames and this much per round never will.
constexpr std::int64_t kStepsAroundRound = 2000;

// Formats both sides of a round comparison into one line, so a failed check names the round index
// and every value that was compared.
std::string RoundMismatch(std::size_t k, const PlayedRound& played, const RoundRecord& recorded) {
    return FormatString(
        "round %d ended with result %d, score %d-%d after %d frames; recorded result %d, "
        "score %d-%d after %d frames",
        static_cast<int>(k), played.result, played.wins[0], played.wins[1], played.frames, recorded.result,
        recorded.wins[0], recorded.wins[1], recorded.frameCount);
}

}  // namespace

ReplayCheck PlayBackReplay(const std::string& path, const ReplayCast& cast, int gameSpeed) {
    ReplayCheck check;
    ReplayHeader header;
    std::vector<RoundRecord> recorded;
    // Load writes its own reason into check.reason; status is still the default kNotPlayable,
    // which every early return below relies on.
    if (ReplayFile::Load(path, header, recorded, &check.reason) != 0) return check;

    BattleInfo info;
    info.mode = kPlaybackMode;
    info.replayPath = path;
    info.localSide = 0;  // playback watches from side 0
    info.gameSpeed = gameSpeed;
    info.recordReplay = false;
    // Owned here, so the battle is destroyed on every return path, including the kNotPlayable
    // ones.
    std::unique_ptr<CBattle> battle(CreateBattle(info));
    if (battle == nullptr) {
        check.reason = "the battle cannot load the file";
        return check;
    }
    // The battle's own loading runs only when both functions are empty. If just one of them is
    // set, the missing one yields an empty pointer, and the null checks below then report that
    // character or stage as not creatable.
    const bool ownLoading = !cast.character && !cast.field;
    if (ownLoading) {
        battle->StartLoading();
        battle->WaitLoading();
    }
    for (int side = 0; side < 2; ++side) {
        const int id = battle->GetCharacterId(side);
        if (!ownLoading) {
            battle->SetCharacter(side,
                                 cast.character ? cast.character(id, side) : gmlib::smart_ptr<IPlayer>());
        }
        if (battle->GetPlayer(side) == nullptr) {
            check.reason = FormatString("character %d of side %d is not creatable", id, side);
            return check;
        }
    }
    if (!ownLoading) {
        battle->SetField(cast.field ? cast.field(battle->GetStageId()) : gmlib::smart_ptr<IField>());
    }
    if (battle->GetField() == nullptr) {
        check.reason = FormatString("stage %d is not creatable", battle->GetStageId());
        return check;
    }

    // Worked numbers: two recorded rounds of 3000 frames give 2000 * 3 + 2 * 6000 = 18000 steps
    // before the match counts as never ending.
    std::int64_t limit = kStepsAroundRound * (static_cast<std::int64_t>(recorded.size()) + 1);
    for (const RoundRecord& round : recorded) limit += 2 * static_cast<std::int64_t>(round.frameCount);

    check.status = ReplayCheck::kAsRecorded;
    battle->BeginMatch();
    for (std::int64_t step = 0; step < limit && !battle->IsFinished(); ++step) {
        battle->Step(0, 0);
        const std::vector<RoundRecord>& records = battle->GetRoundRecords();
        // No new round record this step. Playback goes on while the round index is inside the
        // recorded rounds, and stops once the battle has started a round the file does not have.
        if (records.size() <= check.rounds.size()) {
            // Past its records the battle would fight on with idle pads.
            if (battle->GetRoundIndex() < static_cast<int>(recorded.size())) continue;
            if (check.status == ReplayCheck::kAsRecorded) {
                check.status = ReplayCheck::kDiffers;
                check.reason = FormatString("the match goes on to round %d, which was not recorded",
                                            battle->GetRoundIndex());
            }
            break;
        }
        const std::size_t k = check.rounds.size();
        if (k >= recorded.size()) break;  // a round past the records never starts (above)
        const RoundRecord& record = records[k];
        PlayedRound played;
        played.frames = record.frameCount;
        played.result = record.result;
        played.wins[0] = record.wins[0];
        played.wins[1] = record.wins[1];
        // Hashes are taken on the step where the round record appears, that is, the frame the
        // round ended. The fighters hash chains side 1's state onto side 0's hash, so swapping the
        // sides changes it.
        played.stateHash = HashBattleState(*battle);
        played.fightersHash =
            HashCharacterState(*battle->GetPlayer(1), HashCharacterState(*battle->GetPlayer(0)));
        const RoundRecord& expected = recorded[k];
        played.asRecorded = played.frames == expected.frameCount && played.result == expected.result &&
                            played.wins[0] == expected.wins[0] && played.wins[1] == expected.wins[1];
        // Later rounds are still played and kept in check.rounds after a mismatch, but only the
        // first mismatch sets the reason.
        if (!played.asRecorded && check.status == ReplayCheck::kAsRecorded) {
            check.status = ReplayCheck::kDiffers;
            check.reason = RoundMismatch(k, played, expected);
        }
        check.rounds.push_back(played);
    }
    if (check.status != ReplayCheck::kAsRecorded) return check;
    // Both end checks run only when every played round matched. Running out of steps takes
    // precedence over ending short.
    if (!battle->IsFinished()) {
        check.status = ReplayCheck::kDiffers;
        check.reason = FormatString("the match did not end within %lld steps", static_cast<long long>(limit));
    } else if (check.rounds.size() < recorded.size()) {
        check.status = ReplayCheck::kDiffers;
        check.reason =
            FormatString("the match ended before round %d was played", static_cast<int>(check.rounds.size()));
    }
    return check;
}

}  // namespace game
