#include "game/battle/CpuThink.h"

#include "game/battle/CpuThinkEasy.h"
#include "game/battle/CpuThinkHard.h"
#include "game/battle/CpuThinkNormal.h"
#include "game/characters/Player.h"

namespace game {

gmlib::smart_ptr<ICpuThink> ICpuThink::Create(int level) {
    switch (level) {
        case 0:
            return gmlib::smart_ptr<ICpuThink>(new CCpuThinkEasy());
        case 1:
            return gmlib::smart_ptr<ICpuThink>(new CCpuThinkNormal());
        case 2:
            return gmlib::smart_ptr<ICpuThink>(new CCpuThinkHard());
        default:
            return gmlib::smart_ptr<ICpuThink>();
    }
}

gmlib::smart_ptr<ICpuThink> GetCpuThink(IPlayer* character) {
    return character->cpuThink;
}

void SetCpuThink(IPlayer* character, const gmlib::smart_ptr<ICpuThink>& thinker) {
    character->cpuThink = thinker;
}

}  // namespace game
