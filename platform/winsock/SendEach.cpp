#include <algorithm>
#include <utility>
#include <vector>

#include "platform/winsock/SendRing.h"
#include "platform/winsock/SocketTable.h"
#include "platform/winsock/WinSock.h"

namespace platform {

namespace {

struct SendScratch {
    std::vector<winsock::SocketRef> records;  // keep the descriptors open through the sends
    std::vector<posix::SendItem> items;
    std::vector<ULONG> positions;
    std::vector<std::pair<SOCKET, ULONG>> order;
};

// Empties the lists however the call returns, so that no record outlives it.
struct ScopedSendClear {
    explicit ScopedSendClear(SendScratch& scratch) : scratch(scratch) {}
    ~ScopedSendClear() {
        scratch.records.clear();
        scratch.items.clear();
        scratch.positions.clear();
        scratch.order.clear();
    }
    ScopedSendClear(const ScopedSendClear&) = delete;
    ScopedSendClear& operator=(const ScopedSendClear&) = delete;
    SendScratch& scratch;
};

void Answer(SendRequest& request, long result) {
    request.result = result >= 0 ? static_cast<int>(result) : SOCKET_ERROR;
    request.error = result >= 0 ? 0 : static_cast<int>(-result);
}

// Fails every later request for a socket that came before in the list: two sends on one connection
// in one batch could not keep their order if the first took only part of its bytes.
void RefuseRepeats(SendRequest* requests, ULONG count, std::vector<std::pair<SOCKET, ULONG>>& order) {
    for (ULONG i = 0; i < count; ++i) order.emplace_back(requests[i].s, i);
    std::sort(order.begin(), order.end());
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (order[k].first == order[k - 1].first) Answer(requests[order[k].second], -WSAEINVAL);
    }
}

}  // namespace

int SendEach(SendRequest* requests, ULONG count) {
    if (requests == nullptr && count > 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // The thread's lists from its last call: a server that sends to all its connections every frame
    // allocates nothing for it.
    thread_local SendScratch scratch;
    const ScopedSendClear clear(scratch);
    for (ULONG i = 0; i < count; ++i) Answer(requests[i], 0);
    RefuseRepeats(requests, count, scratch.order);
    for (ULONG i = 0; i < count; ++i) {
        SendRequest& request = requests[i];
        if (request.error != 0) continue;
        if (request.len < 0 || (request.buf == nullptr && request.len > 0)) {
            Answer(request, -WSAEFAULT);
            continue;
        }
        winsock::SocketRef record = winsock::Find(request.s);
        if (!record) {
            Answer(request, -WSAENOTSOCK);
            continue;
        }
        scratch.items.push_back({record->fd, request.buf, static_cast<std::size_t>(request.len)});
        scratch.positions.push_back(i);
        scratch.records.push_back(std::move(record));
    }
    posix::SendBatch(scratch.items);
    for (std::size_t k = 0; k < scratch.items.size(); ++k)
        Answer(requests[scratch.positions[k]], scratch.items[k].result);
    int succeeded = 0;
    for (ULONG i = 0; i < count; ++i) succeeded += requests[i].result != SOCKET_ERROR ? 1 : 0;
    return succeeded;
}

bool SendEachBatches() {
    return posix::BatchedSendsAvailable();
}

void SetSendEachBatching(bool on) {
    posix::SetBatchedSends(on);
}

}  // namespace platform
