// The battle's frame: camera, stage, blob shadows, characters, weapons, effects, the translucent
// queue farthest first (before and after the stage's props), the collision spheres and, last, the
// head-up display. During the instant replay the main battle shows its mirror's frame instead.
#include "game/battle/BattleDraw.h"

#include <algorithm>
#include <cmath>

#include "game/battle/BattleObject.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/Extra.h"
#include "game/battle/HitSpheres.h"
#include "game/battle/Hud.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/Player.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/Weapon.h"
#include "game/stages/FieldServices.h"
#include "graphics/Direct3D.h"
#include "graphics/Graphics2D.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {

// One full turn in radians. The camera shake divides it by ten, so its sine repeats every ten down
// frames.
constexpr float kTwoPi = 6.2831855f;
// A character this close to the camera (horizontally) would fill the screen from inside.
constexpr float kNearCameraDistance = 0.4f;
// Blob shadows float this far above the ground.
constexpr float kShadowLift = 0.05f;

// A function-local static: it is created on the first call and is the one copy that both the
// setter and the getter use.
BattleDrawSettings& DrawSettings() {
    static BattleDrawSettings settings;
    return settings;
}

// This returns a reference so the setter can store into it. It starts null, and this file only
// points at the loader and never deletes it.
IBattleTextureLoader*& TextureLoader() {
    static IBattleTextureLoader* loader = nullptr;
    return loader;
}

// This is the device of the single Direct3D instance. Draw returns when it is null; the helpers
// called after that check use it without testing it again.
IDirect3DDevice9* Device() {
    return dxlib::Direct3D::GetInstance()->GetDevice().get();
}

// The type is kept on the CPU side even while no effect is loaded, and it is only pushed to the
// shader when the effect exists.
void SetDrawType(dxlib::StandardEffect* standard, int type) {
    standard->drawType = type;
    if (standard->effect.effect != nullptr) standard->effect.effect->SetInt(standard->drawTypeHandle, type);
}

// The four floats are copied first and then uploaded as one D3DXVECTOR4, which relies on
// lightDirection being four contiguous floats. DrawCharacters uses this to save and restore the
// stage light.
void SetLight(dxlib::StandardEffect* standard, const float light[4]) {
    std::copy(light, light + 4, standard->lightDirection);
    if (standard->effect.effect != nullptr)
        standard->effect.effect->SetVector(standard->lightDirectionHandle,
                                           reinterpret_cast<const D3DXVECTOR4*>(standard->lightDirection));
}

// Set 1 is the collision set shown in wireframe: for characters it is the set weapons are tested
// against, for weapons the set tested against other weapons.
void DrawCollisions(ICollision* object) {
    if (object != nullptr) DrawHitSpheres(object->GetCollision(1));
}

}  // namespace

void SetBattleDrawSettings(const BattleDrawSettings& settings) {
    DrawSettings() = settings;
}

const BattleDrawSettings& GetBattleDrawSettings() {
    return DrawSettings();
}

void SetBattleTextureLoader(IBattleTextureLoader* loader) {
    TextureLoader() = loader;
}

IBattleTextureLoader* GetBattleTextureLoader() {
    return TextureLoader();
}

void DrawShadowCaster(IBattle* battle, int side, const dxlib::Matrix& lightViewProjection) {
    IPlayer* player = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    if (player == nullptr || !GetFieldSettings().drawCharacters) return;
    // Both pointers refer to the caller's matrix, which only lives for this call. Clearing them
    // after BindFrames makes later ordinary draws go back to the normal path.
    shadowMapViewProjection = &lightViewProjection;
    skinnedShadowMapViewProjection = &lightViewProjection;
    player->BindFrames();
    shadowMapViewProjection = nullptr;
    skinnedShadowMapViewProjection = nullptr;
}

dxlib::Vector3 GetShadowCasterPosition(IBattle* battle, int side) {
    IPlayer* player = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    // A missing battle or character answers the origin instead of failing.
    return player != nullptr ? player->position : dxlib::Vector3(0.0f, 0.0f, 0.0f);
}

