// The common implementation of game::IPlayer that every character class derives from: motions on
// the figure's animation manager, the motion predicates, the small queries and resets, and the
// per-frame decay of the hit accumulation (CountDown). The chains of dangling parts live here too.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "game/characters/ChainPhysics.h"
#include "game/characters/FireTable.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerInput.h"

namespace game {

struct MotionOutcome;

// Param keys read here.
inline constexpr std::uint32_t kKeyBodyRadius = 0x83D08D6E;
inline constexpr std::uint32_t kKeyCloseTime[3] = {0x7C45F388, 0x996CCD6A, 0xEBF8521B};   // RW, LW, CW
inline constexpr std::uint32_t kKeyCloseRange[3] = {0x05903CA0, 0xF910D36D, 0x6AE827AB};  // RW, LW, CW
// Gauge refill per frame at 100 percent, RW, LW, CW.
inline constexpr std::uint32_t kKeyRefillRate[3] = {0x600E2BBB, 0xB44F1464, 0x33D708AB};
// Where each weapon side's shots leave the body: an offset (3 floats) in a named frame (string).
inline constexpr std::uint32_t kKeyFireOffset[3] = {0x118BE00E, 0x285783E5, 0xD9013130};  // RW, LW, CW
inline constexpr std::uint32_t kKeyFireBone[3] = {0x0D0F2FB5, 0x3AEEC826, 0xCCA6B8CF};    // RW, LW, CW
// The crouching center weapon's own point, in characters that have one (kCrouchCwMuzzle).
inline constexpr std::uint32_t kKeyCrouchMuzzleOffset = 0xF1E9A099;
inline constexpr std::uint32_t kKeyCrouchMuzzleBone = 0x63844B12;
// The tail model's bones that follow a chain's nodes, root first (string array).
inline constexpr std::uint32_t kKeyTailBones = 0x36117D6F;

class CPlayerBase : public IPlayer {
public:
    explicit CPlayerBase(int side);
    ~CPlayerBase() override;

    // Previous motion and time become the current ones; the animation manager starts the clip
    // motionRemap[motion] at `time`, cross-fading over fadeFrames.
    void SetMotion(std::uint32_t motion, std::uint32_t time, std::uint32_t fadeFrames) override;
    void AdvanceMotion(int frames) override;
    int GetMotion() override { return static_cast<int>(motion); }
    int GetMotionTime() override { return static_cast<int>(motionTime); }
    // The length in frames of the clip the animation manager plays.
    int GetAnimationSet() override;

    bool IsAirborne() override;
    bool IsBasicMotion() override { return motion < 11; }
    bool IsDownMotion() override;
    bool IsStandingMotion() override;
    bool IsWalkMotion() override;
    bool IsDashMotion() override;

    // For the close-range motions (27, the fire motions of each weapon side): true, with the
    // motion's time limit in *out (0 for 27) when out is not null. False for every other motion.
    bool GetMotionParam(int* out) override;
    // The time in motions 31, 32 and 36 while below 20, else -1.
    int GetDownFrame() override;
    float GetTurnLimit() override { return 0.2617994f; }
    float GetTurnSpeed() override;
    // The close range of weapon side 0, 1 or 2; 3 gives the largest of the three, anything else 0.
    float GetSideParam(int weaponSide) override;
    PlayerFigure* GetFigure() override { return figure.get(); }
    // Rest pose, motion 0, no velocity, standing on the running battle's stage.
    void ResetToStand() override;
    // The same with the cut-in motion 38.
    void ResetToPose() override;
    // No velocity, standing on the stage; the motion is kept.
    void StopAndLand() override;
    float GetRadius() override { return ParamFloat(kKeyBodyRadius); }
    // Once per frame (the character's UpdateAction calls it first): counts the decay delay down
    // and decays the hit accumulation.
    void CountDown() override;
    // The hit sounds and the hit billboard's picture, the same slots in every character.
    int GetConstant47() override { return kShotHitSound; }
    int GetConstant48() override { return kGrabHitSound; }
    int GetConstant49() override { return kSlashTexture; }

