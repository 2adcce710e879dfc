// The battle's drawing under test: characters, a stage, weapons and queued objects that write what
// the frame asked of them, in order, to one log (with the depth-write and culling states they were
// drawn under), and that can draw a little geometry for the OpenGL frame.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/AlphaDrawable.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"
#include "game/stages/Field.h"
#include "graphics/Direct3D.h"

namespace battle_draw_test {

using Log = std::vector<std::string>;

// " zwrite=W cull=C" of the stored device now.
inline std::string States() {
    DWORD zwrite = 0, cull = 0;
    auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    return " zwrite=" + std::to_string(zwrite) + " cull=" + std::to_string(cull);
}

inline game::CollisionRecord* OneSphere(game::CollisionRecord list[2], const dxlib::Vector3& at,
                                        float radius) {
    list[0] = {};
    list[0].kind = game::kCollisionSweptSphere;
    list[0].from = list[0].to = at;
    list[0].radius = radius;
    list[1] = {};
    return list;
}

// A character that stands where it is put. The mirror's copy writes "mirror " before its entries.
class DrawnPlayer final : public game::IPlayer {
public:
    DrawnPlayer(int side, Log* log) : IPlayer(side), log(log) {
        maxLife = life = 1000;
        position = dxlib::Vector3(0.0f, 0.0f, side == 0 ? -2.0f : 2.0f);
    }

    const game::CollisionRecord* GetCollision(int) override {
        return OneSphere(collision, dxlib::Vector3(position.x, position.y + 1.0f, position.z), 0.5f);
    }
    IPlayer* Clone() override {
        auto* copy = new DrawnPlayer(*this);
        copy->tag = "mirror ";
        return copy;
    }
    int GetCharacterId() override { return 97; }
    bool LoadFiles() override { return true; }
    void DrawAlpha() override {}
    void BindFrames() override {
        if (log != nullptr) log->push_back(tag + "character " + std::to_string(side) + States());
        if (draw) draw(*this);
    }
    void UpdateAction(game::IBattle*) override {}
    int GetConstant47() override { return 2; }
    int GetConstant48() override { return 3; }
    int GetConstant49() override { return 0; }
    void AdvanceMotion(int) override {}
    void SetMotion(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    int GetMotion() override { return 0; }
    int GetMotionTime() override { return 0; }
    int GetAnimationSet() override { return 60; }
    bool IsAirborne() override { return false; }
    bool IsBasicMotion() override { return true; }
    bool IsDownMotion() override { return false; }
    bool IsStandingMotion() override { return true; }
    bool IsWalkMotion() override { return false; }
    bool IsDashMotion() override { return false; }
    bool GetMotionParam(int*) override { return false; }
    int GetDownFrame() override { return downFrame; }
    float GetTurnLimit() override { return 0.26f; }
    float GetTurnSpeed() override { return 0.14f; }
    float GetSideParam(int k) override { return k == 3 ? 8.0f : 5.0f; }
    game::PlayerFigure* GetFigure() override { return nullptr; }
    void ResetToStand() override {}
    void ResetToPose() override {}
    void StopAndLand() override {}
    float GetRadius() override { return 0.5f; }
    void CountDown() override {}
    float* GetBackMatrix(float out[3]) override {
        out[0] = position.x + 0.25f;
        out[1] = position.y;
        out[2] = position.z;
        return out;
    }
    bool GetScriptCamera(std::uint32_t, dxlib::Vector3*, dxlib::Vector3*) override { return scriptCamera; }
    // Full life every round.
    void ResetRound(int, int) override { maxLife = life = 1000; }
    // Behind and above the character, a little to its right, looking at the middle of the stage.
    void UpdateCamera() override {
        cameraPosition =
            dxlib::Vector3(position.x + 2.5f, position.y + 4.0f, position.z + (side == 0 ? -7.0f : 7.0f));
        cameraLookAt = dxlib::Vector3(0.0f, 1.0f, 0.0f);
    }

    Log* log;
    std::string tag;
    int downFrame = -1;
    bool scriptCamera = false;
    std::function<void(DrawnPlayer&)> draw;
    game::CollisionRecord collision[2];
};

// A flat stage at height 0 that logs its two passes; the props pass runs `props` (to queue objects).
class RecordingField final : public game::IField {
public:
    explicit RecordingField(Log* log) : log(log) {}
    int GetFieldNo() const override { return 98; }
    gmlib::smart_ptr<game::IField> Clone() const override {
        auto* copy = new RecordingField(*this);
        copy->tag = "mirror ";
        return gmlib::smart_ptr<game::IField>(copy);
    }
    int Load(game::IFieldFileLoader*) override { return 0; }
    int LoadParam(game::IFieldFileLoader*) override { return 0; }
    void Reset() override {}
    void Draw() override {
        if (log != nullptr) log->push_back(tag + "stage" + States());
        if (draw) draw();
    }
    void DrawProps() override {
        if (log != nullptr) log->push_back(tag + "props" + States());
        if (props) props();
    }
    void Update() override {}
    void Step() override {}
    int GetFrame() const override { return 0; }
    dxlib::Vector3 GetStartPosition(int side) override {
        return dxlib::Vector3(0.0f, 0.0f, side == 0 ? -2.0f : 2.0f);
    }
    const float* GetDrawInfo() const override { return light; }
    float GetHeight(const dxlib::Vector3&, float) const override { return height; }
    float GetHeight2(const dxlib::Vector3&, float) const override { return height; }
    float GetFloorHeight(const dxlib::Vector3&) const override { return height; }
    int BuildHeightMap() override { return 0; }

    Log* log;
    std::string tag;
    float height = 0.0f;
    float light[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    std::function<void()> draw;
    std::function<void()> props;
};

// A translucent object that logs its DrawAlpha.
class QueuedObject final : public game::IAlphaDrawable {
public:
    QueuedObject(std::string name, Log* log) : name(std::move(name)), log(log) {}
    void DrawAlpha() override { log->push_back("alpha " + name + States()); }
    std::string name;
    Log* log;
};

// A weapon that stays where it is put, hits nothing and logs its translucent draw.
class StillWeapon final : public game::IWeapon {
public:
    StillWeapon(int side, const dxlib::Vector3& at, float weaponSize, std::string name, Log* log)
        : name(std::move(name)), log(log) {
        ownerSide = side;
        position = previousPosition = at;
        size = weaponSize;
        lifetime = 100000;
    }
    int GetWeaponId() override { return 0; }
    std::uint32_t GetWeaponKey() override { return 0; }
    const game::CollisionRecord* GetCollision(int query) override {
        if (query == 0) {
            end[0] = {};
            return end;
        }
        return OneSphere(end, position, size * 0.5f);
    }
    void Update(game::IBattle*) override { ++age; }
    void DrawAlpha() override {
        log->push_back("alpha " + name + States());
        if (draw) draw(*this);
    }
    std::string name;
    Log* log;
    std::function<void(StillWeapon&)> draw;
    game::CollisionRecord end[2];
};

}  // namespace battle_draw_test
