// The shock-wave ring of a dash: follows its character, flattens and fades over 30 frames.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "graphics/Mesh.h"

namespace game {

class CDashWave : public IExtra {
public:
    // At `side`'s character, turned along its movement.
    static gmlib::smart_ptr<IExtra> Create(int side, float size, const gmlib::smart_ptr<dxlib::Mesh>& mesh);
    ~CDashWave() override = default;

    // Draws at once (not queued), without depth writes.
    void Draw() override;
    std::uint32_t Update() override;

    gmlib::smart_ptr<dxlib::Mesh> mesh;
    std::uint32_t lifetime = 30;
    float size = 0;
};

}  // namespace game
