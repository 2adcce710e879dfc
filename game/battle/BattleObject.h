// The battle object: one match between side 0 and side 1. Every match has two: the main battle,
// which the scenes step, and its mirror, which the main battle owns and steps 120 frames behind
// from its pad history so that the instant replay can show the moments before a knock-out. Both
// are deterministic copies: the same seed per round, the same pads, the same order of work.
//
// Threads: the loading fills the members before BeginMatch; everything else runs on the game
// thread, without locks, but SaveFreezeReplay, which any thread may call: it reads only the freeze
// record that the game thread publishes under its own lock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/Random.h"
#include "framework/SmartPtr.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleInfo.h"
#include "game/battle/BattleLifecycle.h"
#include "game/battle/BattleLoading.h"
#include "game/battle/CpuThink.h"
#include "game/battle/FreezeRecord.h"
#include "game/battle/HudLifeTrail.h"
#include "game/battle/HudSnapshot.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/RoundRecord.h"
#include "game/characters/WeaponIdTable.h"
#include "game/stages/Field.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Mesh.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace game {

class CBattle;
class ChainPhysics;
class MirrorChains;

// Per side, which of its weapons end when they meet which weapon of the other side.
using VanishWeaponList = std::array<WeaponIdMatrix, 2>;

// The entry [own id][other id] of side `side`'s table; 0 for ids outside the table.
int LookupVanishWeapon(const VanishWeaponList& list, int side, int row, int column);

// Life × 1000 / maximum life in unsigned arithmetic, raised to 1 while the life is above 0. A
// maximum life of 0 gives 0 for no life and 1000 otherwise.
std::uint32_t LifePermille(std::uint32_t life, std::uint32_t maxLife);

// The CPU thinker `player` holds (a copy of its pointer; empty for a human side), and its
// replacement.
gmlib::smart_ptr<ICpuThink> GetCpuThink(const IPlayer* player);
void SetCpuThink(IPlayer* player, const gmlib::smart_ptr<ICpuThink>& thinker);

// The stages' view of the running battle (radii and camera); the battle installs it.
IFieldHost& GetBattleFieldHost();

// Makes the main battle and its mirror for `info` (copied and shared by the two): local side 0,
// seed 1, then the description's seed and local side; names emptied when it hides them. In replay
// playback the file is read first; null when it cannot be.
CBattle* CreateBattle(const BattleInfo& info);

class CBattle : public IBattle {
public:
    static constexpr std::uint32_t kRoundFrames = 4800;
    static constexpr int kIntroFrames = 120;
    static constexpr int kKnockOutFrames = 120;
    static constexpr int kReplayFrames = 240;
    static constexpr int kRoundEndFrames = 180;
    static constexpr int kMatchEndFrames = 240;
    // The mirror runs this many fought frames behind the main battle.
    static constexpr std::size_t kMirrorDelay = 120;

    // The pictures the round rules choose; the drawing shows them.
    enum Picture { kRoundPicture = 0, kFightPicture = 1, kResultPicture = 2, kWinnerPicture = 3 };

    // The sounds that the loading gives the battle; every one may stay empty.
    struct Sounds {
        gmlib::smart_ptr<dxlib::ISoundBuffer> countdown;
        gmlib::smart_ptr<dxlib::ISoundBuffer> weaponError;
        gmlib::smart_ptr<dxlib::ISoundBuffer> winJingle;
        gmlib::smart_ptr<dxlib::ISoundBuffer> loseJingle;
        gmlib::smart_ptr<dxlib::ISoundBuffer> bgm;
        gmlib::smart_ptr<dxlib::ISoundBuffer> roundVoice;
        gmlib::smart_ptr<dxlib::ISoundBuffer> fightVoice;
    };

    // A lone battle is a mirror until it is given one (SetMirror).
    CBattle();
    ~CBattle() override;
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    // Takes ownership of `mirror`, which becomes this battle's mirror.
    void SetMirror(CBattle* mirror);
    CBattle* GetMirror() const { return mirror; }
    bool IsMirror() const { return mirror == nullptr; }

