#include "game/scenes/SceneEnding.h"

#include <algorithm>

#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

int CSceneEnding::Init(GameThread* context) {
    context->ReleaseBattle();
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"ending/");
    texture = LoadPicture(L"ending_all.png");
    files.Pop();
    // The character number names files: one from a damaged match description shows character 0.
    const int c = CheckedIndex(context->GetBattleInfo().characterId[0], kCharacterCount);
    pictureTexture = LoadPicture(NumberedName(L"ending/%03d.png", c));
    music = gmlib::smart_ptr<dxlib::ISoundBuffer>(dxlib::DirectSound::GetInstance()->LoadStreamingSound(
        &files, NumberedName(L"field/%02d/bgm.wav", c)));
    if (!music.IsEmpty()) {
        music->SetVolume(300);
        music->Play(0);
    }
    return 0;
}

void CSceneEnding::Update(GameThread* context) {
    const bool held = (context->GetHistory()[0].buttons & kPadRightWeapon) != 0;
    if (held) frame += 11;
    if (exitFrames == -1 && frame >= kRollEnd && held) exitFrames = kExitFrames;
    if (exitFrames >= 0) {
        if (!music.IsEmpty()) music->SetVolume(exitFrames * 120 - 3540);
        if (--exitFrames == 0) context->GetSceneManager()->PopScene();
    }
    ++frame;
}

void CSceneEnding::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* atlas = texture.get();
    g.DrawTextureRect(atlas, 0, 0, RECT{0, 0, 640, 480}, 0);
    if (const dxlib::Texture* picture = pictureTexture.get()) {
        const int w = static_cast<int>(picture->levelDesc.Width);
        const int h = static_cast<int>(picture->levelDesc.Height);
        g.DrawTexture(picture, 0, 0, w, h, 0, 0, w, h, 0);
    }
    g.DrawTextureRect(atlas, 256, std::max(2560 - frame, 192), RECT{0, 568, 384, 664}, 0);
    if (frame >= 2368) {
        g.textureColor = static_cast<D3DCOLOR>(std::min(frame - 2368, 32) * 255 / 32) << 24 | 0xFFFFFF;
        g.DrawTextureRect(atlas, 256, 288, RECT{0, 544, 384, 568}, 0);
    }
    for (int k = 0; k < 30; ++k) {
        const int y = 512 - frame + 32 * k;
        if (y <= -32 || y >= 480) continue;
        const int alpha = (std::clamp(y, 56, 120) - 56) * 255 / 64;
        g.textureColor = static_cast<D3DCOLOR>(alpha) << 24 | 0xFFFFFF;
        g.DrawTextureRect(atlas, 384, y, RECT{768, 32 * k, 1024, 32 * k + 32}, 0);
    }
    g.textureColor = 0xFFFFFFFF;
    g.DrawTextureRect(atlas, 256, 0, RECT{0, 488, 384, 544}, 0);
    int fade = 0;
    if (exitFrames >= 0 && exitFrames < kExitFrames)
        fade = 255 - exitFrames * 255 / kExitFrames;
    else if (frame < 16)
        fade = 255 - frame * 255 / 16;
    if (fade > 0) {
        g.primitiveColor = static_cast<D3DCOLOR>(fade) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

}  // namespace game
