// Stage 05: a train's flat cars, the -z half one unit above the +z half with a ramp between them,
// crates on both, and a landscape that scrolls past without end.
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field05 {

// Translation of the far layer; its scroll speed in units per frame.
inline constexpr std::uint32_t kFarOffsetKey = 0x4631B89F;
inline constexpr std::uint32_t kScrollKey = 0xFD411208;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 5; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    int LoadParam(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;
    float GetFloorHeight(const dxlib::Vector3& pos) const override;
    void DrawMesh2(int drawType) override;
    // How far the landscape has moved at the current frame, wrapped into [0, 1000) for speeds >= 0.
    float ScrollOffset() const;
    const dxlib::Matrix& GetFarWorld() const { return farWorld; }

private:
    CField(const CField&) = default;
    gmlib::smart_ptr<dxlib::Mesh> boxMesh;
    gmlib::smart_ptr<dxlib::Mesh> box2Mesh;
};

}  // namespace game::field05
