// Character 04 on the fake running battle (game::testing::CharacterTest) with the frames it reads and
// a bone offset on the pod rack.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/Billboard.h"
#include "game/characters/Weapon.h"
#include "game/characters/player04/Player.h"
#include "game/characters/testing/CharacterTest.h"

namespace player04test {

// The only frame name for which OffsetFigure returns a bone offset; it is also the last entry of
// kFrames.
inline constexpr const char* kRack = "Frame91_pod_END_1";

// The frames the character reads, in the order of the test figure's chain.
inline const std::vector<std::string> kFrames = {
    "Frame1_hips_1",   "Frame27_body_1",      "Frame33_head_END_1",  "Frame22_lFoot_1",
    "Frame13_rFoot_1", "Frame57_rHand_END_1", "Frame43_lHand_END_1", kRack};

// A test figure whose rack frame carries a skin bone offset.
class OffsetFigure final : public game::PlayerFigure {
public:
    // Takes ownership of the inner figure; every override except GetBoneOffsetMatrix forwards to
    // it unchanged.
    explicit OffsetFigure(game::testing::TestFigure* inner) : inner(inner) {}
    // Clones the inner figure and wraps it in a new OffsetFigure, so the copy starts from the
    // default offset below and not from any value written into this one's offset; the cast relies
    // on the inner clone being a TestFigure.
    PlayerFigure* Clone() override {
        return new OffsetFigure(static_cast<game::testing::TestFigure*>(inner->Clone()));
    }
    dxlib::AnimationManager& GetAnimation() override { return inner->GetAnimation(); }
    std::size_t GetFrameCount() const override { return inner->GetFrameCount(); }
    void ResetPose() override { inner->ResetPose(); }
    void UpdateCombinedMatrices(const dxlib::Matrix* parent) override {
        inner->UpdateCombinedMatrices(parent);
    }
    const dxlib::Matrix* GetFrameMatrix(std::string_view name) override {
        return inner->GetFrameMatrix(name);
    }
    const dxlib::Matrix* GetBoneOffsetMatrix(const std::string& name) override {
        // Null for every name but kRack, so the rack frame is the only one whose skin offset
        // enters the pod maths.
        return name == kRack ? &offset : nullptr;
    }
    std::size_t GetMaterialCount() const override { return inner->GetMaterialCount(); }
    D3DMATERIAL9& GetMaterial(std::size_t index) override { return inner->GetMaterial(index); }

    std::unique_ptr<game::testing::TestFigure> inner;
    // Element order runs from _11: the upper three rows hold a rotation with no scale, and the
    // last row holds the translation 0.1, -0.2, 0.3.
    dxlib::Matrix offset{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.1f, -0.2f, 0.3f, 1};
};

// Returns a × b by value; the tests chain it left to right, as in rotation, move, bone offset,
// frame, body.
inline dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

// Transforms p as a point, so m's translation row applies.
inline dxlib::Vector3 Transformed(const dxlib::Vector3& p, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &p, &m);
    return out;
}

class Player04Test : public game::testing::CharacterTest<game::player04::CPlayer> {
protected:
    // The base is given the frame names in chain order plus four counts that the shown tests do
    // not read.
    Player04Test() : CharacterTest({kFrames, 3, 9, 4, 9}) {}
    game::PlayerFigure* MakeFigure(game::testing::TestFigure* bare) override {
        // Keeps a non-owning pointer so tests can read the offset matrix; the returned figure
        // becomes the player's.
        offsetFigure = new OffsetFigure(bare);
        return offsetFigure;
    }

    OffsetFigure* offsetFigure = nullptr;  // the player's figure
};

using game::testing::Near;

// Reads each matrix as 16 contiguous floats from _11 and fails on the first element off by more
// than 1e-4, reporting its index 0..15 in row order.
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
