// Character 04 on the fake running battle: a bare figure whose named frames the tests place (with
// a bone offset on the pod rack), a script the tests write, counted sounds and told-apart pictures
// in every slot, and the test character as the opponent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "game/battle/Billboard.h"
#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Weapon.h"
#include "game/characters/player04/Player.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace player04test {

inline constexpr const char* kRack = "Frame91_pod_END_1";

// The frames the character reads, in the order of the test figure's chain.
inline const std::vector<std::string> kFrames = {
    "Frame1_hips_1",   "Frame27_body_1",      "Frame33_head_END_1",  "Frame22_lFoot_1",
    "Frame13_rFoot_1", "Frame57_rHand_END_1", "Frame43_lHand_END_1", kRack};

// A test figure whose rack frame carries a skin bone offset.
class OffsetFigure final : public game::PlayerFigure {
public:
    explicit OffsetFigure(game::testing::TestFigure* inner) : inner(inner) {}
    PlayerFigure* Clone() override {
        return new OffsetFigure(static_cast<game::testing::TestFigure*>(inner->Clone()));
    }
    dxlib::AnimationManager& GetAnimation() override { return inner->GetAnimation(); }
    std::size_t GetFrameCount() const override { return inner->GetFrameCount(); }
    void ResetPose() override { inner->ResetPose(); }
    void UpdateCombinedMatrices(const dxlib::Matrix* parent) override {
        inner->UpdateCombinedMatrices(parent);
    }
    const dxlib::Matrix* GetFrameMatrix(const std::string& name) override {
        return inner->GetFrameMatrix(name);
    }
    const dxlib::Matrix* GetBoneOffsetMatrix(const std::string& name) override {
        return name == kRack ? &offset : nullptr;
    }
    std::size_t GetMaterialCount() const override { return inner->GetMaterialCount(); }
    D3DMATERIAL9& GetMaterial(std::size_t index) override { return inner->GetMaterial(index); }

    std::unique_ptr<game::testing::TestFigure> inner;
    dxlib::Matrix offset{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.1f, -0.2f, 0.3f, 1};
};

inline dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

inline dxlib::Vector3 Transformed(const dxlib::Vector3& p, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &p, &m);
    return out;
}

class Player04Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        player = std::make_unique<game::player04::CPlayer>(0);
        opponent = std::make_unique<game::testing::TestPlayer>(1);
        battle.players[0] = player.get();
        battle.players[1] = opponent.get();
        figure = game::testing::TestFigure::Create(kFrames, 2, 0);
        offsetFigure = new OffsetFigure(figure);
        player->figure = gmlib::smart_ptr<game::PlayerFigure>(offsetFigure);
        player->skinMeshes.resize(3);
        player->meshes.resize(9);
        for (int slot = 0; slot < 4; ++slot) {
            auto* texture = new dxlib::Texture();
            ASSERT_EQ(D3D_OK, device->CreateTexture(16 * (slot + 1), 16, 1, 0, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_MANAGED, &texture->texture, nullptr));
            player->textures.emplace_back(texture);
        }
        for (int slot = 0; slot < 9; ++slot) {
            sounds.push_back(new game::testing::CountingSound());
            player->sounds.emplace_back(sounds.back());
        }
        for (auto& gauge : player->gauge) gauge = game::IPlayer::kGaugeFull;
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
    }

    void SetScript(const std::string& text) {
        std::string error;
        gmlib::CParam* root =
            gmlib::CParam::LoadFile(text.c_str(), static_cast<unsigned>(text.size()), &error);
        ASSERT_NE(nullptr, root) << error;
        player->param = std::shared_ptr<const gmlib::IParam>(root);
    }
    // Places frame `name` of the figure at `at` (model space, unturned).
    void Place(const std::string& name, const dxlib::Vector3& at) {
        for (std::size_t i = 0; i < kFrames.size(); ++i) {
            if (kFrames[i] != name) continue;
            figure->combined[i] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
        }
    }
    void At(std::uint32_t motion, std::uint32_t time) {
        player->motion = motion;
        player->motionTime = time;
    }
    IDirect3DTexture9* Picture(int slot) const { return player->textures[slot]->texture; }
    template <class T>
    std::vector<T*> Extras() {
        std::vector<T*> found;
        for (auto& extra : battle.extras[0])
            if (auto* e = dynamic_cast<T*>(extra.get())) found.push_back(e);
        return found;
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::player04::CPlayer> player;
    std::unique_ptr<game::testing::TestPlayer> opponent;
    game::testing::TestFigure* figure = nullptr;
    OffsetFigure* offsetFigure = nullptr;
    std::vector<game::testing::CountingSound*> sounds;  // held by the player
};

// Equality within 1e-4 in each coordinate.
inline ::testing::AssertionResult Near(const dxlib::Vector3& expected, const dxlib::Vector3& actual) {
    const float e = 1e-4f;
    if (std::abs(expected.x - actual.x) < e && std::abs(expected.y - actual.y) < e &&
        std::abs(expected.z - actual.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

inline ::testing::AssertionResult NearMatrix(const dxlib::Matrix& expected, const dxlib::Matrix& actual) {
    const float* e = &expected._11;
    const float* a = &actual._11;
    for (int i = 0; i < 16; ++i)
        if (std::abs(e[i] - a[i]) > 1e-4f)
            return ::testing::AssertionFailure()
                   << "element " << i << ": expected " << e[i] << ", got " << a[i];
    return ::testing::AssertionSuccess();
}

}  // namespace player04test
