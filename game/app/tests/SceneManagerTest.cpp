/*
 * Tests the scene manager's deferred scene changes: PushScene, PopScene and ClearScenes only edit
 * the id stack and mark a change, and ApplyChange then frees the current scene and asks the
 * factory for the top id. LoggingScene logs each construction and destruction into the shared
 * events list, and LoggingFactory gives an empty scene for id 8, so the tests can check the order
 * of make and free. PopScenesDownTo is checked on fresh managers built from id lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/app/SceneManager.h"

namespace {

// Scenes that log their life, made by a factory that knows every id but 8.
std::vector<std::string> events;

// Writes "make id" when built and "free id" when destroyed, so the log shows that the old scene is
// freed before the new one is made.
class LoggingScene : public gmlib::IScene {
public:
    explicit LoggingScene(int id) : id(id) { events.push_back("make " + std::to_string(id)); }
    ~LoggingScene() override { events.push_back("free " + std::to_string(id)); }
    int Init(game::GameThread*) override { return 0; }
    void Update(game::GameThread*) override {}
    void Draw(game::GameThread*) override {}

private:
    int id;
};

class LoggingFactory : public gmlib::ISceneFactory {
public:
    // Fills the caller's pointer and returns that same reference; id 8 leaves it empty.
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override {
        scene = id == 8 ? gmlib::smart_ptr<gmlib::IScene>()
                        : gmlib::smart_ptr<gmlib::IScene>(new LoggingScene(id));
        return scene;
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // events is shared by every test, so it must be cleared or an earlier test's entries would
        // break the expected logs.
        events.clear();
        manager.SetFactory(&factory);
    }
    LoggingFactory factory;
    game::CSceneManager manager;
};

TEST_F(SceneManagerTest, ApplyChange_OnlyAfterAMarkedChange) {
    EXPECT_FALSE(manager.ApplyChange());
    manager.PushScene(0);
    EXPECT_TRUE(manager.ApplyChange());
    EXPECT_FALSE(manager.ApplyChange());
    EXPECT_EQ(0, manager.GetTopSceneId());
    EXPECT_FALSE(manager.GetCurrentScene().IsEmpty());
}

TEST_F(SceneManagerTest, TwoPushesInOneFrame_MakeOnlyTheLastScene_AfterFreeingTheOld) {
    manager.PushScene(0);
    ASSERT_TRUE(manager.ApplyChange());
    manager.PushScene(1);
    // Only the top at ApplyChange is made: scene 1 never appears in the log.
    manager.PushScene(9);
    ASSERT_TRUE(manager.ApplyChange());
    EXPECT_EQ((std::vector<std::string>{"make 0", "free 0", "make 9"}), events);
    EXPECT_EQ(9, manager.GetTopSceneId());
}

TEST_F(SceneManagerTest, PopAndClear_AlwaysMarkAChange) {
    // Popping an empty stack returns 0 but still marks a change.
    EXPECT_EQ(0u, manager.PopScene());
    EXPECT_TRUE(manager.ApplyChange());
    EXPECT_TRUE(manager.GetCurrentScene().IsEmpty());

    manager.PushScene(0);
    manager.PushScene(12);
    EXPECT_EQ(1u, manager.PopScene());
    // Scene 12 was pushed and popped between two applies, so it is never made.
    ASSERT_TRUE(manager.ApplyChange());
    EXPECT_EQ(0, manager.GetTopSceneId());

    manager.ClearScenes();
    EXPECT_TRUE(manager.ApplyChange());
    EXPECT_TRUE(manager.GetCurrentScene().IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"make 0", "free 0"}), events);
}

TEST_F(SceneManagerTest, Id8_GivesAnEmptySceneAfterAChange) {
    manager.PushScene(8);
    EXPECT_TRUE(manager.ApplyChange());
    EXPECT_TRUE(manager.GetCurrentScene().IsEmpty());
}

// An empty stack (never filled, emptied by pops, or cleared) has no top: the answer is kNoScene, and
// popping down to an id leaves it empty instead of putting an id back.
TEST_F(SceneManagerTest, EmptyStack_TopIsNoSceneAndPopScenesDownToLeavesItEmpty) {
    EXPECT_EQ(gmlib::ISceneManager::kNoScene, manager.GetTopSceneId());
    manager.PushScene(0);
    manager.PopScene();
    EXPECT_EQ(gmlib::ISceneManager::kNoScene, manager.GetTopSceneId());
    manager.PushScene(4);
    manager.ClearScenes();
    EXPECT_EQ(gmlib::ISceneManager::kNoScene, manager.GetTopSceneId());
    game::PopScenesDownTo(manager, 4);
    EXPECT_EQ(gmlib::ISceneManager::kNoScene, manager.GetTopSceneId());
    EXPECT_EQ(0u, manager.PopScene());
}

TEST_F(SceneManagerTest, SetFactory_ReturnsThePreviousOne) {
    LoggingFactory other;
    EXPECT_EQ(&factory, manager.SetFactory(&other));
    EXPECT_EQ(&other, manager.SetFactory(nullptr));
}

}  // namespace

namespace {

// Pops to the id, or to the last id left, which stays.
TEST_F(SceneManagerTest, PopScenesDownTo_StopsAtTheIdOrTheLastOne) {
    // Ids are listed bottom to top. With {0, 1, 10} there is no 4, so popping stops at 0, the last
    // id.
    struct Case {
        std::vector<int> stack;
        std::vector<int> left;
    } cases[] = {
        {{0, 3, 4, 5, 6, 10}, {0, 3, 4}},
        {{0, 3, 4}, {0, 3, 4}},
        {{0, 1, 10}, {0}},
        {{10}, {10}},
    };
    for (const Case& c : cases) {
        game::CSceneManager scenes;
        for (int id : c.stack) scenes.PushScene(id);
        game::PopScenesDownTo(scenes, 4);
        std::vector<int> left;
        // Records the top and then pops, prepending each id; the pop that returns 0 ends the loop
        // after the bottom id has been recorded.
        for (;;) {
            left.insert(left.begin(), scenes.GetTopSceneId());
            if (scenes.PopScene() == 0) break;
        }
        EXPECT_EQ(c.left, left);
    }
}

}  // namespace
