// PNG files through stb_image and stb_image_write (Debian's libstb).
#include <stb_image.h>
#include <stb_image_write.h>

#include <string>

#include "platform/d3d9/testing/FrameTest.h"
#include "platform/win32/WholeFile.h"

namespace d3d9test {

bool ReadPng(const std::string& path, Image* image) {
    // Decoded from memory only: the image loaders of the game may carry their own copy of
    // stb_image without file functions, and both must link into one program.
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes) != 0 || bytes.empty()) return false;
    int width = 0, height = 0, channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (rgba == nullptr) return false;
    image->width = static_cast<UINT>(width);
    image->height = static_cast<UINT>(height);
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const unsigned char* p = rgba + i * 4;
        image->pixels[i] = D3DCOLOR_ARGB(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    return true;
}

bool WritePng(const std::string& path, const Image& image) {
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const DWORD c = image.pixels[i];
        rgba[i * 4 + 0] = static_cast<unsigned char>(c >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(c >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(c);
        rgba[i * 4 + 3] = static_cast<unsigned char>(c >> 24);
    }
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace d3d9test
