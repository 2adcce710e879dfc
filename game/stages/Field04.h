// Stage 04: an octagonal platform over a void, with four blocks that rise and sink in turn, a
// turning crystal, a swaying ribbon and a statue in the distance.
#pragma once

#include <array>

#include "game/stages/FieldBase.h"

namespace game::field04 {

inline constexpr std::uint32_t kStatueKey = 0x1ABB662D;

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 4; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void DrawMesh2(int drawType) override;
    void DrawMesh3(int drawType) override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;

private:
    CField(const CField&) = default;
    // The height of the first block under (x, z) for a body of radius r; false when none is.
    bool BlockHeight(float x, float z, float r, float* height) const;
    void PlaceBlocks();
    gmlib::smart_ptr<dxlib::Texture> floorMagic;
    gmlib::smart_ptr<dxlib::Texture> farMagic;
    gmlib::smart_ptr<dxlib::Mesh> crystal;
    gmlib::smart_ptr<dxlib::Mesh> statue;
    gmlib::smart_ptr<dxlib::Mesh> ribbon;
    gmlib::smart_ptr<dxlib::Mesh> block;
    std::vector<std::array<float, 3>> blockSizes;
};

}  // namespace game::field04
