// Scenes, the factory that makes them from scene ids, and the manager that keeps the stack of ids and
// the one current scene.
#pragma once

#include "framework/SmartPtr.h"

namespace game {
class GameThread;
}

namespace gmlib {

// One screen of the game. The driver (the game thread, passed to every call) calls Init once after the
// manager made the scene, then Update once per due input frame and Draw once per displayed frame
// between BeginScene and EndScene. A scene changes scenes only through the manager.
class IScene {
public:
    virtual ~IScene() = default;
    // Non-zero is a failure: the driver stops with an error message.
    virtual int Init(game::GameThread* context) = 0;
    virtual void Update(game::GameThread* context) = 0;
    virtual void Draw(game::GameThread* context) = 0;
};

class ISceneFactory {
public:
    virtual ~ISceneFactory() = default;
    // Fills `scene` with a new scene for the id, or leaves it empty for an id without a scene;
    // returns `scene`.
    virtual smart_ptr<IScene>& Create(smart_ptr<IScene>& scene, int id) = 0;
};

// Keeps a stack of scene ids (not of scenes), one current scene, the factory (not owned) and a change
// flag. Push, pop and clear only mark a change; ApplyChange releases the current scene first, so that
// two scenes never exist at once, and then makes the scene of the top id (none for an empty stack).
class ISceneManager {
public:
    virtual ~ISceneManager() = default;
    // Returns the factory installed before.
    virtual ISceneFactory* SetFactory(ISceneFactory* factory) = 0;
    // A new share of the current scene, empty when there is none.
    virtual smart_ptr<IScene> GetCurrentScene() = 0;
    virtual smart_ptr<IScene> GetCurrentScene() const = 0;
    // What GetTopSceneId answers for an empty stack: no scene has this id.
    static constexpr int kNoScene = -1;
    // The id on top of the stack, or kNoScene when the stack is empty.
    virtual int GetTopSceneId() = 0;
    virtual void PushScene(int id) = 0;
    // Removes the top id when there is one and marks a change in every case; returns the ids left.
    virtual unsigned PopScene() = 0;
    virtual void ClearScenes() = 0;
    // False (and nothing done) without a marked change; otherwise replaces the current scene, true.
    virtual bool ApplyChange() = 0;
};

}  // namespace gmlib
