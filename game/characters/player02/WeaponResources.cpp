#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player02/Player.h"
#include "game/services/GameResources.h"
#include "graphics/NamedEffectLoader.h"

namespace game::player02 {

namespace {

// The game's effect loader under the name the player's effect slot asks for.
class GameEffects final : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring& name, common::IFileLoader* loader) override {
        return LoadGameEffect(name, loader);
    }
};

}  // namespace

void LoadWeaponResources(IPlayer& player) {
    GameEffects effects;
    player.LoadEffect(effects);
    player.LoadTexture(3, L"spark.png");
    player.LoadMesh(4, L"hammer.x");
    player.LoadMesh(5, L"hammer_rocket.x");
    player.LoadMesh(6, L"missile.x");
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
    player.LoadSkinMesh(2, L"spark_explode.x", CreateExplodeSkin);
    player.LoadSkinMesh(3, L"fire_pillar.x", CreateExplodeSkin);
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_rw_spark.wav");
    player.LoadSound(6, L"shot_lw.wav");
    player.LoadSound(7, L"shot_cw.wav");
    player.LoadSound(8, L"explode.wav");
}

}  // namespace game::player02
