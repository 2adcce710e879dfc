// A translucent quad left behind by a fast movement, fading out over its lifetime.
#pragma once

#include <vector>

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "platform/d3d9/D3D9.h"

namespace game {

class CAfterimage : public IExtra {
public:
    // Four corners in triangle-strip order; position = their mean.
    static gmlib::smart_ptr<IExtra> Create(int side, D3DCOLOR colour, const D3DXVECTOR3& p0,
                                           const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                                           const D3DXVECTOR3& p3);
    ~CAfterimage() override = default;

    void DrawAlpha() override;
    std::uint32_t Update() override;

    D3DCOLOR colour = 0;
    std::uint32_t lifetime = 30;
    std::vector<D3DXVECTOR3> points;
};

}  // namespace game
