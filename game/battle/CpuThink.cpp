#include "game/battle/CpuThink.h"

#include "game/battle/CpuThinkEasy.h"
#include "game/battle/CpuThinkHard.h"
#include "game/battle/CpuThinkNormal.h"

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

}  // namespace game
