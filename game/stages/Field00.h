// Stage 00: a hexagonal platform with five boxes under a vertically scrolling background.
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field00 {

// Scroll speed of the far layer in units per frame.
inline constexpr std::uint32_t kScrollKey = 0xFD411208;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 0; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;
    void DrawMesh2(int drawType) override;
    // The far layer's vertical offset at the current frame, wrapped into [-75, 75).
    float ScrollOffset() const;

private:
    CField(const CField&) = default;
    gmlib::smart_ptr<dxlib::Mesh> spare;
    gmlib::smart_ptr<dxlib::Mesh> boxA;
    gmlib::smart_ptr<dxlib::Mesh> boxB;
    gmlib::smart_ptr<dxlib::Mesh> boxC;
};

}  // namespace game::field00
