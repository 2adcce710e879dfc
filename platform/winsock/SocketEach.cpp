#include <algorithm>
#include <utility>
#include <vector>

#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/ClearOnExit.h"
#include "platform/winsock/SocketRing.h"
#include "platform/winsock/SocketTable.h"
#include "platform/winsock/WinSock.h"

namespace platform {

namespace {

struct Scratch {
    std::vector<winsock::SocketRef> records;  // keep the descriptors open through the calls
    std::vector<posix::IoItem> items;
    std::vector<ULONG> positions;
    std::vector<std::pair<SOCKET, ULONG>> order;
};

template <class Request>
void Answer(Request& request, long result) {
    request.result = result >= 0 ? static_cast<int>(result) : SOCKET_ERROR;
    request.error = result >= 0 ? 0 : static_cast<int>(-result);
}

// Fails every later request for a socket that came before in the list: two calls on one connection
// in one batch could not keep their order if the first took only part of its bytes.
template <class Request>
void RefuseRepeats(Request* requests, ULONG count, std::vector<std::pair<SOCKET, ULONG>>& order) {
    for (ULONG i = 0; i < count; ++i) order.emplace_back(requests[i].s, i);
    std::sort(order.begin(), order.end());
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (order[k].first == order[k - 1].first) Answer(requests[order[k].second], -WSAEINVAL);
    }
}

// Checks each request as send or recv would, then makes the calls of those that passed in one batch;
// `made` then sees the socket of each call made.
template <class Request>
int Each(Request* requests, ULONG count, void (*batch)(std::span<posix::IoItem>), void (*made)(SOCKET)) {
    if (requests == nullptr && count > 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // The thread's lists from its last call: a server that sends to all its connections every frame
    // allocates nothing for it.
    thread_local Scratch scratch;
    const ClearOnExit clear(scratch.records, scratch.items, scratch.positions, scratch.order);
    for (ULONG i = 0; i < count; ++i) Answer(requests[i], 0);
    RefuseRepeats(requests, count, scratch.order);
    for (ULONG i = 0; i < count; ++i) {
        Request& request = requests[i];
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
        // A send only reads the buffer: the item's pointer is shared with receives.
        scratch.items.push_back(
            {record->fd, const_cast<char*>(request.buf), static_cast<std::size_t>(request.len)});
        scratch.positions.push_back(i);
        scratch.records.push_back(std::move(record));
    }
    batch(scratch.items);
    for (std::size_t k = 0; k < scratch.items.size(); ++k) {
        Request& request = requests[scratch.positions[k]];
        Answer(request, scratch.items[k].result);
        if (made != nullptr) made(request.s);
    }
    int succeeded = 0;
    for (ULONG i = 0; i < count; ++i) succeeded += requests[i].result != SOCKET_ERROR ? 1 : 0;
    return succeeded;
}

}  // namespace

int SendEach(SendRequest* requests, ULONG count) {
    return Each(requests, count, &posix::SendBatch, nullptr);
}

int ReceiveEach(ReceiveRequest* requests, ULONG count) {
    // As after recv: a selection for FD_READ reports the next bytes again.
    return Each(requests, count, &posix::ReceiveBatch, [](SOCKET s) { ReenableAsyncEvent(s, FD_READ); });
}

bool SocketBatchesAvailable() {
    return posix::BatchesAvailable();
}

void SetSocketBatching(bool on) {
    posix::SetBatches(on);
}

}  // namespace platform
