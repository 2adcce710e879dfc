// Stage 03: a shrine court with a raised terrace and its ramps, four stones to stand on, a gate and
// stone lanterns.
#pragma once

#include "game/stages/FieldBase.h"

namespace game::field03 {

class CField : public CFieldBase {
public:
    CField();
    int GetFieldNo() const override { return 3; }
    gmlib::smart_ptr<IField> Clone() const override;
    int Load(IFieldFileLoader* loader) override;
    void Reset() override;
    float GetHeight(const dxlib::Vector3& pos, float r) const override;
    float GetHeight2(const dxlib::Vector3& pos, float r) const override;
    float GetFloorHeight(const dxlib::Vector3& pos) const override;

private:
    CField(const CField&) = default;
    gmlib::smart_ptr<dxlib::Mesh> stoneMesh;
    gmlib::smart_ptr<dxlib::Mesh> tourouMesh;
    gmlib::smart_ptr<dxlib::Mesh> toriiMesh;
};

}  // namespace game::field03
