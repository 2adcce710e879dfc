#include "game/characters/Spark.h"

#include "game/battle/Battle.h"
#include "game/battle/Billboard.h"
#include "game/characters/Player.h"

namespace game {

void AddSpark(int side, const dxlib::Vector3& at, int textureSlot, float size, float angle) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    // A missing picture still leaves the effect (it draws nothing), so the battle's lists do not
    // depend on what was loaded.
    IDirect3DTexture9* picture = nullptr;
    IPlayer* owner = battle->GetPlayer(side);
    if (owner != nullptr && textureSlot >= 0 &&
        static_cast<std::size_t>(textureSlot) < owner->textures.size()) {
        const gmlib::smart_ptr<dxlib::Texture>& texture =
            owner->textures[static_cast<std::size_t>(textureSlot)];
        if (!texture.IsEmpty()) picture = texture->texture;
    }
    battle->AddExtra(CBillboard::Create(side, at, picture, size, size, angle));
}

}  // namespace game