    // --- Per-frame services: the command decision (PlayerBase_Input.cpp), the movement
    // (PlayerBase_Move.cpp), the world matrix, camera and chains (PlayerBase_Camera.cpp) and the
    // hit reception (PlayerBase_Hit.cpp).
    void ProcessInput(IBattle* battle, std::uint32_t pad, bool inputFlag) override;
    void Move(IBattle* battle, bool inputFlag) override;
    void UpdateWorldMatrix() override;
    void UpdateCamera() override;
    using IPlayer::UpdateChains;
    void UpdateChains(int mode, std::vector<ChainPhysics*>* later) override;
    void TakeHit(const HitInfo* hit, const dxlib::Vector3* direction) override;
    void TakeHit2(const HitInfo* hit, const dxlib::Vector3* direction) override;
    float* GetBackMatrix(float out[3]) override;
    bool GetScriptCamera(std::uint32_t frame, dxlib::Vector3* eye, dxlib::Vector3* lookAt) override;
    // Counts the frames in a row that the opponent has been inside (lock-on) and outside the
    // camera's view window of ±20 degrees.
    virtual void GetOpponentOffset(IBattle* battle);
    // The rotation about the vertical axis by facing yaw + pi, translated to the position.
    dxlib::Matrix BodyMatrix() const;

    // The base's round start, the booster angle back to 0 and the hurt spheres at the origin with
    // radius kHurtSphereStartRadius.
    void ResetRound(int lifePercent, int secondPercent) override;

    // --- The hurt spheres: what the opponent's weapons hit. The constructor makes all three swept
    // spheres; a character with fewer ends the list early with a kCollisionEnd kind.
    static constexpr float kHurtSphereStartRadius = 0.3f;
    const CollisionRecord* GetCollision(int) override { return collisionRecords; }
    // Each sphere a point at the origin of `radius` (only the kinds stay).
    void ResetHurtSpheres(float radius);
    // The bones the three spheres follow: one each for the first two, the middle of two foot bones
    // for the third; and the radius of each.
    struct HurtSphereBones {
        const char* bones[2];
        const char* feet[2];
        float radius[3];
    };
    // Once a frame: each sphere sweeps from where it ended last frame to its bone's place now, in
    // the world by `world`. `spheres` lives as long as the character (its frames are looked up once).
    void SweepHurtSpheres(const HurtSphereBones& spheres, const dxlib::Matrix& world);

    // --- Steps of a frame that every character's UpdateAction makes, each where its character
    // makes it (after CountDown, the order is the character's).
    // CountDown, then the hit flash and invulnerability count down to 0 and the frames since a hit up.
    void CountFrameCounters();
    // Each gauge: gauge + rate × second percent / 100 in float, at most 10000 and at least 0 (a
    // negative rate), truncated.
    void RefillGauges();
    // The three gauge-short timers count down to 0.
    void CountDownShortTimers();
    // The frame's last steps, the same for every character: outside the intro the opponent offset
    // (GetOpponentOffset), then RefillGauges and CountDownShortTimers.
    void EndFrame(IBattle* battle);
    // At time 0 of motions 30, 33, 34 and 37: the floor ring, a sprite of a clone of skinned mesh 0
    // on the floor under the body, facing as the body, size 3.
    void AddFloorRing(IBattle* battle);
    // At time 0 of motions 11 to 26: a dash wave with mesh 2 and the body radius.
    void AddDashWave(IBattle* battle);
    // At time 0: sound 1 in motion 28 (the jump), sound 0 in motions 11 to 18 (the dash).
    void PlayMoveSounds(IBattle* battle);
    // The combined matrix of the frame named by the string `boneKey`; identity when none is named.
    dxlib::Matrix NamedFrame(std::uint32_t boneKey);
    // The point (-x, y, -z), with (x, y, z) the float array `offsetKey` from element `first`, through
    // the frame named by the string `boneKey` (none named: no frame) and the body matrix.
    dxlib::Vector3 FirePoint(std::uint32_t offsetKey, std::uint32_t boneKey, std::size_t first = 0);
    // That of weapon side 0, 1 or 2 (kKeyFireOffset, kKeyFireBone).
    dxlib::Vector3 FirePoint(int weaponSide) {
        return FirePoint(kKeyFireOffset[weaponSide], kKeyFireBone[weaponSide]);
    }
    // The boosters turn 70 degrees a frame.
    void TurnBooster();
    // The weapon state of the motion (FireTable.h), `rows` being the character's by weapon code: on a
    // motion time that the state's fire-frame list names, when its gauge pays (a paysOnce row pays
    // only at its first listed time), the row's creator at Muzzle(the row's muzzle) with the facing,
    // turned for a turning row; then the row's flash there. Nothing in a motion outside the table.
    void FireWeaponState(const FireRow (&rows)[kFireStates]);
    // Where weapon states leave the body: 0-2 the weapon sides' FirePoint, kCrouchCwMuzzle the crouch
    // point's. A character whose shots leave from other points answers those (and its own from 3 on).
    virtual dxlib::Vector3 Muzzle(int muzzle);
    // The weapon side of the motion's strike (FireTable.h) when the motion time lies in its window,
    // else -1.
    int StrikeInWindow();
    // A one-frame hit of weapon side `weaponSide`'s strike (its size and hit pair) at `at`, on the
    // battle's second weapon list.
    void AddStrikeHit(IBattle* battle, int weaponSide, const dxlib::Vector3& at);

