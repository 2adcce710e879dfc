// One bone or node of a figure's skeleton. A figure keeps its frames in one flat vector in which
// they point at each other by index, so clones share the whole skeleton through one pointer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3dx9/D3DXMath.h"

namespace d3dx {

struct FRAME {
    // The value of every index field that points nowhere.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The frame's name from the .x data (Shift-JIS bytes); lookups compare it byte for byte.
    std::string name;
    // Creation number of the mesh container that uses this frame as a bone or hangs on it.
    std::uint32_t meshIndex = kNone;
    // The bone's number in that container's skin information; 0 for the frame of a rigid mesh.
    std::uint32_t boneIndex = kNone;
    // The frame's own position in the frame vector, and that of its combined matrix.
    std::uint32_t index = kNone;
    std::uint32_t parent = kNone;
    // The next sibling.
    std::uint32_t sibling = kNone;
    std::uint32_t firstChild = kNone;
    // The local transform relative to the parent; the animation controller writes it.
    D3DXMATRIX transform{};
    // The file's transformation matrix, kept for resetting the pose.
    D3DXMATRIX restTransform{};
};

}  // namespace d3dx
