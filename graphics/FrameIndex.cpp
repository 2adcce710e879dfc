#include "graphics/FrameIndex.h"

#include "graphics/Figure.h"

namespace dxlib {

FrameIndex::FrameIndex(std::vector<d3dx::FRAME>& frames) {
    if (frames.empty()) return;
    // The first frame of a name in the walk keeps it, as the walk would stop there.
    CFigure::WalkDepthFirst(frames, &frames[0], [this, &frames](const d3dx::FRAME& f) {
        positions.emplace(f.name, static_cast<std::uint32_t>(&f - frames.data()));
        return false;
    });
}

}  // namespace dxlib
