// Character 04's opaque draw: the figure as every character, then the pods of each set at home.
#include "game/battle/Battle.h"
#include "game/characters/player04/Player.h"
#include "graphics/Direct3D.h"

namespace game::player04 {

void CPlayer::BindFrames() {
    if (!DrawCharacter() || podModel.IsEmpty()) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    SetOutline(*podModel, GetRunningBattle());
    dxlib::Matrix turn;
    dxlib::MatrixRotationY(&turn, 3.1415927f);
    const auto drawSet = [&](const dxlib::Matrix* set) {
        for (int k = 0; k < kPodsPerSet; ++k) {
            dxlib::Matrix world;
            dxlib::MatrixMultiplyOutOfPlace(&world, &turn, &set[k]);
            device->SetTransform(D3DTS_WORLD, &world);
            podModel->Draw();
        }
    };
    if (firstSetHome) drawSet(firstSet);
    if (secondSetHome) drawSet(secondSet);
}

}  // namespace game::player04
