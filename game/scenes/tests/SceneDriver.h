// Drives one scene on a game thread that never runs: pad words go into the input history as the
// game loop would put them there, and the scene stack is read back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/SceneManager.h"

namespace scenetest {

// Pad words by name.
constexpr std::uint32_t L = 0x1, R = 0x2, U = 0x4, D = 0x8, A = 0x10, X = 0x80;

class SceneDriver {
public:
    // `stack`: the scene ids below and including the scene under test.
    explicit SceneDriver(std::initializer_list<int> stack) : thread(nullptr, nullptr) {
        manager = new game::CSceneManager;
        thread.SetSceneManager(gmlib::smart_ptr<gmlib::ISceneManager>(manager));
        manager->PushScene(kBottom);
        for (int id : stack) manager->PushScene(id);
    }

    // One frame with `word` as the newest pad word (and `extra` as the entry's second word: side 1's
    // pad in network play).
    void Step(gmlib::IScene& scene, std::uint32_t word, std::uint32_t extra = 0) {
        std::deque<game::InputEntry> history = thread.GetHistory();
        history.push_front(game::InputEntry{word, extra});
        history.pop_back();
        thread.SetHistory(history);
        scene.Update(&thread);
    }
    // Each word for one frame, with an empty frame after each so that every word is a fresh press.
    void Presses(gmlib::IScene& scene, std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t word : words) {
            Step(scene, word);
            Step(scene, 0);
        }
    }
    void Idle(gmlib::IScene& scene, int frames) {
        for (int i = 0; i < frames; ++i) Step(scene, 0);
    }

    // The scene ids, bottom first (empties the stack).
    std::vector<int> TakeStack() {
        std::vector<int> ids;
        while (manager->GetTopSceneId() != kBottom) {
            ids.insert(ids.begin(), manager->GetTopSceneId());
            manager->PopScene();
        }
        return ids;
    }

    game::GameThread thread;
    game::CSceneManager* manager;  // owned by the thread

private:
    static constexpr int kBottom = -100;  // below the test's stack, so that popping it all shows
};

// Keeps the settings that a test changes and puts them back.
class ConfigGuard {
public:
    ConfigGuard() : saved(game::CConfig::GetInstance()) {}
    ~ConfigGuard() { game::CConfig::GetInstance() = saved; }

private:
    game::CConfig saved;
};

}  // namespace scenetest
