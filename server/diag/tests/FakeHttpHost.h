// A stand-in for the server-list host on 127.0.0.1: it accepts connections on its own thread,
// keeps each request's head and answers "HTTP/1.1 200 OK" unless told to stay silent.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winsock/tests/Loopback.h"

namespace servertest {

class FakeHttpHost {
public:
    explicit FakeHttpHost(bool answer = true) : answer(answer) {
        worker = std::thread([this] { Serve(); });
    }
    ~FakeHttpHost() {
        stopping = true;
        ::shutdown(listener.s, SD_BOTH);
        ::closesocket(listener.s);
        worker.join();
        Release();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(listener.port); }

    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> guard(lock);
        return requests;
    }
    // Counted at the accept, before the request is read: a test that needs the request waits on
    // Requests().
    int Connections() const { return connections; }

    // Closes the connections held open by a silent host.
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        for (SOCKET s : held) ::closesocket(s);
        held.clear();
    }

private:
    void Serve() {
        while (!stopping) {
            SOCKET s = listener.Accept();
            if (s == INVALID_SOCKET) return;
            ++connections;
            std::string head;
            char buffer[512];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const int n = ::recv(s, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            std::lock_guard<std::mutex> guard(lock);
            requests.push_back(head);
            if (answer) {
                static const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
                ::send(s, ok, sizeof ok - 1, 0);
                ::closesocket(s);
            } else {
                held.push_back(s);
            }
        }
    }

    loopback::WinSockSession session;
    loopback::Listener listener{16};
    const bool answer;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::mutex lock;
    std::vector<std::string> requests;
    std::vector<SOCKET> held;
    std::thread worker;
};

}  // namespace servertest
