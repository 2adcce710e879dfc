// A picture from the content build's staging folder, loaded as the game loads pictures.
#pragma once

#include <memory>
#include <string>

#include "graphics/TextureLoader.h"
#include "platform/win32/WholeFile.h"

namespace battle_content_test {

// Null when the file is missing or not a picture.
inline std::unique_ptr<dxlib::Texture> ContentPicture(const std::string& name) {
    std::string bytes;
    if (platform::ReadWholeFile(std::string(CONTENT_STAGE_DIR) + "/" + name, bytes) != 0 || bytes.empty())
        return nullptr;
    return std::unique_ptr<dxlib::Texture>(
        dxlib::TextureLoader().LoadPicture(bytes.data(), static_cast<UINT>(bytes.size()), 0));
}

}  // namespace battle_content_test
