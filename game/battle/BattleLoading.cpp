/*
 * Runs the battle's loading on its own thread. Run lowers the thread's priority, marks the battle
 * as the running one, opens a loader through the installed files, and hands it to Load. Load walks
 * the steps in a fixed order and gives each result to CBattle, which passes it on to its mirror.
 * Between the steps, Pause runs the test hook, may wait on a stop, and ends the body once the
 * thread is no longer active, marking it cancelled. A missing stage or character marks the loading
 * incomplete but does not stop it.
 */
#include "game/battle/BattleLoading.h"

#include <mutex>
#include <string>
#include <utility>

#include "framework/PathManager.h"
#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/PlayerFactory.h"
#include "game/characters/Player.h"
#include "graphics/DirectSound.h"
#include "platform/win32/Thread.h"

namespace game {

namespace {

// Atomic because the application installs it while the loading thread and the game thread read it.
std::atomic<IBattleFiles*> battleFiles{nullptr};

// Function-local statics, so the lock and the hook exist from their first use, whatever the order
// of static initialisation.
std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}
LoadingPauseHook& Hook() {
    static LoadingPauseHook hook;
    return hook;
}

// Finds nothing: the loading without installed files.
class NoFiles final : public IFieldFileLoader {
public:
    // Empties the output on every request, so each step of Load still runs and simply gets
    // nothing.
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring&, std::uint32_t,
                            std::uint32_t) override {
        out.clear();
        return 2;
    }
    // The path stack still works, so the Push/Pop pairs in Load stay balanced.
    int Push(const std::wstring& path) override { return paths.Push(path); }
    int Pop() override { return paths.Pop(); }
    const wchar_t* GetCurrent() const override { return paths.GetCurrent(); }

private:
    gmlib::CPathManager paths;
};

gmlib::smart_ptr<dxlib::ISoundBuffer> LoadStatic(IFieldFileLoader& loader, const wchar_t* name) {
    return gmlib::smart_ptr<dxlib::ISoundBuffer>(dxlib::DirectSound::GetInstance()->LoadSound(&loader, name));
}

}  // namespace

void SetBattleFiles(IBattleFiles* files) {
    battleFiles = files;
}

IBattleFiles* GetBattleFiles() {
    return battleFiles;
}

void SetLoadingPauseHookForTests(LoadingPauseHook hook) {
    const std::lock_guard<std::mutex> guard(HookLock());
    Hook() = std::move(hook);
}

BattleLoading::BattleLoading(CBattle& owner) : battle(owner) {}

// Ends the thread before the battle reference it holds can go.
BattleLoading::~BattleLoading() {
    Stop();
}

// The hook runs under its lock, so a test replacing it cannot swap it in mid-call. Once the thread
// is no longer active, the body is marked cancelled and Load returns at once: later steps give the
// battle nothing.
bool BattleLoading::Pause(int number) {
    {
        const std::lock_guard<std::mutex> guard(HookLock());
        if (Hook()) Hook()(battle, number);
    }
    if (GetBattleSettings().loadingPauses) static_cast<void>(WaitStop(20));
    if (IsActive()) return true;
    cancelled = true;
    return false;
}

void BattleLoading::Run() {
    if (GetBattleSettings().threadPriority < 2) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    // The destructor of CBattle clears this when it still names the battle or its mirror.
    SetRunningBattle(&battle);
    IBattleFiles* files = GetBattleFiles();
    std::unique_ptr<IFieldFileLoader> loader = files != nullptr ? files->OpenLoader() : nullptr;
    // Without installed files, or when OpenLoader gives null, NoFiles is used instead.
    if (loader == nullptr) loader = std::make_unique<NoFiles>();
    Load(*loader);
}

