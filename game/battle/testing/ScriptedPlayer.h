// A character for headless battles that needs no files: the pad moves it (left, right, up, down
// along the world axes) and button kAttack places a one-frame weapon in front of it; hits take
// their damage off its life. A chasing one also walks at its opponent while kAttack is held, so
// that a held attack ends each round by knock-out on any stage. It faces the opponent, keeps a pad history
// like a real character and counts what the battle asked of it.
#pragma once

#include <cstdint>

#include "game/characters/Player.h"

namespace game::testing {

class ScriptedPlayer final : public IPlayer {
public:
    static constexpr int kCharacterId = 98;
    static constexpr std::uint32_t kLeft = 0x1;
    static constexpr std::uint32_t kRight = 0x2;
    static constexpr std::uint32_t kUp = 0x4;
    static constexpr std::uint32_t kDown = 0x8;
    static constexpr std::uint32_t kAttack = 0x10;
    // Frames between two attacks.
    static constexpr std::uint32_t kAttackInterval = 10;

    // Full life `baseLife` before the life percent; each attack deals `damage`.
    explicit ScriptedPlayer(int side, std::uint32_t baseLife = 1000, float damage = 100.0f);

    const CollisionRecord* GetCollision(int query) override;
    IPlayer* Clone() override;
    int GetCharacterId() override { return kCharacterId; }
    bool LoadFiles() override { return true; }
    void BindFrames() override {}
    void UpdateAction(IBattle* battle) override;
    int GetConstant47() override { return 2; }
    int GetConstant48() override { return 3; }
    int GetConstant49() override { return 0; }
    void DrawAlpha() override {}

    void ResetRound(int lifePercent, int secondPercent) override;
    void ProcessInput(IBattle* battle, std::uint32_t pad, bool inputFlag) override;
    void Move(IBattle* battle, bool inputFlag) override;
    void UpdateCamera() override;
    void TakeHit(const HitInfo* hit, const dxlib::Vector3* direction) override;
    void TakeHit2(const HitInfo* hit, const dxlib::Vector3* direction) override;

    void AdvanceMotion(int frames) override { motionTime += static_cast<std::uint32_t>(frames); }
    void SetMotion(std::uint32_t newMotion, std::uint32_t time, std::uint32_t) override {
        motion = newMotion;
        motionTime = time;
    }
    int GetMotion() override { return static_cast<int>(motion); }
    int GetMotionTime() override { return static_cast<int>(motionTime); }
    int GetAnimationSet() override { return 60; }
    bool IsAirborne() override { return false; }
    bool IsBasicMotion() override { return motion < 11; }
    bool IsDownMotion() override { return false; }
    bool IsStandingMotion() override { return motion == 0; }
    bool IsWalkMotion() override { return motion == 1; }
    bool IsDashMotion() override { return false; }
    bool GetMotionParam(int*) override { return false; }
    int GetDownFrame() override { return -1; }
    float GetTurnLimit() override { return 0.2617994f; }
    float GetTurnSpeed() override { return 0.1396263f; }
    float GetSideParam(int) override { return 2.0f; }
    PlayerFigure* GetFigure() override { return nullptr; }
    void ResetToStand() override;
    void ResetToPose() override;
    void StopAndLand() override { velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f); }
    float GetRadius() override { return radius; }
    void CountDown() override {}

    std::uint32_t baseLife;
    float damage;
    float radius = 0.5f;
    float speed = 0.1f;
    bool chase = false;
    // A chasing character stops this far from its opponent, well within its attack's reach. When it
    // has come no closer for kStuckFrames, it steps sideways for kDetourFrames (to the other side
    // each time) to get round what blocks its way.
    float chaseStop = 1.5f;
    static constexpr int kStuckFrames = 30;
    static constexpr int kDetourFrames = 60;
    float closest = 1e9f;
    int stuckFrames = 0;
    int detourFrames = 0;
    float detourSide = 1.0f;
    std::uint32_t pad = 0;
    std::uint32_t cooldown = 0;
    int hitsTaken = 0;
    int hitsTaken2 = 0;
    int poses = 0;
    CollisionRecord collision[4];

private:
    ScriptedPlayer(const ScriptedPlayer&) = default;
    void Chase(const dxlib::Vector3& toward, float distance);
};

}  // namespace game::testing
