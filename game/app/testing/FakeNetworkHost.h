// A host for the network client without a game thread: a scene manager, a battle description, an
// input queue and a battle of the test's, with the game thread's names for what tests use of them.
#pragma once

#include <deque>

#include "game/app/NetworkClient.h"

namespace game::testing {

class FakeNetworkHost : public INetworkHost {
public:
    void Lock() override { ++lockDepth; }
    void Unlock() override { --lockDepth; }
    bool IsActive() const override { return active; }
    gmlib::ISceneManager* GetSceneManager() override { return scenes.get(); }
    BattleInfo& GetBattleInfo() override { return info; }
    void RetakeDialogBackground() override { ++backgroundsTaken; }
    std::deque<InputEntry>& InputQueue() override { return inputs; }
    gmlib::smart_ptr<IBattle> GetBattle() override { return battle; }

    CNetworkClient& GetNetwork() { return client; }
    const CNetworkClient& GetNetwork() const { return client; }
    void NetworkStep() { client.Step(); }
    void SetSceneManager(const gmlib::smart_ptr<gmlib::ISceneManager>& manager) { scenes = manager; }
    void SetBattle(const gmlib::smart_ptr<IBattle>& held) { battle = held; }
    std::size_t InputQueueSize() const { return inputs.size(); }
    void ClearInputQueue() { inputs.clear(); }

    bool active = true;
    int lockDepth = 0;
    int backgroundsTaken = 0;
    BattleInfo info;
    std::deque<InputEntry> inputs;
    gmlib::smart_ptr<IBattle> battle;
    gmlib::smart_ptr<gmlib::ISceneManager> scenes;
    CNetworkClient client{*this};
};

}  // namespace game::testing
