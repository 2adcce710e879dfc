// What the head-up display reads of the battle, copied into its snapshot each frame, and the
// pictures the round rules name by path, loaded through the game's picture loader when they change.
#include "game/battle/BattleDraw.h"
#include "game/battle/BattleObject.h"
#include "game/characters/Player.h"

namespace game {

// Each slot caches the last path it saw and reloads only when the path string changes. On a change
// the old texture is released first. An empty path or no loader leaves the slot empty. A failed
// load stays empty and is not retried until the path changes again. The texture the loader returns
// is owned by the slot's smart pointer.
const dxlib::Texture* CBattle::GetPictureTexture(Picture slot) {
    const std::string& path = pictures[slot];
    if (path != loadedPicturePaths[slot]) {
        loadedPicturePaths[slot] = path;
        loadedPictures[slot] = gmlib::smart_ptr<dxlib::Texture>();
        IBattleTextureLoader* loader = GetBattleTextureLoader();
        if (!path.empty() && loader != nullptr)
            loadedPictures[slot] = gmlib::smart_ptr<dxlib::Texture>(loader->LoadTexture(path));
    }
    return loadedPictures[slot].get();
}

// Builds a fresh snapshot every frame. A side without a character keeps only its wins and life
// trail; its other fields stay at the snapshot's defaults.
HudSnapshot CBattle::MakeHudSnapshot() {
    HudSnapshot hud;
    hud.displayEnabled = GetBattleDrawSettings().hud;
    hud.state = state;
    hud.stateFrame = static_cast<std::uint32_t>(stateFrame);
    hud.remainingFrames = framesLeft;
    hud.roundsToWin = static_cast<std::uint32_t>(GetRoundsToWin());
    hud.localSide = localSide;
    hud.localSideFlag = GetSideFlag(localSide);
    hud.mirror = IsMirror();
    for (int side = 0; side < 2; ++side) {
        HudSide& out = hud.sides[side];
        out.wins = static_cast<std::uint32_t>(roundWins[side]);
        out.trail = lifeGauge[side];
        IPlayer* player = players[side].get();
        if (player == nullptr) continue;
        out.lifePermille = LifePermille(player->life, player->maxLife);
        for (int k = 0; k < 3; ++k) {
            out.gauge[k] = player->gauge[k];
            out.gaugeShortTimer[k] = player->gaugeShortTimer[k];
        }
        out.damageFlash = player->hitFlag;
        out.hitLabel = player->hitFreeCounter;
        out.lockOnFrames = player->lockOnFrames;
        out.outOfViewFrames = player->outOfViewFrames;
        out.position = player->position;
        out.aimPoint = *player->GetTransform();
        for (int k = 0; k < 4; ++k) out.sideParam[k] = player->GetSideParam(k);
    }
    hud.distance = playerDistance;
    hud.view = drawView;
    hud.projection = drawProjection;
    hud.sheet = partsTexture.get();
    hud.font = font;
    hud.talk = talkLines;
    // The mirror leaves the four picture fields at their defaults. Only the main battle loads and
    // caches the named pictures, which the replay shows through its own label.
    if (!IsMirror()) {
        hud.roundPicture = GetPictureTexture(kRoundPicture);
        hud.fightPicture = GetPictureTexture(kFightPicture);
        hud.resultPicture = GetPictureTexture(kResultPicture);
        hud.winnerPicture = GetPictureTexture(kWinnerPicture);
    }
    return hud;
}

}  // namespace game
