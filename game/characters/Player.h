// One fighter in a running battle: the interface that the battle, the weapons and the opponent use,
// and the holder of everything the fighter owns (figure, numbered resources, scripts, life, the three
// weapon gauges, the pad history). game::CPlayerBase implements the common behaviour on top of it and
// each character class completes it.
//
// Threads: the scripts and resources are loaded on the battle's loading thread; everything else
// runs on the game thread. No locks.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/Param.h"
#include "framework/PathManager.h"
#include "framework/SmartPtr.h"
#include "game/battle/AlphaDrawable.h"
#include "game/battle/CameraScript.h"
#include "game/battle/CpuThink.h"
#include "game/characters/Collision.h"
#include "game/characters/ParamReads.h"
#include "game/characters/PlayerFigure.h"
#include "game/characters/ScaleKey.h"
#include "game/services/GameResources.h"
#include "graphics/D3DComPtr.h"
#include "graphics/Effect.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"
#include "graphics/NamedEffectLoader.h"
#include "graphics/SkinMesh.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace game {

class ChainPhysics;

class IBattle;
class MeshPlayer;
class SkinMeshPlayer;

// The weapon sides of the gauges.
enum WeaponSide { kRightWeapon = 0, kLeftWeapon = 1, kCenterWeapon = 2 };

// Param keys the player framework reads from "param.txt" (and kKeyScale, ScaleKey.h).
inline constexpr std::uint32_t kKeyLife = 0x19CD3EFE;

// The slots of the resources every character loads (CPlayerBase::LoadCommonFiles and
// LoadMoveSounds); the character's own files take the others.
inline constexpr int kFloorRingSkinMesh = 0;  // "bound_circle.x"
inline constexpr int kBarrierMesh = 0;        // "barrier.x"
inline constexpr int kBoosterMesh = 1;        // "booster.x"
inline constexpr int kDashWaveMesh = 2;       // "dash.x"
inline constexpr int kSlashTexture = 0;       // "slash_dm.png"
inline constexpr int kFlashTexture = 1;       // "flash.bmp"
inline constexpr int kSparkTexture = 2;       // "hanabi.png"
inline constexpr int kDashSound = 0;          // "dash.wav"
inline constexpr int kJumpSound = 1;          // "jump.wav"
inline constexpr int kShotHitSound = 2;       // "shot_damaged.wav"
inline constexpr int kGrabHitSound = 3;       // "grap_damaged.wav"

class IPlayer : public ICollision, public IAlphaDrawable {
public:
    static constexpr std::uint32_t kGaugeFull = 10000;
    // Frames a gauge shows that it could not pay for a weapon.
    static constexpr std::int32_t kGaugeShortFrames = 30;
    // The pitch of both angle triples at round start.
    static constexpr float kStartPitch = 0.2543681f;
    // The camera distance at round start: the settings object's fixed value.
    static constexpr float kCameraDistance = 6.5f;
    // Motions played for indices 105..109 (the close-range fire of each weapon side and two falls).
    static constexpr std::size_t kMotionCount = 110;
    // The caption of the message boxes that report a character's files that do not load.
    static constexpr const char* kErrorCaption = "error";

    explicit IPlayer(int side);
    ~IPlayer() override;

    // --- Left to each character.
    virtual IPlayer* Clone() = 0;
    virtual int GetCharacterId() = 0;
    // The character's own loading through fileLoader, whose current folder is the character's
    // ("player/NN/"): figure, scripts, colours, meshes, textures, sounds, weapons. False when the
    // character cannot be used (a model or script that does not load, reported in a message box).
    virtual bool LoadFiles() = 0;
    virtual void BindFrames() = 0;
    virtual void UpdateAction(IBattle* battle) = 0;
    virtual int GetConstant47() = 0;
    virtual int GetConstant48() = 0;
    virtual int GetConstant49() = 0;

