// The frame tests' comparison with reference pictures: tolerance, outlier budget, alpha, and what
// a failure leaves behind.
#include <cstdlib>
#include <filesystem>

#include "platform/d3d9/testing/FrameTest.h"
#include "platform/win32/tests/TempDir.h"

namespace {

// An 8 by 4 image with alpha 0x80 + x, red x × 30, green y × 60 and blue 0x40; no channel goes
// past 255 (red reaches 210), and pixel (x, y) sits at index y × 8 + x.
d3d9test::Image Gradient() {
    d3d9test::Image image{8, 4, {}};
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 8; ++x) image.pixels.push_back(D3DCOLOR_ARGB(0x80 + x, x * 30, y * 60, 0x40));
    return image;
}

class ReferenceComparison : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable only has to be present; its value is never read.
        if (std::getenv("TORNELIX_UPDATE_REFERENCES") != nullptr)
            GTEST_SKIP() << "references are being written";
        // The reference goes in a temporary folder of its own per process.
        path = (platform::test::ProcessTempFolder() / "reference_comparison.png").string();
        ASSERT_TRUE(d3d9test::WritePng(path, Gradient()));
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::string path;
};

TEST_F(ReferenceComparison, PngRoundTrip_KeepsEveryChannel) {
    d3d9test::Image read;
    ASSERT_TRUE(d3d9test::ReadPng(path, &read));
    // Whole pixels are compared, so alpha must survive the write and the read as well.
    EXPECT_EQ(Gradient().pixels, read.pixels);
    EXPECT_FALSE(d3d9test::ReadPng(path + ".missing", &read));
}

TEST_F(ReferenceComparison, Differences_PassWithinToleranceAndBudget) {
    struct Case {
        const char* name;
        int changedPixels;
        DWORD change;  // added to each changed pixel
        bool compareAlpha;
        bool passes;
    };
    const Case cases[] = {
        {"identical", 0, 0, false, true},
        {"every pixel off by 2 in blue", 32, 0x00000002, false, true},
        {"every pixel off by 3 in red", 32, 0x00030000, false, false},
        {"4 outliers fit the budget", 4, 0x00300000, false, true},
        {"5 outliers do not", 5, 0x00300000, false, false},
        {"alpha ignored for a back buffer", 32, 0x10000000, false, true},
        {"alpha compared for a render target", 32, 0x10000000, true, false},
    };
    for (const Case& c : cases) {
        d3d9test::Image image = Gradient();
        // The first changedPixels pixels change in row order, and 32 covers all of them; none of
        // the additions carries into the next channel.
        for (int i = 0; i < c.changedPixels; ++i) image.pixels[i] += c.change;
        d3d9test::Tolerance tolerance;
        tolerance.alpha = c.compareAlpha;
        EXPECT_EQ(c.passes, static_cast<bool>(d3d9test::MatchesReferenceFile(image, path, tolerance)))
            << c.name;
    }
}

TEST_F(ReferenceComparison, Failure_WritesTheDrawnAndDifferencePictures) {
    // A reference of its own name: the other cases' failures, maybe running beside this one in another
    // process, write their pictures in the same folder under theirs.
    const std::string own = (platform::test::ProcessTempFolder() / "reference_failure.png").string();
    ASSERT_TRUE(d3d9test::WritePng(own, Gradient()));
    d3d9test::Image image = Gradient();
    // Index 9 is y = 1, x = 1 (9 = 1 × 8 + 1), which is where the message must report the first
    // difference.
    image.pixels[9] = 0xFFFFFFFF;
    d3d9test::Tolerance strict;
    // With no outliers allowed, the single changed pixel is enough to fail.
    strict.outliers = 0;
    const ::testing::AssertionResult result = d3d9test::MatchesReferenceFile(image, own, strict);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string::npos, std::string(result.message()).find("first at (1, 1)")) << result.message();
    d3d9test::Image drawn, diff;
    // A failure writes the drawn picture under the reference's file name, and the difference
    // picture with .diff.png added, into frame-failures relative to the working folder.
    ASSERT_TRUE(d3d9test::ReadPng("frame-failures/reference_failure.png", &drawn));
    ASSERT_TRUE(d3d9test::ReadPng("frame-failures/reference_failure.diff.png", &diff));
    EXPECT_EQ(image.pixels, drawn.pixels);
    // Outliers are marked in opaque magenta, and equal pixels come out opaque black.
    EXPECT_EQ(0xFFFF00FFu, diff.At(1, 1)) << "the outlier is marked";
    EXPECT_EQ(0xFF000000u, diff.At(0, 0)) << "equal pixels are black";
    std::filesystem::remove("frame-failures/reference_failure.diff.png");

    // A missing reference fails even under the default tolerance, and its message names the
    // command that writes references.
    const ::testing::AssertionResult missing = d3d9test::MatchesReferenceFile(image, own + ".missing.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string::npos, std::string(missing.message()).find("make update-references"));
    // Only this test's files: other frame tests may be failing in the same folder.
    std::filesystem::remove("frame-failures/reference_failure.png");
    // Removed in case the failure with the missing reference wrote a picture under that name.
    std::filesystem::remove("frame-failures/reference_failure.png.missing.png");
    std::filesystem::remove(own);
}

}  // namespace
