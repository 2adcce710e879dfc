#include "platform/d3d9/gl/GlAdapter.h"

namespace d3d9gl {

std::shared_ptr<d3d9::Adapter> CreateGlAdapter() {
    return nullptr;
}

}  // namespace d3d9gl
