// A picture from the content build's staging folder, loaded as the game loads pictures.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TextureLoader.h"

namespace battle_content_test {

// Null when the file is missing or not a picture.
inline std::unique_ptr<dxlib::Texture> ContentPicture(const std::string& name) {
    std::ifstream in(std::string(CONTENT_STAGE_DIR) + "/" + name, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    return std::unique_ptr<dxlib::Texture>(
        dxlib::TextureLoader().LoadPicture(bytes.data(), static_cast<UINT>(bytes.size()), 0));
}

}  // namespace battle_content_test
