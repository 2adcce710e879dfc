// Stage 07: a night city: a flat yard with eight containers, pulsing lamps in the distance and a
// glare over the bright parts. It owns render targets of its own and so follows device resets.
#pragma once

#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"

namespace game::field07 {

inline constexpr std::uint32_t kNearOffsetKey = 0xB38072CA;
inline constexpr std::uint32_t kFarOffsetKey = 0x4631B89F;
inline constexpr std::uint32_t kLampXKey = 0xD5E1ADF4;
inline constexpr std::uint32_t kLampYKey = 0xA2E69D62;
inline constexpr std::uint32_t kLampZKey = 0x3BEFCCD8;

class CField : public CFieldBase, public dxlib::ICallbackResetDirect3D {
public:
    CField();
    ~CField() override;
    int GetFieldNo() const override { return 7; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    int LoadParam(IFieldFileLoader* loader) override;
    void Reset() override;
    void Draw() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;
    void DrawMesh2(int drawType) override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The grey level 0..254 of lamp i at the current frame (a 120-frame pulse, 10 frames apart).
    int LampLevel(std::size_t i) const;
    const std::vector<dxlib::Matrix>& GetLampWorlds() const { return lampWorlds; }
    const gmlib::smart_ptr<dxlib::Texture>& GetGlareTarget() const { return glareTarget; }
    const std::vector<gmlib::smart_ptr<dxlib::Texture>>& GetGlareChain() const { return glareChain; }

private:
    CField(const CField&) = default;
    // Props whose roof a body of radius r at (x, z) stands on: 1.3, else 0.
    float ContainerHeight(float x, float z, float r) const;
    gmlib::smart_ptr<dxlib::Mesh> containerMesh;
    gmlib::smart_ptr<dxlib::Mesh> lightMesh;
    std::vector<dxlib::Matrix> lampWorlds;
};

}  // namespace game::field07
