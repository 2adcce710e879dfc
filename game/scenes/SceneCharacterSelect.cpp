#include "game/scenes/SceneCharacterSelect.h"

#include <algorithm>

#include "framework/Random.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/CharacterSelectView.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"
#include "platform/win32/Time.h"

namespace game {

using namespace scenes;

namespace {

// Where the stage grid's panel starts; its cells follow at fixed offsets.
constexpr int kStagePanelX = 0;
constexpr RECT kRandomCell{240, 640, 364, 716};

}  // namespace

int CSceneCharacterSelect::StageOfCell(int cell) {
    static constexpr int kStages[kStageCells] = {0, 1, -1, 2, 3, 4, 5, -1, 6, 7};
    return cell >= 0 && cell < kStageCells ? kStages[cell] : -1;
}

int CSceneCharacterSelect::Init(GameThread* context) {
    context->ReleaseBattle();
    BattleInfo& info = context->GetBattleInfo();
    info.loadingDone = false;
    info.startAllowed = false;
    practice = info.mode == 1;
    const CConfig& config = CConfig::GetInstance();
    if (config.selectStartCursor >= 0) cursor[0] = CheckedIndex(config.selectStartCursor, characterCount);

    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"character_select/");
    backgroundTexture = LoadPicture(L"character_select.png");
    circleLargeTexture = LoadPicture(L"layout_circle_l.png");
    circleSmallTexture = LoadPicture(L"layout_circle_s.png");
    files.Pop();
    music = gmlib::smart_ptr<dxlib::ISoundBuffer>(
        dxlib::DirectSound::GetInstance()->LoadSound(&files, L"character_select/character_select.wav"));
    if (!music.IsEmpty()) music->Play(0);
    for (int stage = 0; stage < kStageCount; ++stage)
        stagePictures.push_back(LoadPicture(NumberedName(L"field/%02d/versus.png", stage)));
    for (int side = 0; side < 2; ++side)
        if (cursor[side] != -1) LoadStand(side);
    cursor[1] = -1;
    return 0;
}

void CSceneCharacterSelect::LoadStand(int side) {
    standTexture[side] = LoadStandPicture(cursor[side], side);
}

void CSceneCharacterSelect::Update(GameThread* context) {
    const CConfig& config = CConfig::GetInstance();
    if (finishFrames < 0) {
        if (config.selectTimerEnabled && !practice && timer > 0) --timer;
    } else {
        ++finishFrames;
    }
    for (int side = 0; side < 2; ++side) {
        ++moveFrames[side];
        if (chosenFrames[side] >= 0) ++chosenFrames[side];
    }
    ++stageMoveFrames;
    if (stageChosenFrames >= 0) ++stageChosenFrames;

    if (finishFrames == kFinishFrames) {
        Finish(context);
        return;
    }
    if (finishFrames >= 0) {
        ++frameCount;
        return;
    }
    const bool settled = frameCount >= 5;
    if (settled && Triggered(context, kPadDash)) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        context->GetSceneManager()->PopScene();
        ++frameCount;
        return;
    }
    const bool confirmed = settled && Triggered(context, kPadRightWeapon);
    if (phase < 2) {
        const int side = phase;
        if (timer > 0 && !confirmed) {
            int next = cursor[side];
            if (Triggered(context, kPadUp)) next -= 1;
            if (Triggered(context, kPadDown)) next += 1;
            next = (next + characterCount) % characterCount;
            if (next != cursor[side]) {
                cursor[side] = next;
                moveFrames[side] = 0;
                PlayCursorSound(context, GameThread::kCursorMove);
                LoadStand(side);
            }
        } else {
            Confirm(context, side);
        }
    } else {
        if (timer > 0 && !confirmed) {
            int row = stageCell / 5;
            int column = stageCell % 5;
            if (Triggered(context, kPadUp)) row = std::max(row - 1, 0);
            if (Triggered(context, kPadDown)) row = std::min(row + 1, 1);
            if (Triggered(context, kPadLeft)) column = (column + 4) % 5;
            if (Triggered(context, kPadRight)) column = (column + 1) % 5;
            const int next = row * 5 + column;
            if (next != stageCell) {
                stageCell = next;
                stageMoveFrames = 0;
                PlayCursorSound(context, GameThread::kCursorMove);
            }
        } else {
            if (timer <= 0) stageCell = 2;
            stageChosenFrames = 0;
            PlayCursorSound(context, GameThread::kCursorDecide);
            finishFrames = 0;
        }
    }
    ++frameCount;
}

