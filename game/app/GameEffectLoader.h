// The effect factory of the game: reads the compiled form of an effect (the name followed by "c")
// through the game's file loader by default, and makes every effect with one process-wide effect
// pool. It serves the standard effect as its named loader. Stateless; any thread that may load.
#pragma once

#include <string>

#include "graphics/EffectLoader.h"
#include "graphics/NamedEffectLoader.h"

namespace game {

class GameEffectLoader : public dxlib::EffectLoader, public dxlib::INamedEffectLoader {
public:
    using dxlib::EffectLoader::Load;
    // `out` becomes the effect of "<name>c", or an empty effect when it cannot be read or made (an
    // empty or malformed file is named on standard error: EffectLoader::CreateFromFile).
    // A null `loader` means the game's file loader (which also serves the "#include" lines).
    virtual void Load(dxlib::Effect& out, const std::wstring& name, common::IFileLoader* loader = nullptr);
    dxlib::Effect LoadByName(const std::wstring& name, common::IFileLoader* loader) override;

    // The shared pool, made on first use and kept to program exit.
    static ID3DXEffectPool* SharedPool();
};

}  // namespace game
