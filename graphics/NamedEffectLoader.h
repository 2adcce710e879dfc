// What the standard effect needs of the game's effect loader: an effect by file name. The game's
// loader implements it, so that the graphics library never links the game.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "graphics/Effect.h"

namespace dxlib {

class INamedEffectLoader {
public:
    virtual ~INamedEffectLoader() = default;
    // The effect stored under `name` (read through `loader`, or the loader's default when null),
    // or an empty Effect.
    virtual Effect LoadByName(const std::wstring& name, common::IFileLoader* loader) = 0;
};

}  // namespace dxlib
