// A host for the network client without a game thread: a scene manager, a battle description, an
// input queue and a battle of the test's, with the game thread's names for what tests use of them.
#pragma once

#include <deque>

#include "framework/testing/FakeSocket.h"
#include "game/app/NetworkClient.h"
#include "game/app/SceneManager.h"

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

    // In the game center (scenes 0 and 4, a client game center with table 0) and connected to a new
    // fake socket, which the client owns.
    FakeSocket& ConnectInGameCenter() {
        manager = new CSceneManager;
        manager->PushScene(0);
        manager->PushScene(4);
        scenes = gmlib::smart_ptr<gmlib::ISceneManager>(manager);
        auto* center = new CClientGameCenter;
        center->MakeTable(0);
        client.SetClientGameCenter(gmlib::smart_ptr<CClientGameCenter>(center));
        auto* socket = new FakeSocket(1);
        client.SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        return *socket;
    }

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
    CSceneManager* manager = nullptr;  // the one ConnectInGameCenter made, owned by `scenes`
    CNetworkClient client{*this};
};

}  // namespace game::testing
