// Character 02: a fighter with sparks in the right hand, a rocket hammer thrown from the left hand
// that flies back to it, and missile volleys from both palms. Two tails dangle from the head; two
// spheres follow the body. While the hammer is away, the left weapon cannot be fired.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/SmartPtr.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game::player02 {

// Param keys of the character's script read by its own code.
inline constexpr std::uint32_t kKeyRightHandOffset = 0x20A8D0C6;  // translation of the right hand
inline constexpr std::uint32_t kKeyRightHandAngles = 0xDCD7CC85;  // (pitch, yaw, roll), degrees
inline constexpr std::uint32_t kKeyLeftHandOffset = 0x19CF619D;
inline constexpr std::uint32_t kKeyLeftHandAngles = 0x923666EF;
inline constexpr std::uint32_t kKeyRightShotBone = 0x0D0F2FB5;
inline constexpr std::uint32_t kKeyHammerBone = 0x3AEEC826;
inline constexpr std::uint32_t kKeyRightHandBone = 0x5C70A6CC;
inline constexpr std::uint32_t kKeyLeftHandBone = 0xA67F9BAF;
inline constexpr std::uint32_t kKeyRightShotOffset = 0x118BE00E;
inline constexpr std::uint32_t kKeyHammerOffset = 0x285783E5;
inline constexpr std::uint32_t kKeyRightPalmOffset = 0x7167EEC8;
inline constexpr std::uint32_t kKeyLeftPalmOffset = 0x8B68D3AB;
// The body bone the two body spheres follow.
inline constexpr const char* kBodyBone = "Frame3_bodyDummy_1";
inline constexpr float kBodySphereRadius = 0.4f;

class CPlayer final : public CPlayerBase {
public:
    static constexpr int kCharacterId = 2;
    // Skinned meshes, textures, effects, meshes, sounds.
    static constexpr ResourceSlots kSlots{4, 4, 1, 7, 9};

    explicit CPlayer(int side);
    CPlayer& operator=(const CPlayer&) = default;
    ~CPlayer() override;

    IPlayer* Clone() override;
    int GetCharacterId() override { return kCharacterId; }
    // The base's scripts, then the two tails tuned alike.
    bool LoadScripts(common::IFileLoader* loader) override;
    // Figure, tail, hands and hammer, scripts, the common and own resources, the side's colours.
    // False when the model or the scripts do not load.
    bool LoadFiles() override;
    // The base's round start; the hammer back in hand; the body spheres at the origin.
    void ResetRound(int lifePercent, int secondPercent) override;
    // PlayerDraw.cpp.
    void BindFrames() override;
    void DrawAlpha() override;
    // PlayerAction.cpp.
    void UpdateAction(IBattle* battle) override;
    // The base's gauge tests, refused for the left weapon while the hammer is away.
    bool CheckGauge(int weaponSide, float cost) override;
    bool ConsumeGauge(int weaponSide, float cost) override;

    // The right and left hand transforms: translation × rotation from the script.
    const dxlib::Matrix& RightHand() { return Hands().right; }
    const dxlib::Matrix& LeftHand() { return Hands().left; }
    // The point `offset` through hand × the frame named by `boneKey` × `body` (BodyMatrix()).
    dxlib::Vector3 HandPoint(const dxlib::Vector3& offset, const dxlib::Matrix& hand, std::uint32_t boneKey,
                             const dxlib::Matrix& body);
    // The float triples of the script's offset keys through the hands, as HandPoint places them.
    dxlib::Vector3 RightShotPoint() {
        return HandPoint(Hands().rightShot, Hands().right, kKeyRightShotBone, BodyMatrix());
    }
    // Where the hammer sits in the left hand (also while it is away).
    dxlib::Vector3 HammerPoint() {
        return HandPoint(Hands().hammer, Hands().left, kKeyHammerBone, BodyMatrix());
    }
    dxlib::Vector3 RightPalmPoint() {
        return HandPoint(Hands().rightPalm, Hands().right, kKeyRightHandBone, BodyMatrix());
    }
    dxlib::Vector3 LeftPalmPoint() {
        return HandPoint(Hands().leftPalm, Hands().left, kKeyLeftHandBone, BodyMatrix());
    }

    // Whether the hands are drawn open in motion m.
    static bool HandsOpenIn(int motion);

    // Started true so that a clone or a gauge test before the first round reads a set flag.
    bool hammerInHand = true;
    gmlib::smart_ptr<MeshPlayer> leftHandClosed;
    gmlib::smart_ptr<MeshPlayer> rightHandClosed;
    gmlib::smart_ptr<MeshPlayer> leftHandOpen;
    gmlib::smart_ptr<MeshPlayer> rightHandOpen;
    gmlib::smart_ptr<MeshPlayer> hammerMesh;
    gmlib::smart_ptr<SkinMeshPlayer> ponytailMesh;

private:
    CPlayer(const CPlayer&) = default;

    // PlayerAction.cpp: the muzzles (right shot, hammer, left palm, right palm), the close-range
    // strikes and the body spheres.
    dxlib::Vector3 Muzzle(int muzzle) override;
    void Strike(IBattle* battle);
    void MoveBodySpheres();
    // PlayerDraw.cpp.
    void DrawHands();
    void DrawHammer();
    // `part` with the device's world RotationY(pi) × local × PartWorld; nothing for no part.
    void DrawPart(MeshPlayer* part, const dxlib::Matrix& local, std::uint32_t boneKey);
    void DrawTails();
    // local × NamedFrame(boneKey) × `body` (BodyMatrix()).
    dxlib::Matrix PartWorld(const dxlib::Matrix& local, std::uint32_t boneKey, const dxlib::Matrix& body);

    // The hands and the points' offsets: the script alone decides them, so they are read and made
    // once per param set instead of at every point of every frame.
    struct HandPlaces {
        std::shared_ptr<const gmlib::IParam> param;
        bool made = false;
        dxlib::Matrix right, left;
        dxlib::Vector3 rightShot, hammer, rightPalm, leftPalm;
    };
    const HandPlaces& Hands();
    HandPlaces hands;

    // The points of this frame (UpdateAction step 3).
    dxlib::Vector3 rightShotPoint{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 hammerPoint{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 rightPalmPoint{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 leftPalmPoint{0.0f, 0.0f, 0.0f};
};

// Effect 0, texture 3, meshes 4-6, skinned meshes 1-3 (break-up models) and sounds 4-8, from the
// character's folder.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player02
