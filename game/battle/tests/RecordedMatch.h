// A headless match with the scripted characters, written to a replay file, with what the original
// run saw at the end of every round; and the cast that plays such files back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/ReplayPlayback.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "platform/win32/HostPath.h"

namespace game::testing {

struct RecordedMatch {
    std::string hostPath;
    std::string path;  // the game's form of hostPath
    std::vector<RoundRecord> records;
    std::vector<std::uint64_t> stateHashes;     // on the frame each round ended
    std::vector<std::uint64_t> fightersHashes;  // both characters, same frame
};

// The description of a recorded match: characters 3 and 5 (the scripted character plays both).
inline BattleInfo RecordedDescription() {
    BattleInfo info = HeadlessMatch::Description();
    info.characterId[0] = 3;
    info.characterId[1] = 5;
    return info;
}

// Side 0 presses on and wanders; side 1 attacks a third of the time.
inline std::pair<std::uint32_t, std::uint32_t> Wandering(int frame) {
    const std::uint32_t wander = (frame / 30) % 3 == 0 ? ScriptedPlayer::kLeft : ScriptedPlayer::kRight;
    return {ScriptedPlayer::kUp | ScriptedPlayer::kAttack | wander,
            frame % 90 < 30 ? ScriptedPlayer::kDown | ScriptedPlayer::kAttack : wander};
}

// Plays `info` with `script` to its end and writes it to `hostPath`.
inline RecordedMatch RecordMatch(const std::filesystem::path& hostPath, const BattleInfo& info,
                                 const PadScript& script = Wandering) {
    RecordedMatch recorded;
    recorded.hostPath = hostPath.string();
    static_cast<void>(gmlib::ToNarrow(platform::FromHostPath(recorded.hostPath).c_str(), recorded.path));
    HeadlessMatch match(info);
    match.Begin();
    match.StepUntil(script, [&] {
        CBattle& battle = *match.battle;
        if (battle.GetRoundRecords().size() > recorded.stateHashes.size()) {
            recorded.stateHashes.push_back(HashBattleState(battle));
            recorded.fightersHashes.push_back(
                HashCharacterState(*battle.GetPlayer(1), HashCharacterState(*battle.GetPlayer(0))));
        }
        return battle.IsFinished();
    });
    recorded.records = match.battle->GetRoundRecords();
    match.battle->SaveReplay(recorded.path.c_str());
    return recorded;
}

// The scripted character for every id and a flat stage.
inline ReplayCast ScriptedCast() {
    ReplayCast cast;
    cast.character = [](int, int side) { return gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(side)); };
    cast.field = [](int) { return gmlib::smart_ptr<IField>(new FlatField()); };
    return cast;
}

}  // namespace game::testing