    // --- The loading steps every character takes (inside LoadFiles).
    // The sizes of a character's resource lists, and the picture it takes from "../common/" as
    // texture 3 beside the common ones (none when null).
    struct ResourceSlots {
        std::size_t skinMeshes = 0;
        std::size_t textures = 0;
        std::size_t effects = 0;
        std::size_t meshes = 0;
        std::size_t sounds = 0;
        const wchar_t* commonTexture = nullptr;
    };
    // The opening of every LoadFiles, in this order: the figure a clone of the character's shared
    // model (GetCharacterMesh), `loadParts` (the character's other models), LoadScripts, the lists
    // sized by `slots` with empty entries, and LoadCommonFiles. False when the model (the cache
    // reports it) or the scripts do not load.
    bool LoadBody(const ResourceSlots& slots, const std::function<void()>& loadParts = nullptr);
    // From "../common/": the floor ring's skinned mesh, the barrier, booster and dash wave meshes,
    // the slash trail, flash and spark pictures (the common slots), then `extraTexture` as texture 3.
    void LoadCommonFiles(const wchar_t* extraTexture = nullptr);
    // The dash, jump, shot-hit and grab-hit sounds, the dash at `dashVolume`.
    void LoadMoveSounds(int dashVolume);
    // The side's colour table from its colour folder, then the figure re-textured from it.
    void LoadSideColors();

    // --- The shared draws (a character's BindFrames and DrawAlpha call them whole or by steps).
    // BindFrames: queues the translucent part at the position (blinked frames too); while
    // invulnerable, nothing more on frames with bit 1 of the battle frame clear; else the figure,
    // outlined by 0.0008 × its distance to the camera when the setting is on, all outlines behind
    // from 10.0 on, drawn with the body matrix. A figure that only poses is not drawn. False (draw
    // nothing more) without a running battle and on the frames the blink leaves out.
    bool DrawCharacter();
    // While invulnerable (getUpTimer runs), frames with bit 1 of the battle frame clear hide the
    // character.
    bool IsHiddenByBlink(IBattle* battle) const;
    // Whether the motion shows booster flames (for the characters that have them): always in the
    // moving and most firing motions, in a strike (FireTable.h) only while IsActive.
    bool ShowsBoosters();
    // The distance from the battle's camera to the position.
    float CameraDistance(IBattle* battle) const;
    // The outline of the character's drawn parts: 0.0008 × CameraDistance with the setting on, else
    // 0; all outlines behind from 10.0 on.
    struct PartOutline {
        float thickness = 0.0f;
        bool far = false;
    };
    PartOutline OutlineFor(IBattle* battle) const;
    // Sets a drawn part's (MeshPlayer, SkinMeshPlayer) outline by OutlineFor.
    template <class Part>
    void SetOutline(Part& part, IBattle* battle) const {
        const PartOutline outline = OutlineFor(battle);
        part.outlineThickness = outline.thickness;
        part.allOutlinesBehind = outline.far;
    }
    // The opening of a translucent draw under the body (DrawBarrier, a character's DrawAlpha): a
    // null battle, with nothing done, without a running battle or a device; else the battle, once
    // the body matrix (`world`) is the world transform and the destination blend DESTALPHA.
    struct AlphaDraw {
        IBattle* battle = nullptr;
        dxlib::Matrix world;
    };
    AlphaDraw OpenAlphaDraw();
    // The destination blend back to INVSRCALPHA, when there is a device.
    static void CloseAlphaDraw();
    // DrawAlpha: the barrier (mesh 0) on frames with bit 1 set, outside the intro, in the 20 frames
    // after a hit: RotationY(72 degrees × motion time) × Scaling(2 (1 + 0.02 n)) × Translation(0,
    // 0.8, 0) × the body matrix, blended with destination alpha.
    void DrawBarrier();
    // Mesh `slot` through the standard effect with its material colours and textures under `world`
    // (DrawType 0); nothing for a missing mesh or effect.
    void DrawStandardMesh(std::size_t slot, const dxlib::Matrix& world);
    // A tail model posed along `chain` (its matrices built first): for each node that starts a
    // segment, its world matrix becomes the combined matrix of the tail's bone named in that place
    // of kKeyTailBones. Names the tail lacks are skipped; nodes past the names pose nothing.
    void PoseTail(SkinMeshPlayer& tail, ChainPhysics& chain);

