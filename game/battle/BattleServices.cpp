// What characters, weapons, effects, stages and the pause scenes ask of the running battle: new
// weapons and effects, sounds, the translucent queue, stage heights, movement through the stage,
// side swapping, the stage music and the camera.
#include <algorithm>
#include <cmath>

#include "game/battle/BattleDraw.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Extra.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"
#include "graphics/Math.h"

namespace game {

namespace {

// The quarter turn SideTest probes and MoveWithinStage starts its slide angle from.
constexpr float kHalfPi = 1.5707964f;
// A body may step up this much.
constexpr float kStepHeight = 0.1f;

dxlib::Vector3 Add(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

dxlib::Vector3 Scale(const dxlib::Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

float Length(const dxlib::Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// v turned about the vertical axis by `angle`; y becomes 0.
dxlib::Vector3 Turn(const dxlib::Vector3& v, float angle) {
    // Rotation about y: with angle kHalfPi, (1,0,0) turns to (0,0,1).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.z * s, 0.0f, v.x * s + v.z * c};
}

// Answers the running battle's character radii and camera to the stages.
class BattleFieldHost final : public IFieldHost {
public:
    float GetPlayerRadius(int side) const override {
        IBattle* battle = GetRunningBattle();
        IPlayer* player = battle != nullptr ? battle->GetPlayer(side) : nullptr;
        return player != nullptr ? player->GetRadius() : 0.0f;
    }
    dxlib::Vector3 GetCameraPos() const override {
        IBattle* battle = GetRunningBattle();
        return battle != nullptr ? *battle->GetCameraPos() : dxlib::Vector3(0.0f, 0.0f, 0.0f);
    }
    // ---- The shadow-map pass's seams (BattleDraw.cpp).
    dxlib::Texture* GetSharedTexture(int index) const override {
        IBattle* battle = GetRunningBattle();
        return battle != nullptr ? battle->GetSharedTexture(index).get() : nullptr;
    }
    dxlib::Vector3 GetPlayerPosition(int side) const override {
        return GetShadowCasterPosition(GetRunningBattle(), side);
    }
    void DrawShadowCaster(int side, const dxlib::Matrix& lightViewProjection) override {
        game::DrawShadowCaster(GetRunningBattle(), side, lightViewProjection);
    }
};

}  // namespace

IFieldHost& GetBattleFieldHost() {
    // One host object serves every battle; it keeps no state of its own.
    static BattleFieldHost host;
    return host;
}

void CBattle::PlaySound(dxlib::ISoundBuffer* sound) {
    // Sounds are gathered for the frame, not played here; null requests are ignored.
    if (sound != nullptr) frameSounds.insert(sound);
}

void CBattle::AddAlphaDrawable(const dxlib::Vector3* position, IAlphaDrawable* drawable) {
    // Each drawable is queued with its distance from the current camera position; position must
    // not be null.
    const dxlib::Vector3 d(position->x - cameraPos.x, position->y - cameraPos.y, position->z - cameraPos.z);
    alphaQueue.emplace_back(Length(d), drawable);
}

void CBattle::AddWeapon(const gmlib::smart_ptr<IWeapon>& weapon) {
    // Weapons whose owner is not side 0 or 1 are dropped; accepted ones wait in pending list 0,
    // while AddWeapon2 uses list 1.
    if (weapon.IsEmpty() || weapon->ownerSide < 0 || weapon->ownerSide > 1) return;
    pendingWeapons[0][weapon->ownerSide].push_back(weapon);
}

void CBattle::AddWeapon2(const gmlib::smart_ptr<IWeapon>& weapon) {
    if (weapon.IsEmpty() || weapon->ownerSide < 0 || weapon->ownerSide > 1) return;
    pendingWeapons[1][weapon->ownerSide].push_back(weapon);
}

void CBattle::AddExtra(const gmlib::smart_ptr<IExtra>& extra) {
    if (extra.IsEmpty() || extra->owner < 0 || extra->owner > 1) return;
    pendingExtras[extra->owner].push_back(extra);
}

float CBattle::GetStageHeight(const dxlib::Vector3* position, float radius) {
    // Without a stage every height reads 100, so IsFreeFrom finds a point free only for y of at
    // least 99.9.
    return field.IsEmpty() ? 100.0f : field->GetHeight(*position, radius);
}

float CBattle::GetStageHeight2(const dxlib::Vector3* point, float radius) {
    return field.IsEmpty() ? 100.0f : field->GetHeight2(*point, radius);
}

float CBattle::GetFloorHeight(const dxlib::Vector3* point) {
    return field.IsEmpty() ? 100.0f : field->GetFloorHeight(*point);
}

bool CBattle::IsFreeFrom(const dxlib::Vector3& point, float y, float radius) {
    // With y 1.0, a stage height of 1.08 is free and 1.2 is blocked.
    return GetStageHeight(&point, radius) <= y + kStepHeight;
}

// Returns the full move when its end is free; otherwise it bisects along v, stepping forward by
// the halved step after a free candidate and back after a blocked one, and returns the last free
// candidate or q. For a v of length 1 the step falls below 0.01 at round 9, after eight tests.
dxlib::Vector3 CBattle::ReachSearch(const dxlib::Vector3& q, const dxlib::Vector3& v, float radius) {
    const dxlib::Vector3 end = Add(q, v);
    if (IsFreeFrom(end, q.y, radius)) return end;
    dxlib::Vector3 step = Scale(v, 0.5f);
    dxlib::Vector3 candidate = Add(q, step);
    dxlib::Vector3 lastFree = q;
    for (int round = 1;; ++round) {
        step = Scale(step, 0.5f);
        if (round >= 9 && Length(step) < 0.01f) return lastFree;
        if (IsFreeFrom(candidate, q.y, radius)) {
            lastFree = candidate;
            candidate = Add(candidate, step);
        } else {
            candidate = Add(candidate, Scale(step, -1.0f));
        }
    }
}

// Bisects between 0 and startAngle for the smallest turn of d that leaves the point free: a free
// angle is kept and the next test turns less, a blocked one turns more, over 16 tests. Returns
// whether startAngle or any tested angle was free; with none, result stays startAngle.
bool CBattle::AngleSearch(const dxlib::Vector3& q, const dxlib::Vector3& d, float startAngle, float radius,
                          float* result) {
    bool found = IsFreeFrom(Add(q, Turn(d, startAngle)), q.y, radius);
    *result = startAngle;
    float a = startAngle / 2.0f;
    float step = startAngle / 4.0f;
    for (int round = 0; round < 16; ++round) {
        if (IsFreeFrom(Add(q, Turn(d, a)), q.y, radius)) {
            *result = a;
            found = true;
            a -= step;
        } else {
            a += step;
        }
        step /= 2.0f;
    }
    return found;
}

// Returns 1 when only the plus quarter turn is free, 2 when only the minus one is, 0 when neither;
// with both free it bisects from half a quarter turn for the first angle where one side alone is
// free, falling back to 1 after 16 rounds.
int CBattle::SideTest(const dxlib::Vector3& q, const dxlib::Vector3& d, float radius, bool* bothFree) {
    const bool plus = IsFreeFrom(Add(q, Turn(d, kHalfPi)), q.y, radius);
    const bool minus = IsFreeFrom(Add(q, Turn(d, -kHalfPi)), q.y, radius);
    *bothFree = plus && minus;
    if (plus && !minus) return 1;
    if (minus && !plus) return 2;
    if (!plus) return 0;
    float a = 0.7853982f;
    float step = 0.3926991f;
    for (int round = 0; round < 16; ++round) {
        const bool p = IsFreeFrom(Add(q, Turn(d, a)), q.y, radius);
        const bool m = IsFreeFrom(Add(q, Turn(d, -a)), q.y, radius);
        if (p && !m) return 1;
        if (m && !p) return 2;
        a += p ? -step : step;
        step /= 2.0f;
    }
    return 1;
}

dxlib::Vector3* CBattle::MoveWithinStage(dxlib::Vector3* out, const dxlib::Vector3* position,
                                         const dxlib::Vector3* move, float radius, bool airborne) {
    const dxlib::Vector3 p = *position;
    const dxlib::Vector3 m = *move;
    dxlib::Vector3 o = p;
    // Moves with no horizontal part, or whose end is free, are taken whole.
    if ((m.x == 0.0f && m.z == 0.0f) || IsFreeFrom(Add(p, m), p.y, radius)) {
        o = Add(p, m);
    } else {
        // Otherwise the vertical move is applied first and h goes as far as it can; h is never
        // zero here, so dividing by its length is defined.
        o.y += m.y;
        const dxlib::Vector3 h(m.x, 0.0f, m.z);
        const dxlib::Vector3 before = o;
        o = ReachSearch(o, h, radius);
        const float travelled = Length(dxlib::Vector3(o.x - before.x, o.y - before.y, o.z - before.z));
        // f is the share of h left, e.g. length 1 with 0.4 travelled gives f 0.6; a remainder
        // longer than 0.1 is probed at length 0.1.
        const float f = 1.0f - travelled / Length(h);
        const dxlib::Vector3 r = Scale(h, f);
        const float rLength = Length(r);
        const bool shortProbe = rLength > 0.1f;
        const dxlib::Vector3 probe = shortProbe ? Scale(r, 0.1f / rLength) : r;
        const dxlib::Vector3 anchor = o;

        bool bothFree = false;
        const int side = SideTest(o, probe, radius, &bothFree);
        // The remainder is turned toward the free side by the smallest free angle, and the full
        // remainder's angle replaces the probe's when the two are closer than 0.08726647.
        if (side != 0) {
            const float start = side == 1 ? kHalfPi : -kHalfPi;
            float a = start;
            static_cast<void>(AngleSearch(o, probe, start, radius, &a));
            if (shortProbe) {
                float a2 = start;
                if (AngleSearch(o, r, start, radius, &a2) && std::fabs(a - a2) < 0.08726647f) a = a2;
            }
            o = ReachSearch(o, Turn(r, a), radius);
            // If only one side was free at first and the probe is still blocked after the slide, a
            // disagreeing side test undoes it: with both ways free the body reaches from the
            // anchor along r, otherwise it is clamped below.
            if (!bothFree && !IsFreeFrom(Add(o, probe), o.y, radius)) {
                bool bothFree2 = false;
                const int side2 = SideTest(o, probe, radius, &bothFree2);
                if (side2 != side) {
                    if (side2 != 0 && bothFree2) {
                        o = ReachSearch(anchor, r, radius);
                    } else {
                        // Never fall back behind the anchor in the probe's direction.
                        const bool maxX = probe.x > 0.0f || (probe.x == 0.0f && probe.z <= 0.0f);
                        const bool maxZ = probe.z > 0.0f || (probe.z == 0.0f && probe.x <= 0.0f);
                        o.x = maxX ? std::max(o.x, anchor.x) : std::min(o.x, anchor.x);
                        o.z = maxZ ? std::max(o.z, anchor.z) : std::min(o.z, anchor.z);
                        // A blocked clamped point leaves the body at the anchor.
                        if (!IsFreeFrom(o, o.y, radius)) o = anchor;
                    }
                }
            }
        }
    }
    // Grounded bodies snap to the floor unless at least kStepHeight above it, e.g. y 1.05 over
    // floor 1.0 drops to 1.0 while 1.2 stays; airborne ones are only lifted when below it. The
    // negated tests also snap a NaN y.
    const float floor = GetStageHeight(&o, radius);
    if (airborne) {
        if (!(o.y >= floor)) o.y = floor;
    } else if (!(o.y >= floor + kStepHeight)) {
        o.y = floor;
    }
    *out = o;
    return out;
}

void CBattle::SwapSides() {
    sidesSwapped = !sidesSwapped;
    SwapCpuThinkers();
    SetLocalSide(1 - GetLocalSide());
}

void CBattle::ResumeBgm() {
    if (sounds.bgm.IsEmpty() || !bgmEnabled) return;
    // The music position comes from the state's frame count at 60 frames per second, e.g. kFight
    // at stateFrame 119 gives 120 frames, 2000 ms; a negative count starts from 0, and other
    // states do not restart the music.
    std::int64_t frames = 0;
    switch (state) {
        case kFight:
            frames = stateFrame + 1;
            break;
        case kKnockOut:
            frames = std::int64_t{stateFrame} - framesLeft + 4801;
            break;
        case kReplay:
            frames = std::int64_t{stateFrame} - framesLeft + 4921;
            break;
        default:
            return;
    }
    if (frames < 0) frames = 0;
    const auto milliseconds = static_cast<std::uint32_t>(frames * 1000 / 60);
    sounds.bgm->PlayLoop(sounds.bgm->MsecToBytes(milliseconds));
}

void CBattle::PauseBgm() {
    if (!sounds.bgm.IsEmpty() && sounds.bgm->IsPlaying()) sounds.bgm->Stop();
}

void CBattle::UpdateCamera() {
    // The fixed camera setting overrides every state.
    if (GetBattleSettings().fixedCamera) {
        cameraPos = dxlib::Vector3(-90.0f, 60.0f, -90.0f);
        cameraAt = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    IPlayer* player = GetPlayer(localSide);
    if (player == nullptr) return;
    switch (state) {
        case kIntro: {
            const dxlib::Vector3 p = player->cameraPosition;
            const dxlib::Vector3 a = player->cameraLookAt;
            // The intro camera starts pulled back along the look line and closes in: 120 remaining
            // frames give k 1, placing it at p + 1.2(p - a), and 0 frames put it at p.
            const float remaining = static_cast<float>(kIntroFrames - stateFrame);
            const float k = remaining * remaining / 14400.0f;
            cameraPos = dxlib::Vector3(p.x + k * (p.x - a.x) * 1.2f, p.y + k * (p.y - a.y) * 1.2f,
                                       p.z + k * (p.z - a.z) * 1.2f);
            cameraAt = a;
            break;
        }
        case kFight:
        case kKnockOut:
        case kReplay:
            cameraPos = player->cameraPosition;
            cameraAt = player->cameraLookAt;
            break;
        default: {
            // Other states use the player's scripted camera, held at frame 180 during kMatchEnd,
            // given relative to the player and placed by its yaw and position; with no script
            // camera the camera keeps its last values.
            const std::uint32_t frame = state == kMatchEnd ? 180u : static_cast<std::uint32_t>(stateFrame);
            dxlib::Vector3 eye;
            dxlib::Vector3 at;
            if (!player->GetScriptCamera(frame, &eye, &at)) break;
            dxlib::Matrix place;
            dxlib::MatrixRotationY(&place, player->facingAngles.y);
            place._41 = player->position.x;
            place._42 = player->position.y;
            place._43 = player->position.z;
            dxlib::Vec3TransformCoord(&cameraPos, &eye, &place);
            dxlib::Vec3TransformCoord(&cameraAt, &at, &place);
            break;
        }
    }
}

}  // namespace game
