/*
 * Queues nothing while no battle runs, so the effect then draws nothing.
 */
#include "game/battle/Extra.h"

#include "game/battle/Battle.h"

namespace game {

void IExtra::Draw() {
    if (IBattle* battle = GetRunningBattle()) battle->AddAlphaDrawable(&position, this);
}

}  // namespace game