void CBattle::Draw(bool advanceFrame) {
    // The counter advances before the device check, so frames are still counted while no device
    // exists.
    if (advanceFrame) ++frameCounter;
    IDirect3DDevice9* device = Device();
    if (device == nullptr) return;

    // The main battle hands the whole frame to its mirror during the replay, and the running
    // battle is switched for as long as the mirror draws. The IsMirror test stops the mirror from
    // forwarding to itself. The label is drawn after the running battle is restored, so it lies on
    // top of the mirror's frame.
    if (state == kReplay && !IsMirror()) {
        SetRunningBattle(mirror);
        mirror->Draw(advanceFrame);
        SetRunningBattle(this);
        DrawReplayLabel();
        return;
    }

    // The screen drawn over the last frame (a pause menu, the continue question) may have left the
    // depth test off with its 2D drawing; without it a character's outline covers its body.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // This must run before anything is drawn, because it sets the view, world, light and
    // view-projection that every later draw uses.
    SetUpCamera();
    const FieldSettings& fieldSettings = GetFieldSettings();

    if (!field.IsEmpty()) field->Draw();
    alphaQueue.clear();

    if (fieldSettings.drawCharacters) {
        // Blob shadows are drawn only when the stage's shadow setting is exactly 1.
        if (fieldSettings.drawShadow == 1) DrawCharacterShadows();
        DrawCharacters();
    }
    // Weapon shadows do not depend on the character switch.
    DrawWeaponShadows();

    // DrawWeaponShadows leaves depth writes off; without turning them back on here, weapons and
    // effects would not occlude each other.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    for (int list = 0; list < 2; ++list)
        for (int side = 0; side < 2; ++side)
            for (const auto& weapon : weapons[list][side]) weapon->Draw();
    for (int side = 0; side < 2; ++side)
        for (const auto& extra : extras[side]) extra->Draw();

    if (GetBattleDrawSettings().hitSpheres) DrawHitSphereDisplay();

    // The translucent queue is drawn twice. DrawAlphaQueue empties the queue, so the second call
    // draws only what the stage props queued.
    DrawAlphaQueue();
    if (!field.IsEmpty()) field->DrawProps();
    DrawAlphaQueue();

    // DrawAlphaQueue leaves culling off and depth writes off, so both are restored here before the
    // HUD and the next frame.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

    // The HUD is drawn last so it lies over the whole scene.
    DrawHud(MakeHudSnapshot());
}

