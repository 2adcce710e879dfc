// A figure's frames by name, for the lookups that run every frame: each name maps to the first
// frame of that name in the depth-first walk from frame 0 (CFigure::FindFrame's order), so a lookup
// here answers what the walk answers, without comparing names down the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/Frame.h"

namespace dxlib {

class FrameIndex {
public:
    // The names of `frames` as they are now; an empty vector gives an empty index.
    explicit FrameIndex(std::vector<d3dx::FRAME>& frames);

    // The position in the frame vector of the first frame called `name`, or d3dx::FRAME::kNone.
    std::uint32_t Find(std::string_view name) const {
        const auto found = positions.find(name);
        return found != positions.end() ? found->second : d3dx::FRAME::kNone;
    }

private:
    // Lookups by a view of the name, so that literals and param strings need no copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> positions;
};

}  // namespace dxlib