void BattleLoading::Load(IFieldFileLoader& loader) {
    IGameResourceLoader* resources = GetGameResourceLoader();
    // The shadow mesh and the parts sheet are named relative to this folder; it is popped before
    // the stage, whose paths and the later sound paths carry their own prefixes.
    loader.Push(L"battle/");
    gmlib::smart_ptr<dxlib::Mesh> shadow;
    gmlib::smart_ptr<dxlib::Texture> parts;
    if (resources != nullptr) {
        shadow = gmlib::smart_ptr<dxlib::Mesh>(resources->LoadMesh(L"shadow.x", &loader));
        parts = gmlib::smart_ptr<dxlib::Texture>(resources->LoadTexture(L"parts_dev.png", 0, &loader));
    }
    loader.Pop();
    battle.SetBattleAssets(shadow, parts);
    // Makes the shared render targets here, right after the assets, and hands them to the mirror.
    battle.OnResetDevice();
    if (!Pause(1)) return;

    // Numbers outside the factories' tables make nothing, and nothing empty is called.
    gmlib::smart_ptr<IField> stage = CreateField(battle.GetStageId());
    // The stage is set even when empty or failed, so the mirror never keeps an older one.
    if (stage.IsEmpty() || stage->Load(&loader) != 0) incomplete = true;
    battle.SetField(stage);
    if (!Pause(2)) return;

    // Both sides are emptied, in the battle and its mirror, before either character loads.
    battle.SetCharacter(0, gmlib::smart_ptr<IPlayer>());
    battle.SetCharacter(1, gmlib::smart_ptr<IPlayer>());
    for (int side = 0; side < 2; ++side) {
        const int number = battle.GetCharacterId(side);
        // A character that does not load leaves its side empty, as a number not creatable does.
        gmlib::smart_ptr<IPlayer> player = LoadPlayer(number, side, loader);
        if (player.IsEmpty()) incomplete = true;
        // The pause comes before SetCharacter: a stop at pause 3 or 4 drops the character just
        // loaded, and its side stays empty.
        if (!Pause(3 + side)) return;
        battle.SetCharacter(side, player);
    }

    gmlib::smart_ptr<VanishWeaponList> weaponTables(new VanishWeaponList());
    const int first = battle.GetCharacterId(0);
    const int second = battle.GetCharacterId(1);
    // Ids outside 0..7 leave both tables empty, and LookupVanishWeapon then gives 0 for every
    // entry; the list is set either way.
    if (first >= 0 && first <= 7 && second >= 0 && second <= 7)
        static_cast<void>(WeaponIdTable::Load(*weaponTables, &loader, first, second));
    battle.SetVanishWeaponList(weaponTables);

    // A copy of the current sounds, so the voices already given stay; each SetSounds below also
    // hands the shared ones to the mirror.
    CBattle::Sounds sounds = battle.GetSounds();
    sounds.winJingle = LoadStatic(loader, L"battle/jingle_win.wav");
    sounds.loseJingle = LoadStatic(loader, L"battle/jingle_lose.wav");
    battle.SetSounds(sounds);
    if (!Pause(5)) return;

    // In playback the music loads only when the settings ask for it. For example, stage 3 reads
    // "field/03/bgm.wav".
    if (battle.GetMode() != kPlaybackMode || GetBattleSettings().replayModeBgm) {
        const std::string music = FormatString("field/%02d/bgm.wav", battle.GetStageId());
        sounds.bgm = gmlib::smart_ptr<dxlib::ISoundBuffer>(
            dxlib::DirectSound::GetInstance()->LoadStreamingSound(&loader, ToWideString(music.c_str())));
        battle.SetSounds(sounds);
    }
    if (!Pause(6)) return;

    sounds.countdown = LoadStatic(loader, L"battle/countdown.wav");
    sounds.weaponError = LoadStatic(loader, L"battle/weapon_error.wav");
    battle.SetSounds(sounds);
    // Here, while the loading screen runs, rather than at the match start on the game thread; after
    // the characters, whose loading asks the stage for heights before it has a map, as it always did.
    battle.BuildFieldHeightMap();
    if (!Pause(7)) return;

    // Reached only when no pause ended the body.
    if (!sounds.bgm.IsEmpty()) sounds.bgm->SetVolume(300);
}

}  // namespace game
