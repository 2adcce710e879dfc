// Stage 02: a flat court with four square poles at (±d, ±d).
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field02 {

inline constexpr std::uint32_t kPoleOffsetKey = 0x58AF7B35;
inline constexpr std::uint32_t kPoleSizeKey = 0x3F4D040D;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 2; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    int LoadParam(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;

private:
    CField(const CField&) = default;
    // Whether (x, z) is on a pole for a body of radius r.
    bool OnPole(float x, float z, float r) const;
    gmlib::smart_ptr<dxlib::Mesh> pole;
    gmlib::smart_ptr<dxlib::Texture> tree;
    float poleOffset = 0.0f;
    float poleSize[3] = {};
};

}  // namespace game::field02