    // --- Bodies of this class.
    // Loads the character through `loader` (the character's folder current on its path stack):
    // keeps the loader for the resource helpers, runs LoadFiles and forgets the loader again.
    bool LoadResources(IGameFileLoader* loader);
    virtual int GetSecondPercent() { return secondPercent; }
    // Reads "param.txt", the camera script "script.txt" and "animation.txt" through `loader`, sets
    // the clip lengths of the figure's animation sets and fills the motion remap. A script that
    // does not load is reported in a message box (caption "error") and false comes back: the
    // character cannot be used.
    virtual bool LoadScripts(common::IFileLoader* loader);
    // Applies "color.txt" (11 comma-separated numbers per material: diffuse r g b a, power,
    // specular r g b, emissive r g b) to the materials of the figure's first mesh. A missing file,
    // or one too short for a material, leaves those materials as they are.
    virtual void LoadColorTable(common::IFileLoader* loader);
    // Prepares a round: life from the param life × lifePercent / 100, full gauges, everything else
    // back to its start, the standing pose on the stage, and the figure's matrices.
    virtual void ResetRound(int lifePercent, int secondPercent);
    // The aim flag.
    virtual bool IsActive() { return aimFlag != 0; }
    virtual dxlib::Vector3* GetTransform() { return &aimPoint; }
    // Whether weaponSide's gauge can pay `cost`; sets its fire latch, and its short timer when not.
    virtual bool CheckGauge(int weaponSide, float cost);
    // Pays `cost` (rounded to the nearest integer, ties to even) from weaponSide's gauge.
    virtual bool ConsumeGauge(int weaponSide, float cost);

    // --- Bodies of game::CPlayerBase.
    virtual void AdvanceMotion(int frames) = 0;
    virtual void SetMotion(std::uint32_t motion, std::uint32_t time, std::uint32_t fadeFrames) = 0;
    virtual int GetMotion() = 0;
    virtual int GetMotionTime() = 0;
    virtual int GetAnimationSet() = 0;
    virtual bool IsAirborne() = 0;
    virtual bool IsBasicMotion() = 0;
    virtual bool IsDownMotion() = 0;
    virtual bool IsStandingMotion() = 0;
    virtual bool IsWalkMotion() = 0;
    virtual bool IsDashMotion() = 0;
    virtual bool GetMotionParam(int* out) = 0;
    virtual int GetDownFrame() = 0;
    virtual float GetTurnLimit() = 0;
    virtual float GetTurnSpeed() = 0;
    virtual float GetSideParam(int weaponSide) = 0;
    virtual PlayerFigure* GetFigure() = 0;
    virtual void ResetToStand() = 0;
    virtual void ResetToPose() = 0;
    virtual void StopAndLand() = 0;
    virtual float GetRadius() = 0;
    virtual void CountDown() = 0;

    // --- Per-frame services, given their bodies by game::CPlayerBase (until a character has them
    // they do nothing). The battle calls them per side in this order each frame: ProcessInput,
    // Move, UpdateAction, UpdateChains(1), UpdateWorldMatrix, UpdateCamera.
    // Turns this frame's pad word into the next motion; inputFlag is the side's flag of the match
    // description (the second way of reading sideways input and the Jump button).
    virtual void ProcessInput(IBattle*, std::uint32_t, bool) {}
    // The velocity and facing of this frame from the motion chosen by ProcessInput.
    virtual void Move(IBattle*, bool) {}
    // Places the aim point and takes the drawn position.
    virtual void UpdateWorldMatrix() {}
    // Moves this side's chase camera.
    virtual void UpdateCamera() {}
    // Poses and simulates the dangling chains: 0 settle, 1 follow, 2 carry, 3 reset. Given `later`,
    // each chain's last step is the caller's: the chain is added there to be stepped with others.
    virtual void UpdateChains(int, std::vector<ChainPhysics*>* /*later*/) {}
    void UpdateChains(int mode) { UpdateChains(mode, nullptr); }
    // A hit by a weapon of the first per-side list; direction is the push direction (x and z used).
    virtual void TakeHit(const HitInfo*, const dxlib::Vector3*) {}
    // A hit by a weapon of the second per-side list (blades, strikes).
    virtual void TakeHit2(const HitInfo*, const dxlib::Vector3*) {}
    // The world position of the aim bone, without the floor the aim point has; returns out.
    virtual float* GetBackMatrix(float out[3]) { return out; }
    // In the script-camera pose only: the camera script's eye and look-at at `frame`.
    virtual bool GetScriptCamera(std::uint32_t, dxlib::Vector3*, dxlib::Vector3*) { return false; }

