// The game thread's whole body on small archives and the null device, driven by inputs pushed as
// the input thread would.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/tests/TestFiles.h"
#include "tools/arctool/ArcTool.h"

namespace {

struct Counts {
    std::atomic<int> inits{0}, updates{0}, draws{0};
};

class CountingScene : public gmlib::IScene {
public:
    explicit CountingScene(Counts& counts) : counts(counts) {}
    int Init(game::GameThread*) override {
        ++counts.inits;
        return 0;
    }
    void Update(game::GameThread*) override { ++counts.updates; }
    void Draw(game::GameThread*) override { ++counts.draws; }

private:
    Counts& counts;
};

class CountingFactory : public gmlib::ISceneFactory {
public:
    explicit CountingFactory(Counts& counts) : counts(counts) {}
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int) override {
        scene = gmlib::smart_ptr<gmlib::IScene>(new CountingScene(counts));
        return scene;
    }

private:
    Counts& counts;
};

class GameLoopTest : public ::testing::Test {
protected:
    // Small archives of this test's own: the eight patch files and one data file.
    void SetUp() override {
        folder = testfiles::FreshFolder();
        for (int n = 0; n < 8; ++n) {
            char name[8];
            std::snprintf(name, sizeof name, "patch%02d", n);
            const auto source = folder / (std::string("src_") + name);
            testfiles::WriteFile(source / "resource" / (std::string(name) + ".txt"), name);
            std::ostringstream out, err;
            ASSERT_EQ(
                0, arctool::Run({"pack", (folder / (std::string(name) + ".arc")).string(), source.string()},
                                out, err));
        }
        testfiles::WriteFile(folder / "src_data" / "resource" / "a.txt", "a");
        std::ostringstream out, err;
        ASSERT_EQ(0, arctool::Run({"pack", (folder / "data.arc").string(), (folder / "src_data").string()},
                                  out, err));
        setenv("TORNELIX_D3D9", "null", 1);
        game::CConfig& config = game::CConfig::GetInstance();
        savedFolder = config.programFolder;
        config.programFolder = testfiles::Win(folder) + L"\\";
        config.Load(testfiles::Win(folder / "config.ini"), 0, 0);
    }
    void TearDown() override { game::CConfig::GetInstance().programFolder = savedFolder; }

    // Starts a game thread with the counting scene; waits for the scene's start.
    void Start() {
        thread = std::make_unique<game::GameThread>(
            nullptr, nullptr, gmlib::smart_ptr<gmlib::ISceneFactory>(new CountingFactory(counts)));
        thread->Start();
        while (counts.inits == 0 && thread->IsRunning()) std::this_thread::yield();
        ASSERT_EQ(1, counts.inits) << "the start-up failed";
    }
    // Pushes `count` inputs at once and waits until the scene has updated for each.
    void Feed(int count) {
        const int target = counts.updates + count;
        thread->Lock();
        for (int i = 0; i < count; ++i) thread->PushInput(0x10, 0, 0);
        thread->Unlock();
        while (counts.updates < target) std::this_thread::yield();
    }

    std::filesystem::path folder;
    std::wstring savedFolder;
    Counts counts;
    std::unique_ptr<game::GameThread> thread;
};

TEST_F(GameLoopTest, DrawSkip_Table) {
    struct Case {
        int drawSkip;
        std::vector<int> feeds;  // inputs pushed together, one group after the other
        int draws;
    } const cases[] = {
        {0, {1, 1, 1, 1}, 4}, {1, {1, 1, 1, 1}, 2},  // every second frame
        {-1, {5}, 5},                                // off: every frame, even piled up
        {0, {5}, 1},                                 // piled up: only the last of them is drawn
        {0, {40}, 2},                                // ... but never more than 29 in a row undrawn
    };
    for (const Case& c : cases) {
        counts.inits = counts.updates = counts.draws = 0;
        game::CConfig::GetInstance().DrawSkip = c.drawSkip;
        Start();
        for (int group : c.feeds) Feed(group);
        thread->Stop();
        EXPECT_EQ(c.draws, counts.draws) << "DrawSkip " << c.drawSkip << ", " << c.feeds.size() << " groups";
        thread.reset();
    }
}

TEST_F(GameLoopTest, WithoutInput_NeitherUpdatesNorDraws) {
    Start();
    // Passes go on (the frame stamp moves) while nothing arrives.
    const DWORD stamp = thread->GetFrameStamp();
    while (thread->GetFrameStamp() == stamp || thread->GetFrameStamp() == 0) std::this_thread::yield();
    const DWORD later = thread->GetFrameStamp();
    while (thread->GetFrameStamp() == later) std::this_thread::yield();
    thread->Stop();
    EXPECT_EQ(0, counts.updates);
    EXPECT_EQ(0, counts.draws);
}

TEST_F(GameLoopTest, History_TakesOneInputPerFrameNewestFirst) {
    Start();
    Feed(1);
    thread->Lock();
    thread->PushInput(0x1, 0, 0);
    thread->PushInput(0x2, 0, 0);
    thread->Unlock();
    while (counts.updates < 3) std::this_thread::yield();
    thread->Stop();
    EXPECT_EQ(0x2u, thread->GetHistory()[0].buttons);
    EXPECT_EQ(0x1u, thread->GetHistory()[1].buttons);
    EXPECT_EQ(0x10u, thread->GetHistory()[2].buttons);
    EXPECT_EQ(60u, thread->GetHistory().size());
}

}  // namespace