void CBattle::DrawReplayLabel() {
    IDirect3DDevice9* device = Device();
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetFVF(dxlib::kVertex2DFvf);
    // The label blinks in 40-frame cycles: for stateFrame 0 to 19 it is shown, and for 20 to 39 it
    // is hidden.
    if ((stateFrame / 20) % 2 == 0) {
        dxlib::Graphics2D g;
        g.Begin();
        g.DrawTexture(partsTexture.get(), 320, 240, 112, 16, 304, 272, 112, 16,
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

void CBattle::SetUpCamera() {
    IDirect3DDevice9* device = Device();
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    dxlib::Vector3 eye = cameraPos;
    dxlib::Vector3 at = cameraAt;
    dxlib::Vector3 up(0.0f, 1.0f, 0.0f);
    // A localSide of 1 takes side 1's view. Any other value, including -1, takes side 0's view.
    IPlayer* local = players[localSide == 1 ? 1 : 0].get();
    if (local != nullptr) {
        dxlib::Matrix turn;
        // The up vector follows the local character's camera yaw and roll, with no pitch, so the
        // picture tilts with that character.
        dxlib::MatrixRotationYawPitchRoll(&turn, local->cameraAngles.y, 0.0f, local->cameraAngles.z);
        const dxlib::Vector3 straightUp(0.0f, 1.0f, 0.0f);
        dxlib::Vec3TransformCoord(&up, &straightUp, &turn);
        // While the down frame is non-negative, eye and target move together along the tilted up
        // axis by 0.1 × sin(2π(t+1)/10), which shakes the view without turning it. For example, t
        // = 0 gives sin(36°) ≈ 0.588, an offset of about 0.059, and t = 4 gives 0.
        const int t = local->GetDownFrame();
        if (t >= 0) {
            const dxlib::Vector3 step(0.0f, 0.1f, 0.0f);
            dxlib::Vector3 d;
            dxlib::Vec3TransformCoord(&d, &step, &turn);
            const float s = std::sin(kTwoPi * static_cast<float>(t + 1) / 10.0f);
            eye = dxlib::Vector3(eye.x + s * d.x, eye.y + s * d.y, eye.z + s * d.z);
            at = dxlib::Vector3(at.x + s * d.x, at.y + s * d.y, at.z + s * d.z);
        }
    }
    dxlib::MatrixLookAtLH(&drawView, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &drawView);
    const dxlib::Matrix identity{kHudIdentity};
    device->SetTransform(D3DTS_WORLD, &identity);
    // The projection is read back from the device rather than set here, and it is kept in
    // drawProjection for the HUD snapshot.
    device->GetTransform(D3DTS_PROJECTION, &drawProjection);
    const float* light = GetStageDrawInfo();
    if (light != nullptr) SetLight(standard, light);
    // The effect needs view × projection in that order to match the device's transforms.
    dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &drawView, &drawProjection);

    // Distance is the full 3D distance between the two characters. It stays 0 when either
    // character is missing.
    playerDistance = 0.0f;
    if (!players[0].IsEmpty() && !players[1].IsEmpty()) {
        const dxlib::Vector3& a = players[0]->position;
        const dxlib::Vector3& b = players[1]->position;
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        playerDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
}

void CBattle::DrawShadowMesh(const dxlib::Matrix& world) {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    // Nothing is drawn when the shadow mesh is missing or the shader is not loaded.
    if (shadowMesh.IsEmpty() || standard->effect.effect == nullptr) return;
    standard->SetTransform(&world);
    SetDrawType(standard, 0);
    standard->DrawMesh(*shadowMesh,
                       dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
}

// Blobs are depth-tested but do not write depth, so characters drawn afterwards at the same height
// are not clipped by them.
void CBattle::DrawCharacterShadows() {
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (const auto& player : players) {
        if (player.IsEmpty()) continue;
        float centre[3] = {0.0f, 0.0f, 0.0f};
        player->GetBackMatrix(centre);
        const dxlib::Vector3 c(centre[0], centre[1], centre[2]);
        // The blob sits on the ground under the character's centre, not at the character's own
        // height, so a jumping character keeps its shadow on the floor.
        const float h = GetStageHeight(&c, player->GetRadius());
        dxlib::Matrix scale, turn;
        dxlib::MatrixScaling(&scale, 2.0f, 1.0f, 2.0f);
        dxlib::MatrixRotationY(&turn, player->facingAngles.y);
        const dxlib::Matrix move = TranslationMatrix(dxlib::Vector3(c.x, h + kShadowLift, c.z));
        // With D3DX row-vector matrices, scale × turn × move means the blob is first widened to 2
        // × 1 × 2, then turned to the facing, then moved into place.
        dxlib::MatrixMultiplyInPlace(&scale, &turn);
        dxlib::MatrixMultiplyInPlace(&scale, &move);
        DrawShadowMesh(scale);
    }
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void CBattle::DrawCharacters() {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    for (const auto& player : players) {
        if (player.IsEmpty()) continue;
        const float dx = player->position.x - cameraPos.x;
        const float dz = player->position.z - cameraPos.z;
        // A character within 0.4 of the camera horizontally is skipped; its height is ignored in
        // that test.
        if (std::sqrt(dx * dx + dz * dz) <= kNearCameraDistance) continue;
        dxlib::Vector3 eye, at;
        // While the character's script camera 0 is active, the light comes from along its facing,
        // tilted down. For example, yaw 0 gives (0, -0.7, 1) normalised ≈ (0, -0.57, 0.82). The
        // stage light is saved and put back afterwards, so the other character and the rest of the
        // frame keep it.
        if (player->GetScriptCamera(0, &eye, &at)) {
            float saved[4];
            std::copy(standard->lightDirection, standard->lightDirection + 4, saved);
            const float yaw = player->facingAngles.y;
            const dxlib::Vector3 front(std::sin(yaw), -0.7f, std::cos(yaw));
            dxlib::Vector3 light;
            dxlib::Vec3Normalize(&light, &front);
            const float frontLight[4] = {light.x, light.y, light.z, 0.0f};
            SetLight(standard, frontLight);
            player->BindFrames();
            SetLight(standard, saved);
        } else {
            player->BindFrames();
        }
    }
}

void CBattle::DrawWeaponShadows() {
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (int side = 0; side < 2; ++side) {
        // Only weapon list 0 casts shadows.
        for (const auto& weapon : weapons[0][side]) {
            const float r = weapon->GetRadius();
            // A weapon with radius 0 casts none; otherwise the blob's diameter is 2r.
            if (r == 0.0f) continue;
            const dxlib::Vector3 p = weapon->position;
            const float h = GetStageHeight2(&p, 0.0f);
            dxlib::Matrix scale;
            dxlib::MatrixScaling(&scale, 2.0f * r, 1.0f, 2.0f * r);
            const dxlib::Matrix move = TranslationMatrix(dxlib::Vector3(p.x, h + kShadowLift, p.z));
            dxlib::MatrixMultiplyInPlace(&scale, &move);
            DrawShadowMesh(scale);
        }
    }
}

// All collision sets are drawn in green wireframe, and solid fill is restored afterwards so the
// rest of the frame is unaffected.
void CBattle::DrawHitSphereDisplay() {
    IDirect3DDevice9* device = Device();
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    if (standard->effect.effect != nullptr) {
        const D3DXVECTOR4 green(0.0f, 1.0f, 0.0f, 1.0f);
        standard->effect.effect->SetVector(standard->materialDiffuse, &green);
    }
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    for (const auto& player : players) DrawCollisions(player.get());
    for (int list = 0; list < 2; ++list)
        for (int side = 0; side < 2; ++side)
            for (const auto& weapon : weapons[list][side]) DrawCollisions(weapon.get());
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}

void CBattle::DrawAlphaQueue() {
    IDirect3DDevice9* device = Device();
    // The queue is sorted ascending by key and then walked in reverse, so the largest key is drawn
    // first. std::sort is not stable, so entries with equal keys may come out in any order.
    std::sort(alphaQueue.begin(), alphaQueue.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Translucent surfaces do not write depth, so ones behind still show through. Culling is off
    // so both faces of a surface are drawn.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (auto entry = alphaQueue.rbegin(); entry != alphaQueue.rend(); ++entry) entry->second->DrawAlpha();
    // The queue is emptied so a second call in the same frame draws only entries added in between.
    alphaQueue.clear();
}

}  // namespace game
