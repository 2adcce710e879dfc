#include "game/characters/player05/Player.h"

#include <atomic>

#include "game/characters/player05/SmokeD.h"
#include "game/characters/player05/WeaponFactory.h"

namespace game::player05 {

namespace {

// Character-05 objects alive: the smoke buffers are the class's, and go with the last of them.
std::atomic<int> g_alive{0};

}  // namespace

CPlayer::CPlayer(int side_) : CPlayerBase(side_) {
    ++g_alive;
}

CPlayer::~CPlayer() {
    if (--g_alive == 0) SmokeD::ReleaseSharedBuffers();
}

bool CPlayer::LoadFiles() {
    if (!LoadBody(kSlots)) return false;

    LoadMoveSounds(-800);

    LoadSideColors();

    LoadWeaponResources(*this);
    return true;
}

}  // namespace game::player05