    // --- Resources. The lists are sized by the character; an index must lie below the list's size.
    // Each load fills an empty entry from the side's colour folder ("00/" or "01/" below the
    // loader's current folder) or, when that has no such file, from the current folder itself.
    // They need the file loader with its path stack (LoadResources or SetFileLoader). A picture or
    // model that neither folder holds is named on standard error (gmlib::ReportIfUnreadable), unless
    // the character does without it (`needed` false).
    void LoadTexture(std::size_t i, const std::wstring& name);
    // A loaded mesh also takes its materials' textures from the colour folder where it has them.
    void LoadMesh(std::size_t i, const std::wstring& name, bool needed = true);
    void LoadSound(std::size_t i, const std::wstring& name);
    // Effect 0 from "spark.fx" through the game's effect loader.
    void LoadEffect(dxlib::INamedEffectLoader& effectLoader);
    // The body model `name` and its animation image (`name` followed by "a") from the current
    // folder, as the figure. A model or image that does not load is reported in a message box
    // (the file name, caption "error"), leaves no figure and gives false.
    bool LoadFigure(const std::wstring& name);
    gmlib::smart_ptr<dxlib::Texture> GetTexture(std::size_t i) const { return textures.at(i); }
    gmlib::smart_ptr<dxlib::Mesh> GetMesh(std::size_t i) const { return meshes.at(i); }
    // Entry i, or empty for a negative i.
    gmlib::smart_ptr<dxlib::ISoundBuffer> GetSound(int i) const;
    dxlib::Effect GetEffect() const { return effects.at(0); }
    // The combined matrix of the figure's frame `name`, or a shared identity when there is none.
    const dxlib::Matrix* GetFrameMatrix(std::string_view name);

    // Re-texturing from the side's colour folder below the current folder: every material whose
    // texture file the colour folder holds takes that picture; the others keep theirs. For a mesh,
    // the mesh of a rigid part, and the first mesh of a skinned model (a tail, the body model).
    void RetextureFromColorFolder(dxlib::Mesh& mesh);
    void RetextureFromColorFolder(MeshPlayer& part);
    void RetextureFromColorFolder(dxlib::CFigure& skin);
    // The same for the figure, when it is a skinned model.
    void RetextureFigure();
    // The figure as the toon-shaded model that draws it; null for a figure that only poses (a test
    // figure), whose draws are skipped.
    SkinMeshPlayer* GetDrawableFigure() const;
    // Sets the volume (hundredths of a decibel) of sound i when it was loaded; else nothing.
    void SetSoundVolume(std::size_t i, int volume);

    // The loader through which resources are read, with its path stack. Not owned.
    void SetFileLoader(IGameFileLoader* loader) { fileLoader = loader; }

    // The computer's thinker that drives this side; empty for a human side.
    gmlib::smart_ptr<ICpuThink> cpuThink;

    // Whether the buttons of `mask` were pressed afresh within the last frames of the pad history
    // (newest first); outWord, when given, receives the pad word before the press.
    bool IsFreshPress(std::uint32_t mask, std::uint32_t* outWord) const;

    // Param reads that answer 0 (or empty, or -1 for an index) when no script is loaded or it lacks
    // the key or the element.
    int ParamInt(std::uint32_t key) const { return param ? param->GetInt(key) : 0; }
    float ParamFloat(std::uint32_t key) const { return param ? param->GetFloat(key) : 0.0f; }
    const std::vector<float>& ParamFloatArray(std::uint32_t key) const;
    float ParamElement(std::uint32_t key, std::size_t i) const {
        return game::ParamElement(param.get(), key, i);
    }
    const std::string& ParamString(std::uint32_t key) const { return game::ParamString(param.get(), key); }
    int ParamIndexOfInt(std::uint32_t key, int value) const {
        return game::ParamIndexOfInt(param.get(), key, value);
    }

