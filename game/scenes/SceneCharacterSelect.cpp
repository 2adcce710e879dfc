#include "game/scenes/SceneCharacterSelect.h"

#include <algorithm>

#include "framework/Random.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"
#include "platform/win32/Time.h"

namespace game {

using namespace scenes;

namespace {

constexpr float kDegree = 0.0174533f;

// Where the stage grid's panel starts; its cells follow at fixed offsets.
constexpr int kStagePanelX = 0;
constexpr RECT kRandomCell{0, 544, 124, 620};

RECT IconCell(int character) {
    const int x = (character % 3) * 128 + 641;
    const int y = (character / 3) * 64 + 288;
    return RECT{x, y, x + 126, y + 64};
}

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
    FileLoader& files = FileLoader::GetInstance();
    wchar_t folder[32];
    std::swprintf(folder, 32, L"player/%02d/%02d/", CheckedIndex(cursor[side], characterCount), side);
    files.Push(folder);
    standTexture[side] = LoadPicture(L"stand.png");
    files.Pop();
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
    context->GetSceneManager()->PushScene(9);
}

void CSceneCharacterSelect::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Matrix identity = g.transform;
    const int scroll = frameCount % 480;
    g.DrawTextureRect(backgroundTexture.get(), 0, scroll, RECT{0, 0, 640, 480}, 0);
    g.DrawTextureRect(backgroundTexture.get(), 0, scroll - 480, RECT{0, 0, 640, 480}, 0);

    const int standX[2] = {std::min(moveFrames[0], 32) - 128, 224 - std::min(moveFrames[1], 32)};
    for (int side = 1; side >= 0; --side) {
        const dxlib::Texture* stand = standTexture[side].get();
        if (cursor[side] < 0 || stand == nullptr) continue;
        const int alpha = std::min(moveFrames[side], 32) * 255 / 32;
        g.textureColor = (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFFFF;
        const int w = static_cast<int>(stand->levelDesc.Width);
        const int h = static_cast<int>(stand->levelDesc.Height);
        g.DrawTexture(stand, standX[side], 0, w, h, 0, 0, w, h, 0);
    }

    struct Circle {
        const dxlib::Texture* texture;
        float scaleX, scaleY, degreesPerFrame, x, y;
        D3DCOLOR color;
    };
    const Circle circles[2] = {{circleSmallTexture.get(), 3.0f, 1.2f, -2.4f, 320.0f, 336.0f, 0x60FFFFFF},
                               {circleLargeTexture.get(), 4.0f, 1.6f, 2.4f, 320.0f, 272.0f, 0x80FFFFFF}};
    for (const Circle& circle : circles) {
        if (circle.texture == nullptr) continue;
        dxlib::Matrix scale, rotation;
        dxlib::MatrixScaling(&scale, circle.scaleX, circle.scaleY, 1.0f);
        dxlib::MatrixRotationZ(&rotation, static_cast<float>(frameCount) * circle.degreesPerFrame * kDegree);
        dxlib::MatrixMultiply(&g.transform, &scale, &rotation);
        g.transform._41 = circle.x;
        g.transform._42 = circle.y;
        g.textureColor = circle.color;
        const int w = static_cast<int>(circle.texture->levelDesc.Width);
        const int h = static_cast<int>(circle.texture->levelDesc.Height);
        g.DrawTexture(circle.texture, 0, 0, 128, 128, 0, 0, w, h,
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    }
    g.transform = identity;
    g.textureColor = 0xFFFFFFFF;

    DrawTimer(g);
    DrawIcons(g);
    if (practice && phase == 2) DrawStageGrid(g);

    int fade = 0;
    if (frameCount < 30) fade = (30 - frameCount) * 255 / 30;
    if (finishFrames >= 90) fade = std::max(fade, std::min(finishFrames - 90, 30) * 255 / 30);
    if (fade > 0) {
        g.primitiveColor = static_cast<D3DCOLOR>(fade) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

void CSceneCharacterSelect::DrawTimer(dxlib::Graphics2D& g) const {
    const int value = std::max(timer, 0) * 1500 / 900;
    const int glyphs[5] = {value % 10, value / 10 % 10, 10, value / 100 % 10, value / 1000 % 10};
    for (int i = 0; i < 5; ++i) {
        const int g0 = glyphs[i];
        g.DrawTextureRect(backgroundTexture.get(), 396 - 32 * i, 8,
                          RECT{576 + 32 * g0, 481, 608 + 32 * g0, 528}, dxlib::kAnchorRight);
    }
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
        g.DrawTextureRect(backgroundTexture.get(), 200 + 112 * (k % 2), 64 + 32 * k, IconCell(k), 0);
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
