#include <gtest/gtest.h>

#include "game/app/Config.h"
#include "game/app/tests/TestFiles.h"

namespace {

struct FitCase {
    int width, height, desktopWidth, desktopHeight;
    int expectedWidth, expectedHeight;
};

TEST(Config, FitBackBuffer_LargestFourByThreeWithinDesktop) {
    const FitCase cases[] = {
        {1366, 768, 1366, 768, 1024, 768},   {1920, 1080, 1920, 1080, 1440, 1080},
        {2048, 1536, 1280, 1024, 1280, 960}, {640, 480, 1280, 1024, 640, 480},
        {641, 482, 1280, 1024, 640, 480},   // rounded down to 4 and 3 first
        {800, 1000, 1280, 1024, 800, 600},  // too tall: the height follows the width
        {1024, 768, 0, 0, 1024, 768},       // no known desktop: no limit
    };
    for (const FitCase& c : cases) {
        int width = c.width, height = c.height;
        game::CConfig::FitBackBuffer(width, height, c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(c.expectedWidth, width) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedHeight, height) << c.width << "x" << c.height;
    }
}

TEST(Config, Load_NoFile_WritesAllSeventeenKeysWithDefaults) {
    const auto folder = testfiles::FreshFolder();
    game::CConfig config;
    config.replayFiles.push_back("old.rep");
    config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
    EXPECT_TRUE(config.replayFiles.empty());
    EXPECT_EQ(640, config.BackBufferWidth);
    EXPECT_EQ(480, config.BackBufferHeight);
    EXPECT_EQ(-1000, config.SoundVolume);
    EXPECT_EQ(3, config.InputDelay);
    EXPECT_EQ((std::vector<int>{6, 1, 7, 4, 5, 0, 3, 2}), config.opponentOrder);
    EXPECT_EQ(60, config.inputPollRate);
    EXPECT_FLOAT_EQ(6.5f, config.cameraParams[0]);
    EXPECT_EQ(
        "[VIEW]\nDrawPlayerProfileLine=1\nDrawSkip=0\nDrawShadow=2\nBackBufferWidth=640\nBackBufferHeight="
        "480\n"
        "AntiAliasing=1\n[GAME]\nPlayCount=0\nCpuLevel=0\n[SOUND]\nSoundVolume=-1000\n[WINDOW]\nWidth=640\n"
        "Height=480\nFullScreen=0\n[SYSTEM]\nInputDelay=3\nThreadPriority=0\n[DEBUG]\nNetworkReport=0\n"
        "FileCache=0\n[EXTENSION]\nReplayModeBGM=1\n",
        testfiles::ReadFile(folder / "config.ini"));
}

// A "config.ini" that is a folder: defaults, and the failed save is said on standard error.
TEST(Config, Load_AFolderForTheFile_UsesDefaults_AndReportsTheFailedSave) {
    const auto folder = testfiles::FreshFolder();
    std::filesystem::create_directories(folder / "config.ini");
    game::CConfig config;
    testing::internal::CaptureStderr();
    config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
    const bool saved = config.Save(testfiles::Win(folder / "config.ini"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(640, config.BackBufferWidth);
    EXPECT_EQ(3, config.InputDelay);
    const std::string line =
        "tornelix: " + (folder / "config.ini").string() + ": the settings could not be saved\n";
    EXPECT_EQ(line + line, errors);  // once for the load's write-back, once for the save
}

struct ClampCase {
    const char* section;
    const char* line;
    int game::CConfig::*field;
    int expected;
};

TEST(Config, Load_ClampsOutOfRangeValues) {
    using C = game::CConfig;
    const ClampCase cases[] = {
        {"VIEW", "DrawShadow=0", &C::DrawShadow, 1},
        {"VIEW", "DrawShadow=1", &C::DrawShadow, 1},
        {"VIEW", "DrawShadow=5", &C::DrawShadow, 2},
        {"VIEW", "DrawShadow=-1", &C::DrawShadow, 2},
        {"VIEW", "DrawSkip=2", &C::DrawSkip, 0},
        {"VIEW", "DrawSkip=1", &C::DrawSkip, 1},
        {"VIEW", "BackBufferWidth=0", &C::BackBufferWidth, 640},
        {"GAME", "PlayCount=-4", &C::PlayCount, 0},
        {"GAME", "CpuLevel=3", &C::CpuLevel, 0},
        {"GAME", "CpuLevel=2", &C::CpuLevel, 2},
        {"SOUND", "SoundVolume=500", &C::SoundVolume, 0},
        {"SOUND", "SoundVolume=-20000", &C::SoundVolume, -10000},
        {"WINDOW", "Width=0", &C::Width, 640},
        {"WINDOW", "Height=-3", &C::Height, 480},
        {"SYSTEM", "InputDelay=0", &C::InputDelay, 3},
        {"SYSTEM", "InputDelay=20", &C::InputDelay, 11},
        {"SYSTEM", "ThreadPriority=7", &C::ThreadPriority, 2},
        {"SYSTEM", "ThreadPriority=-1", &C::ThreadPriority, 0},
    };
    for (const ClampCase& c : cases) {
        const auto folder = testfiles::FreshFolder();
        testfiles::WriteFile(folder / "config.ini", std::string("[") + c.section + "]\n" + c.line + "\n");
        game::CConfig config;
        config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
        EXPECT_EQ(c.expected, config.*c.field) << c.line;
    }
}

TEST(Config, Load_ReducedShadowsClearStageEffects) {
    const auto folder = testfiles::FreshFolder();
    testfiles::WriteFile(folder / "config.ini", "[VIEW]\nDrawShadow=0\n");
    game::CConfig config;
    config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
    EXPECT_FALSE(config.drawStageEffects);
    testfiles::WriteFile(folder / "config.ini", "[VIEW]\nDrawShadow=2\n");
    config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
    EXPECT_TRUE(config.drawStageEffects);
}

TEST(Config, Load_FitsOnlyWhenViewIsPresent) {
    const auto folder = testfiles::FreshFolder();
    game::CConfig config;
    // A present VIEW without the size still fits the default 640x480 into a small desktop.
    testfiles::WriteFile(folder / "config.ini", "[VIEW]\nDrawSkip=0\n");
    config.Load(testfiles::Win(folder / "config.ini"), 600, 400);
    EXPECT_EQ(532, config.BackBufferWidth);
    EXPECT_EQ(399, config.BackBufferHeight);
    // Without VIEW nothing is fitted.
    testfiles::WriteFile(folder / "config.ini", "[GAME]\nCpuLevel=1\n");
    config.Load(testfiles::Win(folder / "config.ini"), 600, 400);
    EXPECT_EQ(640, config.BackBufferWidth);
    EXPECT_EQ(480, config.BackBufferHeight);
}

TEST(Config, Save_KeepsTheFilesOtherContents) {
    const auto folder = testfiles::FreshFolder();
    testfiles::WriteFile(folder / "config.ini", "[VIEW]\nMyKey=7\nDrawSkip=1\n[OTHER]\nx=y\n");
    game::CConfig config;
    config.Load(testfiles::Win(folder / "config.ini"), 1920, 1080);
    config.CpuLevel = 2;
    config.Save(testfiles::Win(folder / "config.ini"));
    const std::string text = testfiles::ReadFile(folder / "config.ini");
    EXPECT_NE(std::string::npos, text.find("MyKey=7"));
    EXPECT_NE(std::string::npos, text.find("[OTHER]\nx=y"));
    EXPECT_NE(std::string::npos, text.find("DrawSkip=1"));
    EXPECT_NE(std::string::npos, text.find("CpuLevel=2"));
}

}  // namespace
