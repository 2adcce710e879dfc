// Stage 01: a flat deck with eight containers; aircraft and cars stand around it.
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field01 {

inline constexpr std::uint32_t kAircraftXKey = 0xF24B5C3E;
inline constexpr std::uint32_t kAircraftYKey = 0x854C6CA8;
inline constexpr std::uint32_t kAircraftZKey = 0x1C453D12;
inline constexpr std::uint32_t kAircraftAngleKey = 0xFBC9B8A0;
inline constexpr std::uint32_t kCarXKey = 0x397BE454;
inline constexpr std::uint32_t kCarYKey = 0x4E7CD4C2;
inline constexpr std::uint32_t kCarZKey = 0xD7758578;
inline constexpr std::uint32_t kCarAngleKey = 0x5665005E;
inline constexpr std::uint32_t kSkyKey = 0x04298D7D;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 1; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    int LoadParam(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;

private:
    CField(const CField&) = default;
    // Appends one prop per entry of the x array that the y, z and angle arrays also describe.
    void PlaceRow(std::uint32_t xKey, std::uint32_t yKey, std::uint32_t zKey, std::uint32_t angleKey,
                  const gmlib::smart_ptr<dxlib::Mesh>& mesh);
    float ContainerHeight(float x, float z, float r) const;
    gmlib::smart_ptr<dxlib::Mesh> container;
    gmlib::smart_ptr<dxlib::Mesh> aircraft;
    gmlib::smart_ptr<dxlib::Mesh> cars;
};

}  // namespace game::field01
