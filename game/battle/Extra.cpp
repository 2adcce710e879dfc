#include "game/battle/Extra.h"

#include "game/battle/EffectHost.h"

namespace game {

namespace {
IEffectHost* g_host = nullptr;
}  // namespace

IEffectHost* GetEffectHost() {
    return g_host;
}
void SetEffectHost(IEffectHost* host) {
    g_host = host;
}

void IExtra::Draw() {
    if (IEffectHost* host = GetEffectHost()) host->AddAlphaDrawable(position, this);
}

}  // namespace game
