// The interface of the game's skinned models: a figure that knows its bones' offset matrices by
// frame name and can clone itself.
#pragma once

#include <string>

#include "graphics/Figure.h"

namespace dxlib {

class ISkinMesh : public CFigure {
public:
    // The bone offset matrix of the bone that the frame named `frameName` is, or null.
    virtual const D3DXMATRIX* GetBoneOffsetMatrix(const std::string& frameName) = 0;
    // A new figure of the same class (see CFigure's clone constructor); the caller owns it.
    virtual ISkinMesh* Clone() = 0;

protected:
    ISkinMesh() = default;
    ISkinMesh(const ISkinMesh& other) = default;
};

}  // namespace dxlib