    // ---- What the loading gives the battle (the main battle passes each on to its mirror).
    // The shared match description.
    void SetBattleInfo(const gmlib::smart_ptr<BattleInfo>& info);
    // The stage; the mirror gets a clone. Its height map is still to be built.
    void SetField(const gmlib::smart_ptr<IField>& field);
    // Resets the stage and builds its height map, which BeginMatch then keeps: the loading thread
    // calls this so that the match start on the game thread does not pay for it.
    void BuildFieldHeightMap();
    // The loaded character of `side`: reset for the round (life and second percents), its chains
    // settled (unless the settings keep them still), and a clone given to the mirror.
    void SetCharacter(int side, const gmlib::smart_ptr<IPlayer>& player);
    void SetVanishWeaponList(const gmlib::smart_ptr<VanishWeaponList>& list);
    // Countdown and weapon-error sounds are shared with the mirror; the others stay here.
    void SetSounds(const Sounds& sounds);
    const Sounds& GetSounds() const { return sounds; }

    // ---- IBattle.
    bool IsEndlessMode() override { return endlessMode; }
    IPlayer* GetPlayer(int side) override;
    float GetStageHeight2(const dxlib::Vector3* point, float radius) override;
    float GetStageHeight(const dxlib::Vector3* position, float radius) override;
    const dxlib::Vector3* GetCameraPos() override { return &cameraPos; }
    void PlaySound(dxlib::ISoundBuffer* sound) override;
    void AddAlphaDrawable(const dxlib::Vector3* position, IAlphaDrawable* drawable) override;
    dxlib::Vector3* MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                    const dxlib::Vector3* move, float radius, bool airborne) override;
    void AddRoundRecord(const char* path) override;
    bool SaveFreezeReplay() override;
    BattleInfo* GetBattleInfo() override { return info.get(); }
    int GetMode() override;
    void SetGameSpeed(int speed) override;
    int GetGameSpeed() override;
    void SetLocalSide(int side) override;
    int GetLocalSide() override { return localSide; }
    void SetCpuActive(bool active) override { cpuActive = active; }
    bool IsCpuActive() override { return cpuActive; }
    void SwapSides() override;
    bool IsSidesSwapped() override { return sidesSwapped; }
    void SetEndlessMode() override { endlessMode = true; }
    int GetState() override { return state; }
    int GetRoundWins(int side) override;
    int GetRandom(int n) override { return random.NextInt(n); }
    std::uint32_t GetRandomBits() override { return random.Next32(); }
    void SetBgmEnabled(bool enabled) override { bgmEnabled = enabled; }
    bool IsBgmEnabled() override { return bgmEnabled; }
    int GetRoundIndex() override { return roundIndex; }
    int GetRoundCount() override { return static_cast<int>(playbackRecords.size()); }
    float GetFloorHeight(const dxlib::Vector3* point) override;
    gmlib::smart_ptr<dxlib::Texture> GetSharedTexture(int index) override;
    const dxlib::Vector3* GetCameraAt() override { return &cameraAt; }
    void AddWeapon(const gmlib::smart_ptr<IWeapon>& weapon) override;
    void AddWeapon2(const gmlib::smart_ptr<IWeapon>& weapon) override;
    void AddExtra(const gmlib::smart_ptr<IExtra>& extra) override;
    std::vector<gmlib::smart_ptr<IWeapon>>* GetSideRecord(int side) override;
    std::uint32_t GetFrame() override { return frameCounter; }
    bool IsFinished() override { return finished; }
    void BeginMatch() override;
    void StartRound(int round) override;
    void Step(std::uint32_t pad0, std::uint32_t pad1) override;
    void ResumeBgm() override;
    void PauseBgm() override;

    // ---- Loading, device reset and the assets the loading gives the drawing (BattleLoading.cpp,
    // BattleLifecycle.cpp).
    void StartLoading() override;
    bool IsLoading() override;
    // Blocks until a started loading has ended (at once when none was started).
    void WaitLoading();
    void StopLoading(bool wait) override;
    // True when a started loading ended at a stop request: the battle is only fit to be released.
    bool IsLoadCancelled() const;
    bool IsLoadIncomplete() override;
    // The shadow mesh and the parts sheet, shared with the mirror.
    void SetBattleAssets(const gmlib::smart_ptr<dxlib::Mesh>& shadow,
                         const gmlib::smart_ptr<dxlib::Texture>& parts);
    const gmlib::smart_ptr<dxlib::Mesh>& GetShadowMesh() const { return shadowMesh; }
    const gmlib::smart_ptr<dxlib::Texture>& GetPartsTexture() const { return partsTexture; }
    // The battle font, shared with the mirror.
    void SetFont(const gmlib::smart_ptr<dxlib::GraphicsFont>& newFont);
    const gmlib::smart_ptr<dxlib::GraphicsFont>& GetFont() const { return font; }
    // Lost device: this battle's references to the shared textures go. Reset: the main battle makes
    // them when full shadows are on and hands them to the mirror.
    void OnLostDevice();
    void OnResetDevice();

    // ---- The battle's own operations.
    void SetSeed(std::uint32_t seed);
    std::uint32_t GetSeed() const { return seed; }
    void SetState(int newState);
    int GetStateFrame() const { return stateFrame; }
    // Writes the match as a replay (null: the automatic path); nothing on the mirror or in playback.
    void SaveReplay(const char* path);
    void SaveReplay(const char* path, const std::vector<RoundRecord>& rounds);
    // Reads a replay for playback: the description's names, characters, stage, input flags and
    // rules, and the rounds to play back. False when the file cannot be read.
    bool LoadReplay(const std::string& path);
    int GetCharacterId(int side) const;
    int GetInputFlag(int side) const;
    int GetStageId() const;
    std::string GetPlayerName(int side) const;
    int GetRoundsToWin() const;
    int GetLifePercent(int side) const;
    int GetSecondPercent(int side) const;
    bool GetSideFlag(int side) const;
    // Places the camera for the current state.
    void UpdateCamera();
    std::uint32_t GetTimeLimit() const { return framesLeft; }
    VanishWeaponList* GetVanishWeaponList() const { return vanishWeaponList.get(); }
    IField* GetField() const { return field.get(); }
    const float* GetStageDrawInfo() const;

    // ---- What tests, the drawing and the head-up display read.
    std::uint32_t GetStepCount() const { return stepCounter; }
    const std::vector<RoundRecord>& GetRoundRecords() const { return roundRecords; }
    std::vector<RoundRecord>& GetPlaybackRecords() { return playbackRecords; }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetPadHistory() const { return padHistory; }
    const std::vector<gmlib::smart_ptr<IWeapon>>& GetWeapons(int list, int side) const;
    const std::vector<gmlib::smart_ptr<IExtra>>& GetExtras(int side) const { return extras[side]; }
    // The life bar of a side: {shown permille, trailing permille, hold frames}.
    const LifeTrail& GetLifeGauge(int side) const { return lifeGauge[side]; }
    // The path of the picture in a slot; empty when none is shown.
    const std::string& GetPicture(Picture slot) const { return pictures[slot]; }
    const std::vector<std::string>& GetTalkLines() const { return talkLines; }
    // The sounds the last Step played, in play order.
    const std::vector<dxlib::ISoundBuffer*>& GetPlayedSounds() const { return playedSounds; }
    // The random generator's next 32 bits without drawing them.
    std::uint32_t PeekRandom() const;
    // The translucent queue of the frame: {distance from the camera, drawable}.
    const std::vector<std::pair<float, IAlphaDrawable*>>& GetAlphaQueue() const { return alphaQueue; }
    const ReplayTime& GetMatchStart() const { return matchStart; }
    // The main battle's chains for its mirror (null on a mirror).
    const MirrorChains* GetSharedChains() const { return ownChains.get(); }

    // ---- Drawing (BattleDraw*.cpp).
    void Draw(bool advanceFrame) override;
    // What the head-up display shows of this battle now.
    HudSnapshot MakeHudSnapshot();
    // The distance between the two characters taken at the start of the last drawn frame.
    float GetPlayerDistance() const { return playerDistance; }

