#include "game/scenes/testing/RecordingSceneFactory.h"

#include "game/app/GameThread.h"
#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"
#include "game/scenes/SceneFactory.h"

namespace game::testing {

namespace {

class RecordingScene : public gmlib::IScene {
public:
    RecordingScene(gmlib::smart_ptr<gmlib::IScene> scene, int id, RecordingSceneFactory& factory)
        : scene(scene), id(id), factory(factory) {}

    int Init(GameThread* context) override { return scene->Init(context); }
    void Update(GameThread* context) override {
        // Held across the Update, so that a battle the scene lets go of can still be read.
        const gmlib::smart_ptr<IBattle> held = context->GetBattle();
        auto* battle = dynamic_cast<CBattle*>(held.get());
        const std::uint32_t before = battle != nullptr ? battle->GetStepCount() : 0;
        scene->Update(context);
        if (battle != nullptr && battle->GetStepCount() != before)
            factory.Record({id, battle->GetRoundIndex(), battle->GetStepCount(), HashBattleState(*battle)});
        factory.AfterUpdate(context, id, *scene);
    }
    void Draw(GameThread* context) override { scene->Draw(context); }

private:
    gmlib::smart_ptr<gmlib::IScene> scene;
    int id;
    RecordingSceneFactory& factory;
};

}  // namespace

RecordingSceneFactory::RecordingSceneFactory(UpdateHook hook) : hook(std::move(hook)) {}

gmlib::smart_ptr<gmlib::IScene>& RecordingSceneFactory::Create(gmlib::smart_ptr<gmlib::IScene>& scene,
                                                               int id) {
    CSceneFactory().Create(scene, id);
    {
        const std::lock_guard<std::mutex> guard(lock);
        ids.push_back(id);
    }
    current.store(id);
    if (!scene.IsEmpty()) scene = gmlib::smart_ptr<gmlib::IScene>(new RecordingScene(scene, id, *this));
    return scene;
}

std::vector<int> RecordingSceneFactory::SceneIds() const {
    const std::lock_guard<std::mutex> guard(lock);
    return ids;
}

std::vector<BattleStepRecord> RecordingSceneFactory::Steps() const {
    const std::lock_guard<std::mutex> guard(lock);
    return steps;
}

void RecordingSceneFactory::Record(const BattleStepRecord& step) {
    const std::lock_guard<std::mutex> guard(lock);
    steps.push_back(step);
}

void RecordingSceneFactory::AfterUpdate(GameThread* context, int id, gmlib::IScene& scene) const {
    if (hook) hook(context, id, scene);
}

}  // namespace game::testing
