// The battle's lifecycle around the match: the loading thread's start and stop, the assets shared
// with the mirror, the device reset, and what the game's loaders give each round and the match end.
#include "game/battle/BattleLifecycle.h"

#include <string>

#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/VictoryTalk.h"
#include "game/stages/FieldServices.h"
#include "graphics/DirectSound.h"
#include "graphics/TextureLoader.h"

namespace game {

void BattleResetCallback::OnLostDevice() {
    battle.OnLostDevice();
}

void BattleResetCallback::OnResetDevice() {
    battle.OnResetDevice();
}

std::unique_ptr<BattleResetCallback> MakeBattleResetCallback(CBattle& battle) {
    return std::make_unique<BattleResetCallback>(battle);
}

void CBattle::StartLoading() {
    // The mirror is filled by its main battle and never loads; a battle loads once.
    if (IsMirror() || loading != nullptr) return;
    loading = std::make_unique<BattleLoading>(*this);
    loading->Start();
}

bool CBattle::IsLoading() {
    return loading != nullptr && loading->IsRunning();
}

void CBattle::WaitLoading() {
    if (loading != nullptr) loading->WaitEnd();
}

void CBattle::StopLoading(bool wait) {
    if (loading == nullptr) return;
    if (wait)
        loading->Stop();
    else
        loading->RequestStop();
}

bool CBattle::IsLoadCancelled() const {
    return loading != nullptr && loading->IsCancelled();
}

bool CBattle::IsLoadIncomplete() {
    return loading != nullptr && loading->IsIncomplete();
}

void CBattle::SetBattleAssets(const gmlib::smart_ptr<dxlib::Mesh>& shadow,
                              const gmlib::smart_ptr<dxlib::Texture>& parts) {
    shadowMesh = shadow;
    partsTexture = parts;
    if (mirror != nullptr) mirror->SetBattleAssets(shadow, parts);
}

void CBattle::SetFont(const gmlib::smart_ptr<dxlib::GraphicsFont>& newFont) {
    font = newFont;
    if (mirror != nullptr) mirror->SetFont(newFont);
}

void CBattle::OnLostDevice() {
    sharedTextures[0].Release();
    sharedTextures[1].Release();
}

void CBattle::OnResetDevice() {
    if (IsMirror()) return;
    sharedTextures[0].Release();
    sharedTextures[1].Release();
    if (GetFieldSettings().drawShadow == 2) {
        // Each with its own depth surface: the shadow pass clears and tests depth in both, and a
        // clear of depth with none bound fails, leaving last frame's mask and light depths in place.
        dxlib::TextureLoader textures;
        for (gmlib::smart_ptr<dxlib::Texture>& shared : sharedTextures)
            shared = gmlib::smart_ptr<dxlib::Texture>(textures.CreateRenderTarget(512, 512, true));
    }
    mirror->sharedTextures[0] = sharedTextures[0];
    mirror->sharedTextures[1] = sharedTextures[1];
}

void CBattle::LoadRoundAssets(int round) {
    // The tables hold three rounds; rounds to win can come from a replay or a peer, so a later
    // round shows and says no round number.
    const bool listed = round >= 0 && round < 3;
    if (listed) {
        const std::string picture = FormatString("battle/round_%d.png", round + 1);
        SetPicture(kRoundPicture, picture.c_str());
    } else {
        SetPicture(kRoundPicture, nullptr);
    }
    SetPicture(kFightPicture, "battle/fight.png");
    IBattleFiles* files = GetBattleFiles();
    IFieldFileLoader* loader = files != nullptr ? files->GetSharedLoader() : nullptr;
    if (loader == nullptr) return;  // keeps the sounds given by SetSounds
    dxlib::DirectSound* sound = dxlib::DirectSound::GetInstance();
    sounds.roundVoice.Release();
    if (listed) {
        const std::string voice = FormatString("battle/round%d.wav", round + 1);
        sounds.roundVoice =
            gmlib::smart_ptr<dxlib::ISoundBuffer>(sound->LoadSound(loader, ToWideString(voice.c_str())));
    }
    sounds.fightVoice = gmlib::smart_ptr<dxlib::ISoundBuffer>(sound->LoadSound(loader, L"battle/fight.wav"));
}

std::vector<std::string> CBattle::ChooseVictoryTalk(int winner, int loser, std::uint32_t permille) {
    IBattleFiles* files = GetBattleFiles();
    IFieldFileLoader* loader = files != nullptr ? files->GetSharedLoader() : nullptr;
    if (loader == nullptr) return {"\x81\x63\x81\x63"};  // "……" in Shift-JIS
    return game::ChooseVictoryTalk(*loader, random, winner, loser, static_cast<int>(permille));
}

}  // namespace game
