// The frame-test fixture and the comparison with reference pictures.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/d3d9/testing/FrameTest.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/d3d9/gl/GlAdapter.h"

namespace d3d9test {

namespace {

// The OpenGL driver (Mesa) keeps a few allocations for the life of the process. Kept loaded until
// exit, it can still be named by the leak check, which skips it (tools/sanitizers/lsan.supp).
class KeepOpenGlLoaded : public ::testing::Environment {
public:
    // Runs once before the program's first test, as a gtest global environment. With
    // keepOffscreenVideo set false it does nothing, so a program can start SDL video on a display
    // of its own.
    void SetUp() override {
        if (!keepOffscreenVideo) return;
        // The last argument 0 keeps any driver already named in the environment; only an unset
        // variable becomes the offscreen driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The OpenGL library is loaded only when the video subsystem started, which
        // SDL_InitSubSystem reports by answering 0. Nothing here shuts SDL down again, so the
        // library stays loaded until the process exits.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};
// Registered during static initialisation, before main runs any test. gtest takes ownership of the
// environment object; the pointer is kept only to give the call a place to run.
const auto* const keepOpenGlLoaded = ::testing::AddGlobalTestEnvironment(new KeepOpenGlLoaded);

// Update mode is on only when the variable is exactly "1". An unset variable, "0", "true" or "yes"
// all leave the code comparing.
bool UpdatingReferences() {
    const char* value = std::getenv("TORNELIX_UPDATE_REFERENCES");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Takes one 8-bit channel of a 0xAARRGGBB pixel: shift 0 gives blue, 8 green, 16 red and 24 alpha.
// For 0x80FF2010, shift 16 gives 0xFF, which is 255.
int Channel(DWORD color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// Printed on failure so that a mismatch can be tied to the driver that drew it. It queries
// whatever context is current on this thread, and a null answer from glGetString is shown as "?".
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
    // Directory errors go into `ignored` instead of throwing. A failure here leaves only the PNG
    // writes below failing, so the assertion's own message still comes out.
    std::error_code ignored;
    std::filesystem::create_directories("frame-failures", ignored);
    // An absolute path under the working directory, so the message names the file wherever the
    // test ran. The name is the reference's stem, so a later failure of the same test overwrites
    // these files.
    const std::string base = (std::filesystem::current_path(ignored) / "frame-failures" / name).string();
    WritePng(base + ".png", actual);
    // With no reference, or one of another size, no per-pixel difference can be formed, so only
    // the drawn picture is written.
    if (reference == nullptr || reference->width != actual.width || reference->height != actual.height)
        return base + ".png";
    // Copying `actual` gives the difference picture the right width and height. The loop below
    // then overwrites every pixel.
    Image diff = actual;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        const DWORD a = actual.pixels[i], b = reference->pixels[i];
        int worst = 0;
        // Starts opaque, so every difference pixel has alpha 255 whatever the channels differ by,
        // and it looks the same in any viewer.
        DWORD scaled = 0xFF000000;
        for (int shift : {0, 8, 16, 24}) {
            const int d = std::abs(Channel(a, shift) - Channel(b, shift));
            // Alpha counts toward `worst` only with tolerance.alpha, the same rule the comparison
            // uses. The magenta pixels are therefore exactly the pixels it counted as outliers.
            if (shift != 24 || tolerance.alpha) worst = std::max(worst, d);
            // Colour differences are multiplied by 32 and clamped: a difference of 2 shows as 64,
            // and any difference of 8 or more shows as 255.
            if (shift != 24) scaled |= static_cast<DWORD>(std::min(255, d * 32)) << shift;
        }
        // Outliers become opaque magenta. Every other pixel gets its scaled difference, so noise
        // within tolerance stays dark but can still be seen.
        diff.pixels[i] = worst > tolerance.channel ? 0xFFFF00FF : scaled;
    }
    WritePng(base + ".diff.png", diff);
    return base + ".png and " + base + ".diff.png";
}

}  // namespace

::testing::AssertionResult MatchesReferenceFile(const Image& actual, const std::string& referencePath,
                                                const Tolerance& tolerance) {
    // The stem names the failure files and the messages: ".../references/alpha_test.png" gives
    // "alpha_test".
    const std::string name = std::filesystem::path(referencePath).stem().string();
    // In update mode no comparison takes place. Whatever was drawn becomes the reference and the
    // assertion passes, so each new picture has to be looked at by eye.
    if (UpdatingReferences()) {
        std::error_code ignored;
        // The reference folder may not exist yet for a new test program. If creating it fails,
        // that shows up as the PNG write failing just below.
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path(), ignored);
        if (!WritePng(referencePath, actual))
            return ::testing::AssertionFailure() << "cannot write " << referencePath;
        std::printf("reference written: %s\n", referencePath.c_str());
        return ::testing::AssertionSuccess();
    }
    Image reference;
    // A missing file and an undecodable one both fail here. The drawn picture is still written so
    // that it can be inspected.
    if (!ReadPng(referencePath, &reference)) {
        return ::testing::AssertionFailure()
               << "no reference " << referencePath << " (make update-references makes it); drawn: "
               << WriteFailure(name, actual, nullptr, tolerance);
    }
    // Sizes must match exactly before the pixel loop runs, because that loop indexes the reference
    // with the drawn picture's coordinates.
    if (reference.width != actual.width || reference.height != actual.height) {
        return ::testing::AssertionFailure() << name << ": drawn " << actual.width << "x" << actual.height
                                             << ", reference " << reference.width << "x" << reference.height
                                             << "; drawn: " << WriteFailure(name, actual, nullptr, tolerance);
    }
    // firstX and firstY stay at 0,0 when nothing differs. They are read only after the budget
    // check fails, and that needs at least one outlier.
    UINT outliers = 0;
    UINT firstX = 0, firstY = 0;
    for (UINT y = 0; y < actual.height; ++y) {
        for (UINT x = 0; x < actual.width; ++x) {
            const DWORD a = actual.At(x, y), b = reference.At(x, y);
            bool differs = false;
            for (int shift : {0, 8, 16, 24}) {
                // A pixel is an outlier when any compared channel differs by more than
                // tolerance.channel. With the default 2, a difference of exactly 2 still matches.
                if (shift == 24 && !tolerance.alpha) continue;
                differs = differs || std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance.channel;
            }
            // The post-increment tests the count as it was before this pixel. So only the first
            // outlier in row-major order (top row first, left to right) records its position.
            if (differs && outliers++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    // With the default Tolerance, up to 4 outlier pixels pass and a fifth one fails.
    if (outliers <= tolerance.outliers) return ::testing::AssertionSuccess();
    // The longest possible text fits: two 10-digit coordinates, two 8-digit hex pixels and the
    // fixed words come to about 63 characters.
    char first[96];
    std::snprintf(first, sizeof first, "first at (%u, %u): %08X, reference %08X", firstX, firstY,
                  static_cast<unsigned>(actual.At(firstX, firstY)),
                  static_cast<unsigned>(reference.At(firstX, firstY)));
    return ::testing::AssertionFailure()
           << name << ": " << outliers << " pixels differ by more than " << tolerance.channel << " (budget "
           << tolerance.outliers << "), " << first << "; renderer " << Renderer() << "; written "
           << WriteFailure(name, actual, &reference, tolerance);
}

// Runs before each test. It builds the adapter on the offscreen SDL driver, wraps it in an
// IDirect3D9 and makes the default 64x32 device, so a test body can draw at once.
void FrameTest::SetUp() {
    // Same rule as in the environment: an SDL_VIDEODRIVER that is already set wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto adapter = d3d9gl::CreateGlAdapter();
    // A fatal failure here returns from SetUp, and gtest then skips the test body.
    ASSERT_NE(nullptr, adapter) << "SDL video did not start";
    d3d = new IDirect3D9(adapter);
    CreateDevice(64, 32);
}

// The device is released before the IDirect3D9 it was created from, so its reference check runs
// while d3d still exists.
void FrameTest::TearDown() {
    ReleaseDevice();
    if (d3d != nullptr) d3d->Release();
    d3d = nullptr;
}

void FrameTest::ReleaseDevice() {
    if (device != nullptr) {
        // The fixture's reference should be the last one. Resources count on their device, so a
        // higher count means a test kept a resource alive; this is reported as a non-fatal
        // failure.
        EXPECT_EQ(0u, device->Release()) << "something still holds the device";
    }
    device = nullptr;
}

// Any earlier device is released first, with its reference check, so the fixture holds at most one
// device at a time.
void FrameTest::CreateDevice(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample, D3DFORMAT format) {
    ReleaseDevice();
    ASSERT_NE(nullptr, d3d);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.MultiSampleType = multiSample;
    // Windowed, with an automatic D24S8 depth-stencil. Immediate presentation keeps Present from
    // waiting for vertical sync.
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(D3D_OK,
              d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device));
}

Image FrameTest::ReadBack(IDirect3DSurface9* target) {
    Image image;
    IDirect3DSurface9* source = target;
    // The back buffer is fetched only when the caller passed no surface. That adds a reference,
    // which the end of the function drops.
    if (source == nullptr && device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &source) != D3D_OK) {
        ADD_FAILURE() << "no back buffer";
        return image;
    }
    D3DSURFACE_DESC desc{};
    source->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // A system-memory plain surface with the source's size and format is what GetRenderTargetData
    // copies into; this is the same path the game uses to read back.
    HRESULT result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                         D3DPOOL_SYSTEMMEM, &copy, nullptr);
    // Each step runs only if every step before it succeeded, so `result` holds the first failure
    // for the message below.
    if (SUCCEEDED(result)) result = device->GetRenderTargetData(source, copy);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(result)) result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (SUCCEEDED(result)) {
        image.width = desc.Width;
        image.height = desc.Height;
        // Rows are copied one at a time because the lock's Pitch may be wider than width*4. For a
        // 64-wide surface, each row takes 256 bytes from the start of each pitch-spaced row.
        image.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&image.pixels[static_cast<size_t>(y) * desc.Width],
                        static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        desc.Width * 4);
        // X8R8G8B8 keeps no alpha: read it as opaque, as the platform does.
        if (desc.Format == D3DFMT_X8R8G8B8)
            for (DWORD& pixel : image.pixels) pixel |= 0xFF000000;
        // Unlocking happens only on the success path, the only path where the lock was taken.
        copy->UnlockRect();
    } else {
        // The image stays 0x0, so a comparison that follows reports a size mismatch instead of
        // reading pixels.
        ADD_FAILURE() << "read-back failed: " << std::hex << static_cast<unsigned>(result);
    }
    if (copy != nullptr) copy->Release();
    // Only a surface fetched here is released; a target passed in by the caller keeps its count.
    if (target == nullptr) source->Release();
    return image;
}

}  // namespace d3d9test
