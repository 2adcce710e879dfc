#include <gtest/gtest.h>

#include "game/scenes/SceneFactory.h"
#include "game/scenes/SceneNetworkGameCenter.h"
#include "game/scenes/SceneNetworkMatching.h"

namespace {

class EmptyScene : public gmlib::IScene {
public:
    int Init(game::GameThread*) override { return 0; }
    void Update(game::GameThread*) override {}
    void Draw(game::GameThread*) override {}
};

TEST(SceneFactory, IdsWithoutABuiltScene_AreRefusedLikeId8) {
    game::CSceneFactory factory;
    for (int id : {-1, 8, 16}) {
        gmlib::smart_ptr<gmlib::IScene> scene(new EmptyScene);
        factory.Create(scene, id);
        EXPECT_TRUE(scene.IsEmpty()) << id;
    }
}

TEST(SceneFactory, TheLocalScenes_AreMadeByTheirIds) {
    game::CSceneFactory factory;
    for (int id : {0, 1, 2, 7, 9, 10, 11, 12, 13, 14, 15}) {
        gmlib::smart_ptr<gmlib::IScene> scene;
        factory.Create(scene, id);
        EXPECT_FALSE(scene.IsEmpty()) << id;
    }
}

TEST(SceneFactory, TheNetworkScenes_AreMadeByTheirIds) {
    game::CSceneFactory factory;
    for (int id : {3, 6}) {
        gmlib::smart_ptr<gmlib::IScene> scene;
        factory.Create(scene, id);
        EXPECT_FALSE(scene.IsEmpty()) << id;
    }
}

TEST(SceneFactory, TheGameCenterAndMatching_AreMadeByTheirIds) {
    game::CSceneFactory factory;
    gmlib::smart_ptr<gmlib::IScene> scene;
    factory.Create(scene, 4);
    EXPECT_NE(nullptr, dynamic_cast<game::CSceneNetworkGameCenter*>(scene.get()));
    factory.Create(scene, 5);
    EXPECT_NE(nullptr, dynamic_cast<game::CSceneNetworkMatching*>(scene.get()));
}

}  // namespace
