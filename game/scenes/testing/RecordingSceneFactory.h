// The game's scene factory with a record for walk-throughs and the test client: the id of every scene
// it makes, and every step of the main battle (the pads it was given, its round, step count and state
// hash without the view). Scenes run on the game thread; the record is read through copies under its
// own lock. One factory at a time: it installs the battle's step hook for its lifetime.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/Scene.h"

namespace game {

class CBattle;

namespace testing {

struct BattleStepRecord {
    int scene = 0;  // the id of the scene whose Init or Update stepped
    int round = 0;
    std::uint32_t steps = 0;
    std::uint32_t pad0 = 0;
    std::uint32_t pad1 = 0;
    std::uint64_t hash = 0;  // HashSimulationState
    bool finished = false;
    bool operator==(const BattleStepRecord&) const = default;
};

class RecordingSceneFactory : public gmlib::ISceneFactory {
public:
    // Called on the game thread after each Update of a scene, with the scene's id and the scene.
    using UpdateHook = std::function<void(GameThread* context, int id, gmlib::IScene& scene)>;

    explicit RecordingSceneFactory(UpdateHook hook = {});
    ~RecordingSceneFactory() override;
    RecordingSceneFactory(const RecordingSceneFactory&) = delete;
    RecordingSceneFactory& operator=(const RecordingSceneFactory&) = delete;

    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override;

    std::vector<int> SceneIds() const;
    std::vector<BattleStepRecord> Steps() const;
    // The steps from the `first`-th on.
    std::vector<BattleStepRecord> StepsSince(std::size_t first) const;
    // The id of the scene made last (-1 before the first).
    int CurrentId() const { return current.load(); }
    struct Mark {
        int id = -1;           // of the scene made last
        std::size_t made = 0;  // scenes made so far
        int round = -1;        // of the battle step recorded last; -1 before the first
    };
    // Read together.
    Mark CurrentMark() const;

    // For the recording scenes: the scene whose Init or Update runs now.
    void SetRunningScene(int id) { running.store(id); }
    void AfterUpdate(GameThread* context, int id, gmlib::IScene& scene) const;

private:
    void Record(CBattle& battle, std::uint32_t pad0, std::uint32_t pad1);

    mutable std::mutex lock;
    std::vector<int> ids;
    std::vector<BattleStepRecord> steps;
    std::atomic<int> current{-1};
    std::atomic<int> running{-1};
    UpdateHook hook;
};

}  // namespace testing
}  // namespace game
