/*
 * Stage select as a 3 x 3 grid. Cells 0..7 show the stage pictures, and cell 8, the random choice,
 * is cut from the frame sheet. Update moves the cursor with wrap-around and, on confirm, writes
 * the stage and pops the scene.
 */
#include "game/scenes/SceneStageSelect.h"

#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"
#include "platform/win32/Time.h"

namespace game {

using namespace scenes;

int CSceneStageSelect::Init(GameThread*) {
    frameTexture = LoadPicture(L"stage_select/stage_select.png");
    for (int stage = 0; stage < kStageCount; ++stage)
        stagePictures.push_back(LoadPicture(NumberedName(L"field/%02d/versus.png", stage)));
    return 0;
}

void CSceneStageSelect::Update(GameThread* context) {
    if (Triggered(context, kPadRightWeapon)) {
        BattleInfo& info = context->GetBattleInfo();
        if (cursor < kRandomCell)
            info.stageId = cursor;
        else if (info.mode != kNetworkMode)
            info.stageId = static_cast<int>(timeGetTime() % kStageCount);
        PlayCursorSound(context, GameThread::kCursorDecide);
        context->GetSceneManager()->PopScene();
        return;
    }
    int row = cursor / 3;
    int column = cursor % 3;
    // Adding 2 modulo 3 steps back with wrap: row 0 up becomes row 2, so cell 1 goes to cell 7.
    if (Triggered(context, kPadUp)) row = (row + 2) % 3;
    if (Triggered(context, kPadDown)) row = (row + 1) % 3;
    if (Triggered(context, kPadLeft)) column = (column + 2) % 3;
    if (Triggered(context, kPadRight)) column = (column + 1) % 3;
    const int next = row * 3 + column;
    if (next != cursor) {
        PlayCursorSound(context, GameThread::kCursorMove);
        cursor = next;
    }
}

void CSceneStageSelect::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    for (int cell = 0; cell <= kRandomCell; ++cell) {
        // The cursor cell is drawn at full colour, the others at half brightness.
        g.textureColor = cell == cursor ? 0xFFFFFFFF : 0xFF808080;
        const int x = 16 + 208 * (cell % 3);
        const int y = 16 + 127 * (cell / 3);
        if (cell < kRandomCell)
            g.DrawTexture(stagePictures[cell].get(), x, y, 192, 111, 0, 0, 256, 148, 0);
        else
            g.DrawTexture(frameTexture.get(), 432, 270, 192, 111, 520, 304, 256, 148, 0);
    }
}

}  // namespace game
