// The comparison with reference pictures, apart from the fixture: a test that compares pictures of
// its own links this without the fixture's environment, which keeps SDL video on the offscreen driver.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/d3d9/testing/FrameTest.h"

namespace d3d9test {

namespace {

// Only the exact text "1" switches comparison into writing references; any other value, or none,
// keeps comparing.
bool UpdatingReferences() {
    const char* value = std::getenv("TORNELIX_UPDATE_REFERENCES");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Shift 0 gives blue, 8 green, 16 red and 24 alpha of a 0xAARRGGBB pixel. For example, shift 8 on
// 0x80FF2010 gives 0x20.
int Channel(DWORD color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// When no OpenGL context is current on this thread, as when the picture came from another back
// end, the text says so instead of calling GL.
std::string Renderer() {
    if (SDL_GL_GetCurrentContext() == nullptr) return "no current OpenGL context";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer != nullptr ? renderer : "?") + ", OpenGL " +
           (version != nullptr ? version : "?");
}

// Writes what was drawn and where it differs next to the test's output.
std::string WriteFailure(const std::string& name, const Image& actual, const Image* reference,
                         const Tolerance& tolerance) {
    std::error_code ignored;
    std::filesystem::create_directories("frame-failures", ignored);
    // With an error code, current_path answers an empty path instead of throwing. The base path is
    // then relative to wherever the process happens to be.
    const std::string base = (std::filesystem::current_path(ignored) / "frame-failures" / name).string();
    WritePng(base + ".png", actual);
    // A per-pixel difference needs a reference of the same size; otherwise only the drawn PNG is
    // written and named.
    if (reference == nullptr || reference->width != actual.width || reference->height != actual.height)
        return base + ".png";
    Image diff = actual;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        const DWORD a = actual.pixels[i], b = reference->pixels[i];
        int worst = 0;
        DWORD scaled = 0xFF000000;
        for (int shift : {0, 8, 16, 24}) {
            const int d = std::abs(Channel(a, shift) - Channel(b, shift));
            // `worst` follows the comparison's rule on alpha, so exactly the counted outliers are
            // painted magenta.
            if (shift != 24 || tolerance.alpha) worst = std::max(worst, d);
            // For example, a red difference of 3 shows as 96 in the red channel of the difference
            // picture, and 8 or more saturates at 255.
            if (shift != 24) scaled |= static_cast<DWORD>(std::min(255, d * 32)) << shift;
        }
        diff.pixels[i] = worst > tolerance.channel ? 0xFFFF00FF : scaled;
    }
    WritePng(base + ".diff.png", diff);
    return base + ".png and " + base + ".diff.png";
}

}  // namespace

::testing::AssertionResult MatchesReferenceFile(const Image& actual, const std::string& referencePath,
                                                const Tolerance& tolerance) {
    // The reference's file name without folder or extension, used in messages and for the failure
    // files.
    const std::string name = std::filesystem::path(referencePath).stem().string();
    // Writing replaces any existing reference and always passes once the write succeeds.
    if (UpdatingReferences()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path(), ignored);
        if (!WritePng(referencePath, actual))
            return ::testing::AssertionFailure() << "cannot write " << referencePath;
        std::printf("reference written: %s\n", referencePath.c_str());
        return ::testing::AssertionSuccess();
    }
    Image reference;
    // Without a readable reference the test fails, but the drawn picture is kept so it can be
    // inspected.
    if (!ReadPng(referencePath, &reference)) {
        return ::testing::AssertionFailure()
               << "no reference " << referencePath << " (make update-references makes it); drawn: "
               << WriteFailure(name, actual, nullptr, tolerance);
    }
    if (reference.width != actual.width || reference.height != actual.height) {
        return ::testing::AssertionFailure() << name << ": drawn " << actual.width << "x" << actual.height
                                             << ", reference " << reference.width << "x" << reference.height
                                             << "; drawn: " << WriteFailure(name, actual, nullptr, tolerance);
    }
    UINT outliers = 0;
    UINT firstX = 0, firstY = 0;
    // Scans in the Image's own row-major order, top row first.
    for (UINT y = 0; y < actual.height; ++y) {
        for (UINT x = 0; x < actual.width; ++x) {
            const DWORD a = actual.At(x, y), b = reference.At(x, y);
            bool differs = false;
            for (int shift : {0, 8, 16, 24}) {
                if (shift == 24 && !tolerance.alpha) continue;
                differs = differs || std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance.channel;
            }
            // Counts every outlier but remembers only the first one's position, for the message.
            if (differs && outliers++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    // `outliers` may equal the budget; one more than the budget fails.
    if (outliers <= tolerance.outliers) return ::testing::AssertionSuccess();
    char first[96];
    std::snprintf(first, sizeof first, "first at (%u, %u): %08X, reference %08X", firstX, firstY,
                  static_cast<unsigned>(actual.At(firstX, firstY)),
                  static_cast<unsigned>(reference.At(firstX, firstY)));
    // The message gives the count, the channel limit, the budget, the first outlier with both
    // pixel values, the renderer, and the paths of the written pictures.
    return ::testing::AssertionFailure()
           << name << ": " << outliers << " pixels differ by more than " << tolerance.channel << " (budget "
           << tolerance.outliers << "), " << first << "; renderer " << Renderer() << "; written "
           << WriteFailure(name, actual, &reference, tolerance);
}

}  // namespace d3d9test
