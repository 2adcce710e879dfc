// The network step's fuzz check, shared by network_step_fuzzer and the corpus replay. The input is a
// script: whole server messages (fuzzed id and fields, a valid CRC so that the fields reach their
// handlers), bursts of one message repeated, raw bytes split at any point, steps, clock moves and
// scene changes, on the network client alone. After each step the table list and the frame queues
// must stay within their caps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/testing/FakeSocket.h"
#include "game/app/SceneManager.h"
#include "game/app/testing/FakeNetworkHost.h"
#include "platform/win32/Time.h"

namespace game::fuzz {

inline void CheckNetworkStep(const std::uint8_t* data, std::size_t size) {
    namespace P = MatchServerProtocol;
    platform::ScopedFakeClock clock(1000000);
    testing::FakeNetworkHost thread;
    auto* scenes = new CSceneManager;
    thread.SetSceneManager(gmlib::smart_ptr<gmlib::ISceneManager>(scenes));
    scenes->PushScene(0);
    scenes->PushScene(4);
    auto* center = new CClientGameCenter;
    thread.GetNetwork().SetClientGameCenter(gmlib::smart_ptr<CClientGameCenter>(center));
    testing::FakeSocket* socket = nullptr;
    std::vector<std::uint8_t> last;  // the last whole message delivered

    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        if (!thread.GetNetwork().HoldsSocket()) {
            socket = new testing::FakeSocket(1);
            thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
            thread.GetNetwork().SetErrorKind(0);
        }
        switch (next() % 6) {
            case 0: {  // a whole message with a valid trailer
                const std::uint32_t id = 0x80000000u + next() % 26u;
                const std::size_t length = P::MessageSize(id);
                P::Message message;
                P::WriteU32(message.bytes.data(), id);
                if (length == 0) {
                    socket->Deliver(message.data(), 4);
                    break;
                }
                for (std::size_t i = 4; i + P::kTrailerSize < length; ++i) message.bytes[i] = next();
                if (length > 4)
                    P::WriteU32(message.bytes.data() + length - P::kTrailerSize,
                                P::ComputeTrailer(message.data(), length));
                socket->Deliver(message.data(), length);
                last.assign(message.data(), message.data() + length);
                break;
            }
            case 5: {  // a burst: the last message again, up to 65,280 times at once
                const std::size_t count = next() * 256u;
                for (std::size_t i = 0; i < count && !last.empty(); ++i)
                    socket->Deliver(last.data(), last.size());
                break;
            }
            case 1: {  // raw bytes, a message split anywhere
                const std::size_t count = std::min<std::size_t>(next() % 32u, size - at);
                socket->Deliver(data + at, count);
                at += count;
                break;
            }
            case 2:
                thread.NetworkStep();
                if (center->tables.size() > static_cast<std::size_t>(CClientGameCenter::kMaxTables) ||
                    thread.GetNetwork().GetServerFrames().size() > CNetworkClient::kMaxQueuedFrames ||
                    thread.GetNetwork().GetWatchFrames().size() > CNetworkClient::kMaxQueuedFrames)
                    std::abort();
                break;
            case 3:
                clock.Advance(next() * 16u);
                break;
            default: {  // what a scene would change between calls
                const std::uint8_t change = next();
                if (change % 3 == 0 && scenes->GetIds().size() > 1) {
                    scenes->PopScene();
                } else if (change % 3 == 1) {
                    scenes->PushScene(change % 16);
                } else {
                    thread.GetBattleInfo().mode = change % 5;
                    thread.GetNetwork().SetRelayPhase(change % 3);
                }
                scenes->ApplyChange();
                break;
            }
        }
    }
}

}  // namespace game::fuzz