    // The hurt spheres, ended by collisionEnd (the kind word right after them).
    CollisionRecord collisionRecords[3];
    std::int32_t collisionEnd = kCollisionEnd;
    std::vector<ChainPhysics> chains;
    // Degrees, in [0, 360): drawn only, so not part of the battle's state.
    float boosterAngle = 0.0f;

protected:
    CPlayerBase(const CPlayerBase&) = default;
    // Assigns the whole base part, chains and booster angle included.
    CPlayerBase& operator=(const CPlayerBase&) = default;

    // Every character's Clone (the mirror battle's copy): a new character of `self`'s class and
    // side, assigned from it member by member, that animates a clone of the figure of its own and
    // of each of its own skinned `models` (such as a tail).
    template <class Character, class... Model>
    static Character* CloneOf(const Character& self, gmlib::smart_ptr<Model> Character::*... models) {
        auto* copy = new Character(self.side);
        *copy = self;
        copy->figure = CloneModel(self.figure);
        ((copy->*models = CloneModel(self.*models)), ...);
        return copy;
    }
    // A new instance of a skinned model, with its own pose and animation; empty for none.
    template <class Model>
    static gmlib::smart_ptr<Model> CloneModel(const gmlib::smart_ptr<Model>& model) {
        return gmlib::smart_ptr<Model>(model.IsEmpty() ? nullptr : model->Clone());
    }

private:
    // UpdateChains' look-ups, the same on every frame for one figure and one param set: the anchor
    // bone's offset and combined matrices (where they stay) and each chain's mount, its angles and
    // offset from the chain keys.
    struct ChainMounts {
        const PlayerFigure* figure = nullptr;
        const gmlib::IParam* param = nullptr;
        const dxlib::Matrix* boneOffset = nullptr;
        const dxlib::Matrix* frame = nullptr;
        std::vector<dxlib::Matrix> mounts;
    };
    const ChainMounts& GetChainMounts();
    ChainMounts chainMounts;
    // NamedFrame's look-ups by bone key, the same on every frame for one figure and one param set:
    // the combined matrix each key's frame keeps (the identity for none named).
    struct NamedFrames {
        // Held, so that no other figure or param set takes their place at the same address.
        gmlib::smart_ptr<PlayerFigure> figure;
        std::shared_ptr<const gmlib::IParam> param;
        std::vector<std::pair<std::uint32_t, const dxlib::Matrix*>> frames;
    };
    NamedFrames namedFrames;
    // SweepHurtSpheres' four frames (two bones, two feet) for one figure and one bone table.
    struct HurtSphereFrames {
        gmlib::smart_ptr<PlayerFigure> figure;  // held, as NamedFrames holds it
        const HurtSphereBones* bones = nullptr;
        const dxlib::Matrix* frames[4] = {};
    };
    HurtSphereFrames hurtSphereFrames;
    // The turns of the body, the view of the opponent and the camera.
    mutable YawTurns yawTurns;

    void PlaceOnStage();
    // ProcessInput's first and last steps: this frame's pad word onto the history; the decided
    // motion played, and the figure posed from a root that carries the model scale.
    void RecordPad(IBattle* battle, std::uint32_t pad);
    void PlayOutcome(const MotionOutcome& outcome);
    // Rest pose, then SetMotion: a hit's motion change.
    void KnockTo(std::uint32_t motion);
    // Horizontal velocity 0.05 along the push direction's x and z, or none when it is shorter than 0.1.
    void Push(const dxlib::Vector3* direction);
    // The sound `index` of the player's list, null when the list has none.
    dxlib::ISoundBuffer* HitSound(int index) const;
};

}  // namespace game