protected:
    // Shows the picture at `path` in `slot` (null releases it). The drawing loads it; this keeps
    // the path.
    virtual void SetPicture(Picture slot, const char* path);
    // The round voice and picture for round `round`, and the fight voice; loaded by the game's
    // loaders, so this keeps the sounds given by SetSounds.
    virtual void LoadRoundAssets(int round);
    // The winner's lines of the victory talk.
    virtual std::vector<std::string> ChooseVictoryTalk(int winner, int loser, std::uint32_t permille);

private:
    // Frame step (BattleStep.cpp).
    void StepMirror(std::uint32_t pad0, std::uint32_t pad1);
    void RunIntroFrame();
    void RunSimulationFrame(std::uint32_t pad0, std::uint32_t pad1);
    // The per-side order of a frame: the field's step; each side's input from pads[side] and move
    // (kept within the stage, then the two pushed apart, when `withinStage`); each side's action
    // and chains.
    void StepPlayers(const std::uint32_t pads[2], bool withinStage);
    // The chains' steps of the frame, side by side: both sides', and the mirror's held ones; nothing
    // while held.
    void StepChains();
    // Each side's world matrix, then each side's camera, then the battle's camera.
    void PlacePlayers();
    void FlushSounds();
    void UpdateLifeGauges();
    // Round rules (BattleRounds.cpp).
    void RunRoundClock(std::uint32_t pad0, std::uint32_t pad1);
    void RunRoundEnd();
    void RunMatchDecision();
    void RunMatchEnd();
    RoundRecord TakeRoundRecord() const;
    // The round in progress as TakeRoundRecord gives it, but for its pad logs and frame count.
    void FillRoundState(RoundRecord& record) const;
    ReplayMatch MakeReplayMatch() const;
    // The main battle, at the end of each step and round start and after a round record is added:
    // what its freeze replay is made of now, into freezeRecord. Costs the step's new pad words; a
    // closed round is copied once. Nothing on the mirror or in playback.
    void PublishFreezeRecord();
    void AddPendingWins();
    // Replaces the pads of the sides that a CPU thinker drives.
    void ApplyCpuThinkers(std::uint32_t* pads[2]);
    // Arcade and practice: a fresh thinker for the side the computer plays.
    void StartCpuThinkers();
    // Moves the computer's thinkers to the other sides.
    void SwapCpuThinkers();
    // Hit tests and pushing apart (BattleHits.cpp).
    void PushApart();
    void TestWeaponsAgainstWeapons();
    void TestWeaponsAgainstCharacters(int list);
    void RemoveVanished();
    // Services (BattleServices.cpp).
    bool IsFreeFrom(const dxlib::Vector3& point, float y, float radius);
    dxlib::Vector3 ReachSearch(const dxlib::Vector3& q, const dxlib::Vector3& v, float radius);
    bool AngleSearch(const dxlib::Vector3& q, const dxlib::Vector3& d, float startAngle, float radius,
                     float* result);
    int SideTest(const dxlib::Vector3& q, const dxlib::Vector3& d, float radius, bool* bothFree);
    void ClearSideLists(int side);

    gmlib::smart_ptr<BattleInfo> info;
    gmlib::smart_ptr<VanishWeaponList> vanishWeaponList;
    Sounds sounds;
    gmlib::smart_ptr<dxlib::Texture> sharedTextures[2];
    std::string pictures[4];
    std::vector<std::string> talkLines;
    std::set<dxlib::ISoundBuffer*> frameSounds;
    std::vector<dxlib::ISoundBuffer*> playedSounds;
    std::vector<RoundRecord> roundRecords;
    std::vector<RoundRecord> playbackRecords;
    bool bgmEnabled = true;
    bool finished = false;
    int state = kIntro;
    int stateFrame = 0;
    int localSide = 0;
    dxlib::Vector3 cameraPos{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 cameraAt{0.0f, 0.0f, 0.0f};
    int roundIndex = 0;
    int roundWins[2] = {0, 0};
    int pendingWins[2] = {0, 0};
    bool cpuActive = true;
    bool sidesSwapped = false;
    bool endlessMode = false;
    std::uint32_t framesLeft = kRoundFrames;
    gmlib::smart_ptr<IField> field;
    bool fieldHeightMapBuilt = false;
    gmlib::smart_ptr<IPlayer> players[2];
    std::vector<gmlib::smart_ptr<IWeapon>> weapons[2][2];         // [list][side]
    std::vector<gmlib::smart_ptr<IWeapon>> pendingWeapons[2][2];  // [list][side]
    std::vector<gmlib::smart_ptr<IExtra>> extras[2];
    std::vector<gmlib::smart_ptr<IExtra>> pendingExtras[2];
    std::deque<std::uint32_t> inputQueue[2];
    std::uint32_t seed = 0;
    gmlib::CRandom random;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> padHistory;
    std::uint32_t frameCounter = 0;
    std::uint32_t stepCounter = 0;
    LifeTrail lifeGauge[2];
    CBattle* mirror = nullptr;
    // The chains whose step of this frame waits for StepChains. While held (through a main battle's
    // step, and its mirror's within it) they wait for the main battle's StepChains at the end of its
    // step; a lone battle steps them at the end of StepPlayers.
    std::vector<ChainPhysics*> chainSteps;
    bool holdChainSteps = false;
    // The frames StepPlayers ran in this round, and whether the chains of the last one were stepped
    // here (rather than given by the main battle) and wait to be recorded or compared at the end of
    // the main battle's step.
    std::size_t roundFrame = 0;
    bool chainsStepped = false;
    // The main battle's: its chains of the last frames, which its mirror takes once they agree. The
    // mirror's: the main battle's, to take them from.
    std::unique_ptr<MirrorChains> ownChains;
    MirrorChains* mainChains = nullptr;
    // The main battle's, at the end of its step: records its chains and compares its mirror's.
    void ShareChains();
    std::vector<std::pair<float, IAlphaDrawable*>> alphaQueue;
    ReplayTime matchStart;
    FreezeRecord freezeRecord;
    // Drawing (BattleDraw*.cpp).
    void DrawReplayLabel();
    void SetUpCamera();
    void DrawShadowMesh(const dxlib::Matrix& world);
    void DrawCharacterShadows();
    void DrawCharacters();
    void DrawWeaponShadows();
    void DrawHitSphereDisplay();
    // Sorts the translucent queue, draws it farthest first and empties it.
    void DrawAlphaQueue();
    // The texture of a picture slot, loaded through the game's loader when its path changes.
    const dxlib::Texture* GetPictureTexture(Picture slot);
    std::string loadedPicturePaths[4];
    gmlib::smart_ptr<dxlib::Texture> loadedPictures[4];
    float playerDistance = 0.0f;
    dxlib::Matrix drawView{kHudIdentity};
    dxlib::Matrix drawProjection{kHudIdentity};
    // Loading and lifecycle; declared last so that they go first (the thread before what it fills).
    gmlib::smart_ptr<dxlib::Mesh> shadowMesh;
    gmlib::smart_ptr<dxlib::Texture> partsTexture;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    std::unique_ptr<BattleResetCallback> resetCallback = MakeBattleResetCallback(*this);
    std::unique_ptr<BattleLoading> loading;
};

}  // namespace game
