// The game's scene factory with a record for walk-throughs: the id of every scene it makes, and after
// each Update that stepped the held battle, the battle's round, step count and state hash. Scenes run
// on the game thread; the record is read through copies under its own lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/Scene.h"

namespace game {

class CBattle;

namespace testing {

struct BattleStepRecord {
    int scene = 0;  // the id of the scene whose Update stepped
    int round = 0;
    std::uint32_t steps = 0;
    std::uint64_t hash = 0;
    bool operator==(const BattleStepRecord&) const = default;
};

class RecordingSceneFactory : public gmlib::ISceneFactory {
public:
    // Called on the game thread after each Update of a scene, with the scene's id and the scene.
    using UpdateHook = std::function<void(GameThread* context, int id, gmlib::IScene& scene)>;

    explicit RecordingSceneFactory(UpdateHook hook = {});

    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override;

    std::vector<int> SceneIds() const;
    std::vector<BattleStepRecord> Steps() const;
    // The id of the scene made last (-1 before the first).
    int CurrentId() const { return current.load(); }

    // For the recording scenes.
    void Record(const BattleStepRecord& step);
    void AfterUpdate(GameThread* context, int id, gmlib::IScene& scene) const;

private:
    mutable std::mutex lock;
    std::vector<int> ids;
    std::vector<BattleStepRecord> steps;
    std::atomic<int> current{-1};
    UpdateHook hook;
};

}  // namespace testing
}  // namespace game
