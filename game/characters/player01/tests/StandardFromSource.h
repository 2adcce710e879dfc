// The shared standard effect compiled from the project's source ("content/effects/standard.fx"), for
// the draws of character 01's tests. CONTENT_DIR is the test program's content folder.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "graphics/EffectLoader.h"
#include "graphics/NamedEffectLoader.h"

namespace player01test {

class StandardFromSource : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override {
        std::ifstream in(CONTENT_DIR "/effects/standard.fx", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return dxlib::EffectLoader().Load(text.data(), static_cast<UINT>(text.size()), nullptr);
    }
};

}  // namespace player01test
