/*
 * Keeps CSceneManager's stack of scene ids and its one current scene. PushScene, PopScene and
 * ClearScenes only edit the stack and mark it dirty. ApplyChange later rebuilds the current scene
 * from the top id through the factory.
 */
#include "game/app/SceneManager.h"

namespace game {

CSceneManager::~CSceneManager() {
    current.Release();
    ids.clear();
}

gmlib::ISceneFactory* CSceneManager::SetFactory(gmlib::ISceneFactory* value) {
    gmlib::ISceneFactory* previous = factory;
    factory = value;
    return previous;
}

void CSceneManager::PushScene(int id) {
    ids.push_back(id);
    dirty = true;
}

unsigned CSceneManager::PopScene() {
    if (!ids.empty()) ids.pop_back();
    dirty = true;
    return static_cast<unsigned>(ids.size());
}

void CSceneManager::ClearScenes() {
    ids.clear();
    dirty = true;
}

bool CSceneManager::ApplyChange() {
    if (!dirty) return false;
    dirty = false;
    current.Release();
    // With an empty stack or no factory, the current scene stays released.
    if (!ids.empty() && factory != nullptr) factory->Create(current, ids.back());
    return true;
}

void PopScenesDownTo(gmlib::ISceneManager& scenes, int id) {
    for (;;) {
        const int top = scenes.GetTopSceneId();
        if (top == id || top == gmlib::ISceneManager::kNoScene) return;
        // PopScene returns the count left; 0 means the last id was just popped, so it is pushed
        // back.
        if (scenes.PopScene() == 0) {
            scenes.PushScene(top);  // it was the last one
            return;
        }
    }
}

}  // namespace game
