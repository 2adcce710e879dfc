#include "game/battle/CpuThink.h"

namespace game {

gmlib::smart_ptr<ICpuThink> ICpuThink::Create(int level) {
    // The three levels follow; until then no level has a thinker.
    (void)level;
    return gmlib::smart_ptr<ICpuThink>();
}

}  // namespace game
