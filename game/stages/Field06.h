// Stage 06: a flat beach with six crates of four kinds and a sea whose surface flows and rises and
// falls.
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field06 {

inline constexpr std::uint32_t kFlowPeriodKey = 0x9FE8232C;
inline constexpr std::uint32_t kRisePeriodKey = 0x7089D4AA;
inline constexpr std::uint32_t kWaterKey = 0xA5805272;
inline constexpr std::uint32_t kRiseKey = 0xFE971CBA;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 6; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;
    void DrawMesh2(int drawType) override;
    // The water texture's flow at the current frame, 0 up to 1 once per flow period.
    float WaterFlow() const;
    // The rise and fall at the current frame, 0 through 1 back to 0 once per period.
    float WaterRise() const;

private:
    CField(const CField&) = default;
    gmlib::smart_ptr<dxlib::Mesh> waterMesh;
    gmlib::smart_ptr<dxlib::Mesh> boxAMesh;
    gmlib::smart_ptr<dxlib::Mesh> boxBMesh;
    gmlib::smart_ptr<dxlib::Mesh> boxCMesh;
    gmlib::smart_ptr<dxlib::Mesh> boxDMesh;
};

}  // namespace game::field06