    gmlib::smart_ptr<PlayerFigure> figure;
    std::vector<gmlib::smart_ptr<dxlib::Mesh>> meshes;
    std::vector<gmlib::smart_ptr<dxlib::Texture>> textures;
    std::vector<dxlib::Effect> effects;
    std::vector<gmlib::smart_ptr<dxlib::ISoundBuffer>> sounds;
    IGameFileLoader* fileLoader = nullptr;  // set while LoadResources runs
    std::int32_t side;
    std::shared_ptr<const gmlib::IParam> param;
    gmlib::smart_ptr<CameraScript> cameraScript;
    float modelScale = 0.0f;
    std::uint32_t enabledActions = 0xFFFFFFFFu;
    std::vector<std::int32_t> motionRemap;
    std::int32_t secondPercent = 100;
    std::uint32_t maxLife = 0;
    std::uint32_t life = 0;
    std::uint32_t gauge[3] = {0, 0, 0};
    std::int32_t gaugeShortTimer[3] = {0, 0, 0};
    std::uint32_t hitAccumulation = 0;
    std::uint32_t decayDelay = 0;
    std::uint32_t getUpTimer = 0;
    std::uint32_t lockOnFrames = 0;
    std::uint32_t outOfViewFrames = 0;
    std::uint32_t hitFlag = 0;
    std::uint32_t hitFreeCounter = 0;
    dxlib::Vector3 position{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 drawnPosition{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 aimPoint{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 velocity{0.0f, 0.0f, 0.0f};
    // (camera pitch, facing yaw, turn marker)
    dxlib::Vector3 facingAngles{0.0f, 0.0f, 0.0f};
    // (smoothed pitch, camera yaw, smoothed turn marker)
    dxlib::Vector3 cameraAngles{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 cameraLookAt{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 cameraPosition{0.0f, 0.0f, 0.0f};
    float cameraDistance[2] = {0.0f, 0.0f};  // distance, target distance
    float sideAngle = 0.0f;                  // degrees
    float targetSideAngle = 0.0f;            // degrees
    std::deque<std::uint32_t> padHistory;    // newest first
    std::int32_t jumpWeapon = -1;
    std::uint8_t dashLatch = 0;
    std::uint8_t fireLatch[3] = {0, 0, 0};
    std::uint8_t aimFlag = 0;
    std::uint32_t motion = 0;
    std::uint32_t motionTime = 0;
    std::uint32_t previousMotion = 0;
    std::uint32_t previousMotionTime = 0;

    // --- Skinned meshes (weapons, effects), numbered like the other resource lists.
    // Makes a skinned mesh from a model file (8-bit name) read through the loader, or null.
    using SkinMeshCreator = dxlib::ISkinMesh* (*)(const std::string& name, common::IFileLoader* loader);
    // Fills an empty entry i with creator(name) from the colour folder, else from the current
    // folder; a loaded mesh takes the textures of its first mesh's materials from the colour folder
    // where it has them.
    void LoadSkinMesh(std::size_t i, const std::wstring& name, SkinMeshCreator creator);
    // A new instance of skinned mesh i (its own pose and animation); empty when entry i is empty or
    // gives no clone.
    gmlib::smart_ptr<dxlib::ISkinMesh> CloneSkinMesh(std::size_t i) const;
    std::vector<gmlib::smart_ptr<dxlib::ISkinMesh>> skinMeshes;

protected:
    // Copies every field; each character's Clone then gives the copy its own figure.
    IPlayer(const IPlayer&) = default;
    IPlayer& operator=(const IPlayer&) = default;

private:
    // Loads `name` into an empty entry: colour folder first, then the current folder.
    template <class T, class Load>
    void LoadFromColorFolder(gmlib::smart_ptr<T>& entry, const std::wstring& name, Load load);
    std::wstring ColorFolder() const;
    // Runs `retexture` with the colour folder pushed; nothing without a loader and its path stack.
    template <class Retexture>
    void InColorFolder(Retexture retexture);
    // The picture `name` (8-bit) from the current folder, or empty.
    dxlib::D3DComPtr<IDirect3DTexture9> ColorFolderTexture(const std::string& name);
};

// The signed turn from facing `yaw` toward `target` (seen from `own`), within ±limit; a target
// behind or beside gives the full limit toward its side.
float CalcTurnAngle(const dxlib::Vector3& target, const dxlib::Vector3& own, float yaw, float limit);

}  // namespace game
