// A stage for headless battles: a flat square floor at height 0 with walls (100.0) outside, or the
// heights of a function the test gives. No drawing, no files.
#pragma once

#include <functional>

#include "game/stages/Field.h"

namespace game::testing {

class FlatField final : public IField {
public:
    using HeightFunction = std::function<float(const dxlib::Vector3& position, float radius)>;
    static constexpr int kFieldNo = 99;

    // A floor reaching `halfSize` from the centre along x and z; the two sides start at z = -5 and
    // z = +5.
    explicit FlatField(float halfSize = 20.0f);

    int GetFieldNo() const override { return kFieldNo; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader*) override { return 0; }
    int LoadParam(IFieldFileLoader*) override { return 0; }
    void Reset() override {
        frame = 0;
        ++resets;
    }
    void Draw() override {}
    void DrawProps() override {}
    void Update() override { ++updates; }
    void Step() override { ++frame; }
    int GetFrame() const override { return frame; }
    dxlib::Vector3 GetStartPosition(int side) override { return start[side == 1 ? 1 : 0]; }
    const float* GetDrawInfo() const override { return light; }
    float GetHeight(const dxlib::Vector3& pos, float r) const override { return height(pos, r); }
    float GetHeight2(const dxlib::Vector3& pos, float r) const override { return height(pos, r); }
    float GetFloorHeight(const dxlib::Vector3& pos) const override { return height(pos, 0.0f); }
    int BuildHeightMap() override {
        ++heightMapBuilds;
        return 0;
    }

    HeightFunction height;
    dxlib::Vector3 start[2];
    float light[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    int frame = 0;
    int updates = 0;
    int resets = 0;
    int heightMapBuilds = 0;
};

}  // namespace game::testing