void CSceneCharacterSelect::Confirm(GameThread* context, int side) {
    chosenFrames[side] = 0;
    PlayCursorSound(context, GameThread::kCursorDecide);
    if (side == 0 && practice) {
        moveFrames[1] = 0;
        cursor[1] = 0;
        chosenFrames[1] = -1;
        timer = kTimerFrames;
        phase = 1;
        LoadStand(1);
    } else if (!practice) {
        finishFrames = 0;
    } else {
        stageMoveFrames = 0;
        stageCell = 2;
        stageChosenFrames = -1;
        timer = kTimerFrames;
        phase = 2;
    }
}

void CSceneCharacterSelect::Finish(GameThread* context) {
    BattleInfo& info = context->GetBattleInfo();
    info.characterId[0] = cursor[0];
    info.characterId[1] = cursor[1];
    if (practice) {
        int stage = StageOfCell(stageCell);
        if (stage < 0) stage = gmlib::CRandomMT(timeGetTime()).NextInt(characterCount);
        info.stageId = stage;
    } else {
        // The ladder position and the ladder itself come from outside: both are checked, so that a
        // damaged setting cannot index past the ladder or name a character that does not exist.
        const std::vector<int>& order = CConfig::GetInstance().opponentOrder;
        const int k = info.matchNumber;
        const int opponent = k >= 0 && static_cast<std::size_t>(k) < order.size() ? order[k] : 0;
        info.characterId[1] = CheckedIndex(opponent, characterCount);
        info.stageId = CheckedIndex(opponent, kStageCount);
    }
    context->GetSceneManager()->PushScene(kLoadingScene);
}

void CSceneCharacterSelect::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    DrawScrollingBackground(g, backgroundTexture.get(), frameCount);
    const bool shown[2] = {cursor[0] >= 0, cursor[1] >= 0};
    DrawStands(g, standTexture, moveFrames, shown);
    DrawCircles(g, circleSmallTexture.get(), circleLargeTexture.get(), frameCount);
    DrawCountdown(g, backgroundTexture.get(), timer, 8, 32);
    DrawIcons(g);
    if (practice && phase == 2) DrawStageGrid(g);
    DrawSelectFade(g, frameCount, finishFrames);
}

void CSceneCharacterSelect::DrawIcons(dxlib::Graphics2D& g) const {
    for (int k = 0; k < characterCount; ++k) {
        bool hidden = false;
        bool under = false;
        for (int side = 0; side < 2; ++side) {
            if (cursor[side] != k) continue;
            under = true;
            if (chosenFrames[side] >= 0 && chosenFrames[side] < 60 && (chosenFrames[side] / 4) % 2 == 1)
                hidden = true;
        }
        if (hidden) continue;
        g.textureColor = under ? 0xFFFFFFFF : 0xFF808080;
        DrawCharacterIcon(g, backgroundTexture.get(), k);
    }
    g.textureColor = 0xFFFFFFFF;
}

void CSceneCharacterSelect::DrawStageGrid(dxlib::Graphics2D& g) const {
    const int b = kStagePanelX;
    const int columns[4] = {b + 39, b + 163, b + 356, b + 480};
    const int rows[2] = {163, 239};
    for (int stage = 0; stage < kStageCount; ++stage) {
        const int row = stage / 4;
        const int column = stage % 4;
        const int cell = row * 5 + (column < 2 ? column : column + 1);
        g.textureColor = cell == stageCell ? 0xFFFFFFFF : 0xFF808080;
        g.DrawTexture(stagePictures[stage].get(), columns[column], rows[row], 122, 74, 0, 0, 256, 148, 0);
    }
    for (int row = 0; row < 2; ++row) {
        const int cell = row * 5 + 2;
        g.textureColor = cell == stageCell ? 0xFFFFFFFF : 0xFF808080;
        g.DrawTextureRect(backgroundTexture.get(), b + 258, rows[row] - 1, kRandomCell, 0);  // centred at 320
    }
    g.textureColor = 0xFFFFFFFF;
}

}  // namespace game
