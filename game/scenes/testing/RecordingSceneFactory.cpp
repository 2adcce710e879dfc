#include "game/scenes/testing/RecordingSceneFactory.h"

#include <utility>

#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleStepHook.h"
#include "game/scenes/SceneFactory.h"

namespace game::testing {

namespace {

class RecordingScene : public gmlib::IScene {
public:
    RecordingScene(gmlib::smart_ptr<gmlib::IScene> scene, int id, RecordingSceneFactory& factory)
        : scene(scene), id(id), factory(factory) {}

    int Init(GameThread* context) override {
        factory.SetRunningScene(id);
        return scene->Init(context);
    }
    void Update(GameThread* context) override {
        factory.SetRunningScene(id);
        scene->Update(context);
        factory.AfterUpdate(context, id, *scene);
    }
    void Draw(GameThread* context) override { scene->Draw(context); }

private:
    gmlib::smart_ptr<gmlib::IScene> scene;
    int id;
    RecordingSceneFactory& factory;
};

}  // namespace

RecordingSceneFactory::RecordingSceneFactory(UpdateHook hook) : hook(std::move(hook)) {
    SetBattleStepHookForTests(
        [this](CBattle& battle, std::uint32_t pad0, std::uint32_t pad1) { Record(battle, pad0, pad1); });
}

RecordingSceneFactory::~RecordingSceneFactory() {
    SetBattleStepHookForTests({});
}

gmlib::smart_ptr<gmlib::IScene>& RecordingSceneFactory::Create(gmlib::smart_ptr<gmlib::IScene>& scene,
                                                               int id) {
    CSceneFactory().Create(scene, id);
    {
        const std::lock_guard<std::mutex> guard(lock);
        ids.push_back(id);
        current.store(id);
    }
    if (!scene.IsEmpty()) scene = gmlib::smart_ptr<gmlib::IScene>(new RecordingScene(scene, id, *this));
    return scene;
}

std::vector<int> RecordingSceneFactory::SceneIds() const {
    const std::lock_guard<std::mutex> guard(lock);
    return ids;
}

RecordingSceneFactory::Mark RecordingSceneFactory::CurrentMark() const {
    const std::lock_guard<std::mutex> guard(lock);
    return {current.load(), ids.size(), steps.empty() ? -1 : steps.back().round};
}

std::vector<BattleStepRecord> RecordingSceneFactory::Steps() const {
    return StepsSince(0);
}

std::vector<BattleStepRecord> RecordingSceneFactory::StepsSince(std::size_t first) const {
    const std::lock_guard<std::mutex> guard(lock);
    if (first >= steps.size()) return {};
    return std::vector<BattleStepRecord>(steps.begin() + static_cast<std::ptrdiff_t>(first), steps.end());
}

void RecordingSceneFactory::Record(CBattle& battle, std::uint32_t pad0, std::uint32_t pad1) {
    const BattleStepRecord step{running.load(), battle.GetRoundIndex(),      battle.GetStepCount(), pad0,
                                pad1,           HashSimulationState(battle), battle.IsFinished()};
    const std::lock_guard<std::mutex> guard(lock);
    steps.push_back(step);
}

void RecordingSceneFactory::AfterUpdate(GameThread* context, int id, gmlib::IScene& scene) const {
    if (hook) hook(context, id, scene);
}

}  // namespace game::testing
