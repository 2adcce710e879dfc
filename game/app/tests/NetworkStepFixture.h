// The network step on a game thread that never runs: the server's bytes, built by the protocol's own
// code, go into a fake socket. Shared by the step's tests and the hostile-server tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "framework/testing/FakeSocket.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/SceneManager.h"
#include "game/app/testing/FakeNetworkHost.h"
#include "game/battle/testing/FakeBattle.h"
#include "platform/win32/Time.h"

namespace networktest {

namespace P = game::MatchServerProtocol;
using Bytes = std::vector<std::uint8_t>;

template <class M>
Bytes Wire(const M& message) {
    const P::Message built = P::Build(message);
    return Bytes(built.data(), built.data() + built.size);
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline P::S2C_CharacterSelectStart SelectRecord(std::uint32_t table = 0) {
    P::S2C_CharacterSelectStart m;
    m.players.seat = 1;
    m.players.names = {P::MakeTextField<12>("alice"), P::MakeTextField<12>("twelve_bytes")};
    m.players.characters = {-1, 3};
    m.controlTypes = {0, 1};
    m.selectStartTime = 4321;
    m.table = table;
    m.terms.matchId = 17;
    m.terms.rec = 1;
    m.terms.roundsToWin = 3;
    m.terms.settings.speed = 50;
    m.terms.settings.hp = {80, 120};
    m.terms.settings.weaponRecovery = {90, 110};
    m.terms.settings.meter = {0, 1};
    return m;
}

inline P::S2C_MatchStart MatchRecord(std::uint32_t seat, std::uint32_t table = 0) {
    P::S2C_MatchStart m;
    m.players.seat = seat;
    m.players.names = {P::MakeTextField<12>("alice"), P::MakeTextField<12>("bob")};
    m.players.characters = {2, 7};
    m.stage = 5;
    m.controlTypes = {1, 0};
    m.loadStartTime = 999;
    m.table = table;
    m.terms.matchId = 8;
    m.terms.roundsToWin = 2;
    return m;
}

inline P::S2C_TableInfo TableInfo(std::uint32_t table) {
    P::S2C_TableInfo info;
    info.table = table;
    return info;
}

// The game thread as the network client's host, for what runs through its frame loop.
class LoopHost : public game::GameThread {
public:
    LoopHost() : game::GameThread(nullptr, nullptr) {}
};

// `Host` is the fake host (the client alone) or LoopHost; either is named `thread`.
template <class Host>
class NetworkFixtureOn : public ::testing::Test {
protected:
    NetworkFixtureOn() {
        thread.SetSceneManager(gmlib::smart_ptr<gmlib::ISceneManager>(scenes));
        thread.GetNetwork().SetClientGameCenter(gmlib::smart_ptr<game::CClientGameCenter>(center));
        center->MakeTable(0);
        thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        SetStack({0, 4});
        // The keep-alive clock is the program's: one step here moves it to now.
        thread.NetworkStep();
        socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
        socket->TakeSent();
    }

    void SetStack(std::initializer_list<int> ids) {
        scenes->ClearScenes();
        for (int id : ids) scenes->PushScene(id);
    }
    std::vector<int> Stack() const { return {scenes->GetIds().begin(), scenes->GetIds().end()}; }
    void Step(const Bytes& bytes) {
        socket->Deliver(bytes.data(), bytes.size());
        thread.NetworkStep();
    }
    std::size_t Buffered() const {
        return thread.GetNetwork().HoldsSocket() ? socket->GetInputBuffer().size() : 0;
    }
    // Each message in a step of its own, as the server's sequence brings them.
    void Play(std::initializer_list<Bytes> messages) {
        for (const Bytes& message : messages) Step(message);
    }
    // A new connection: outside any match, no error.
    void Reconnect() {
        thread.GetNetwork().SetSocket(
            gmlib::smart_ptr<gmlib::ISocket>(socket = new game::testing::FakeSocket(1)));
        thread.GetNetwork().SetErrorKind(0);
    }

    platform::ScopedFakeClock clock{50000};
    Host thread;
    game::CSceneManager* scenes = new game::CSceneManager;
    game::CClientGameCenter* center = new game::CClientGameCenter;
    game::testing::FakeSocket* socket = new game::testing::FakeSocket(1);
};

using NetworkStepTest = NetworkFixtureOn<game::testing::FakeNetworkHost>;
using NetworkLoopTest = NetworkFixtureOn<LoopHost>;

}  // namespace networktest
