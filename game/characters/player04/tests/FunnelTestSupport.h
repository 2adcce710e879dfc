// Character 04's pods on the fake battle: a script with the pods' structs, and a step of the
// weapons that runs as the battle's does (those added in a frame run from the next one; the dead
// leave in list order through OnVanish).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/player04/AutoFunnel.h"
#include "game/characters/player04/tests/Player04TestSupport.h"

namespace player04test {

inline dxlib::Matrix Translation(float x, float y, float z) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// The pods at home, the centre rows' frames and costs, and the pods' structs; `walk` is the body
// of the walking attack's struct.
inline std::string FunnelScript(const std::string& walk) {
    return R"(
cw_fire_cancel_qmyrgxma 5, 9
walk_cw_cost_yrmyqrja 100
slide_cw_frames_lizehxf 5
slide_cw_cost_kgoxgka 100
crouch_cw_frames_wnkkcgo 5
crouch_cw_cost_fkjcjjc 100
jump_cw_frames_cgrvqgr 5
jump_cw_cost_tltkkph 100
dash8_cw_frames_cygpgrb 5
dash8_cw_cost_umiqmea 100
dash6_cw_frames_awbdrlb 5
dash6_cw_cost_gcnqmuna 100
dash2_cw_frames_znziwuea 5
dash2_cw_cost_daxmjhja 100
cw_fire_offset_oblkbsq 0.1, 0.2, 0.3
cw_fire_bone_mhbqxcg "Frame91_pod_END_1"
funnel_bone "Frame91_pod_END_1"
funnel_yaw_itkgaip 20, 35, 50
funnel_pitch_clczetc -30, -10, 10
funnel_roll_hnhipeq 10, 20, 30
funnel_x_lrbshwe 0.18, 0.26, 0.3
funnel_y_oldpesf 0.25, 0.08, -0.1
funnel_z_mwfxaof -0.05, -0.08, -0.1
@funnel
	trail_length_mzlyklc 3
	alpha 0.5
@funnel_return
	lifetime 30
@funnel_walk
)" + walk + R"(
@funnel_slide
	lifetime 100
	ready_length 10
	move_length 30
	delay_l_rzjkmkl 0, 4, 8
	delay_r_moispyr 0, 4, 8
@funnel_crouch
	lifetime 100
	ready_length 10
	move_length 30
	ready_move 0.5
	delay_l_rzjkmkl 0, 4, 8
	delay_r_moispyr 0, 4, 8
	fire_pos_plnvjse 1, 2, 3, 4, 5, 6, 7, 8, 9
@funnel_jump
	lifetime 100
@funnel_dash6
	lifetime 100
@funnel_dash2
	lifetime 100
@funnel_dash8
	scale 0.5
	lifetime 40
	speed 0.2
	ready_length 4
	pos 0.5, 1, 2
	funnel_yaw_itkgaip 10, 20, 30
	funnel_pitch_clczetc 5, 15, 25
	funnel_roll_hnhipeq 30, 60, 90
	funnel_x_lrbshwe 0.5, -0.5, 0
	funnel_y_oldpesf 0.6, 0.1, -0.6
	funnel_z_mwfxaof 0.1, 0.2, 0.3
)";
}

inline const std::string kWalkStruct = R"(	lifetime 100
	ready_length 10
	move_length 30
	ready_move 0.5
	delay_l_rzjkmkl 0, 4, 8
	delay_r_moispyr 1, 5, 9
	fire_pos_plnvjse 1, 2, 3, 4, 5, 6, 7, 8, 9)";

class Player04FunnelTest : public Player04Test {
protected:
    void SetUp() override {
        Player04Test::SetUp();
        SetScript(FunnelScript(kWalkStruct));
        player->ResetRound(100, 100);
        Place(kRack, dxlib::Vector3(0.0f, 1.4f, -0.2f));
        for (auto& gauge : player->gauge) gauge = game::IPlayer::kGaugeFull;
        player->position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
        player->facingAngles.y = 0.5f;
        PlaceHome();
        opponent->position = dxlib::Vector3(-3.0f, 0.5f, 9.0f);
        opponent->facingAngles.y = -2.0f;
        opponent->aimPoint = dxlib::Vector3(-3.0f, 1.5f, 9.0f);
    }
    // The sets at home placed as the frame places them.
    void PlaceHome() {
        const dxlib::Matrix boneWorld = Product(player->PodBoneMatrix(), player->BodyMatrix());
        player->PlacePods(true, {-1.0f, 1.0f, -1.0f}, false, boneWorld);
        player->PlacePods(false, {1.0f, 1.0f, 1.0f}, true, boneWorld);
    }
    // One frame of the weapons of side 0.
    void StepWeapons() {
        const std::vector<gmlib::smart_ptr<game::IWeapon>> running = battle.weapons[0];
        for (const auto& weapon : running) weapon->Update(&battle);
        RemoveDead();
    }
    // The battle's removal of the dead after a frame's hits.
    void RemoveDead() {
        auto& live = battle.weapons[0];
        std::vector<gmlib::smart_ptr<game::IWeapon>> kept;
        const std::vector<gmlib::smart_ptr<game::IWeapon>> all = live;
        live.clear();
        for (const auto& weapon : all) {
            if (weapon->dead != 0)
                weapon->OnVanish();
            else
                kept.push_back(weapon);
        }
        kept.insert(kept.end(), live.begin(), live.end());
        live = kept;
    }
    // How often the owner's sound 6 was played.
    int LaunchSounds() const {
        return static_cast<int>(std::count(battle.sounds.begin(), battle.sounds.end(), sounds[6]));
    }
    template <class T>
    std::vector<T*> Weapons() {
        std::vector<T*> found;
        for (auto& weapon : battle.weapons[0])
            if (auto* w = dynamic_cast<T*>(weapon.get())) found.push_back(w);
        return found;
    }
    // RotY(facing) × T(position) of a character.
    static dxlib::Matrix Placement(const game::IPlayer& p) {
        dxlib::Matrix m;
        dxlib::MatrixRotationY(&m, p.facingAngles.y);
        m._41 = p.position.x;
        m._42 = p.position.y;
        m._43 = p.position.z;
        return m;
    }
    static dxlib::Vector3 Where(const dxlib::Matrix& m) { return dxlib::Vector3(m._41, m._42, m._43); }
};

}  // namespace player04test
