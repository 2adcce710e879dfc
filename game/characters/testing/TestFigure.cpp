/*
 * Builds bare test figures and implements their figure operations. Create lays out a single chain
 * of frames, each the parent of the next, fills one identity combined matrix per frame and the
 * default materials, and optionally binds generated animation sets that turn frame 0. Clone shares
 * the frame vector through its shared_ptr but copies the combined matrices, materials and
 * animation state. UpdateCombinedMatrices must run before GetFrameMatrix returns current values.
 */
#include "game/characters/testing/TestFigure.h"

#include <cmath>

#include "graphics/AnimationImage.h"

namespace game::testing {

namespace {
// Rest transform of frame 0, start value of every combined matrix, and the parent used for frame 0
// when none is passed.
const dxlib::Matrix kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

TestFigure* TestFigure::Create(const std::vector<std::string>& names, std::size_t materialCount,
                               std::size_t sets) {
    auto* figure = new TestFigure;
    figure->frames = std::make_shared<std::vector<d3dx::FRAME>>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        d3dx::FRAME& frame = (*figure->frames)[i];
        frame.name = names[i];
        frame.index = static_cast<std::uint32_t>(i);
        // Parent index i - 1 and child i + 1 keep every parent before its child, which
        // UpdateCombinedMatrices relies on.
        frame.parent = i == 0 ? d3dx::FRAME::kNone : static_cast<std::uint32_t>(i - 1);
        frame.firstChild = i + 1 < names.size() ? static_cast<std::uint32_t>(i + 1) : d3dx::FRAME::kNone;
        frame.restTransform = kIdentity;
        // Row 4 holds the translation, so each non-root frame sits one unit up the y axis from its
        // parent.
        if (i != 0) frame.restTransform._42 = 1.0f;
        frame.transform = frame.restTransform;
    }
    figure->combined.assign(names.size(), kIdentity);
    figure->materials.assign(materialCount, D3DMATERIAL9{});

    // Each animation targets names[0], so there are no sets without at least one frame.
    if (sets != 0 && !names.empty()) {
        dxlib::AnimationImage image;
        image.trackCount = 2;
        for (std::size_t i = 0; i < sets; ++i) {
            // Integer arithmetic: set 0 ends at 10 * 4800 / 60 = 800, set 1 at 880.
            const float end = static_cast<float>((i + 10) * 4800 / 60);
            dxlib::AnimationImage::Animation turn;
            turn.name = names[0];
            // A quaternion (0, sin 0.25, 0, cos 0.25) turns by twice 0.25, that is 0.5 radians
            // about y.
            const float s = std::sin(0.25f), c = std::cos(0.25f);
            turn.rotationKeys = {{0.0f, D3DXQUATERNION(0, 0, 0, 1)}, {end, D3DXQUATERNION(0, s, 0, c)}};
            image.sets.push_back({"motion" + std::to_string(i), {turn}});
        }
        const std::vector<std::uint8_t> bytes = image.Write();
        // A nonzero result is a load failure; the half-built figure is deleted and the caller gets
        // null.
        if (figure->animation.LoadForFrames(*figure->frames, bytes.data(), bytes.size()) != 0) {
            delete figure;
            return nullptr;
        }
    }
    return figure;
}

PlayerFigure* TestFigure::Clone() {
    auto* copy = new TestFigure;
    // Copying the shared_ptr shares the frames, so a pose or ResetPose on one clone changes the
    // transforms of all.
    copy->frames = frames;
    copy->combined = combined;
    copy->materials = materials;
    copy->animation.CopyFrom(animation);
    return copy;
}

void TestFigure::ResetPose() {
    for (d3dx::FRAME& frame : *frames) frame.transform = frame.restTransform;
}

void TestFigure::UpdateCombinedMatrices(const dxlib::Matrix* parent) {
    // Parents come before their children in this figure's frame order.
    for (const d3dx::FRAME& frame : *frames) {
        const dxlib::Matrix* above = frame.parent != d3dx::FRAME::kNone ? &combined[frame.parent]
                                     : parent != nullptr                ? parent
                                                                        : &kIdentity;
        dxlib::MatrixMultiplyOutOfPlace(&combined[frame.index], &frame.transform, above);
    }
}

// A linear search by name; the pointer is into combined and holds the values of the last
// UpdateCombinedMatrices, or null when no frame has the name.
const dxlib::Matrix* TestFigure::GetFrameMatrix(std::string_view name) {
    for (const d3dx::FRAME& frame : *frames)
        if (frame.name == name) return &combined[frame.index];
    return nullptr;
}

}  // namespace game::testing
