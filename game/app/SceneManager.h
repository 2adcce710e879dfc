// The stack of scene ids and the one current scene. Only the game thread uses it.
#pragma once

#include <deque>

#include "framework/Scene.h"

namespace game {

class CSceneManager : public gmlib::ISceneManager {
public:
    CSceneManager() = default;
    // Releases the current scene, then the stack.
    ~CSceneManager() override;
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    gmlib::ISceneFactory* SetFactory(gmlib::ISceneFactory* value) override;
    gmlib::smart_ptr<gmlib::IScene> GetCurrentScene() override { return current; }
    gmlib::smart_ptr<gmlib::IScene> GetCurrentScene() const override { return current; }
    int GetTopSceneId() override { return ids.empty() ? kNoScene : ids.back(); }
    void PushScene(int id) override;
    unsigned PopScene() override;
    void ClearScenes() override;
    // The old scene is released before the new one is made; true also when the stack is empty (the
    // current scene then stays empty).
    bool ApplyChange() override;
    // The stack, bottom first.
    const std::deque<int>& GetIds() const { return ids; }

private:
    gmlib::ISceneFactory* factory = nullptr;  // not owned
    std::deque<int> ids;                      // the top is the back
    gmlib::smart_ptr<gmlib::IScene> current;
    bool dirty = false;
};

// Pops until `id` is on top, leaving at least one id on the stack (the last one is never popped,
// which would end the program); an empty stack stays as it is.
void PopScenesDownTo(gmlib::ISceneManager& scenes, int id);

}  // namespace game
