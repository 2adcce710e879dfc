// The per-thread queue behind MessageQueue.h; shared by the window and message sources only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/MessageQueue.h"

namespace platform {

class MessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    // A call sent from another thread. `done` and `result` are guarded by the waiter's mutex.
    struct SentCall {
        std::function<LRESULT()> call;
        LRESULT failed = 0;
        LRESULT result = 0;
        bool done = false;
        std::shared_ptr<MessageQueue> waiter;
    };

    MessageQueue() = default;
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // `wake` false leaves the wake descriptor as it is (see PostFromWait).
    void Post(const MSG& msg, bool wake = true);
    void Quit(int exitCode);
    // False when the owning thread has ended.
    bool Send(const std::shared_ptr<SentCall>& call);
    // Runs the calls sent to this queue; on the owning thread only.
    void RunSentCalls();
    // Waits (on this queue's thread) until `call` is done, answering calls sent meanwhile.
    void WaitForReply(const std::shared_ptr<SentCall>& call);
    void Complete(SentCall& call, LRESULT result);

    bool Get(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove, bool wait);

    void SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillTimers(HWND hwnd);
    DWORD MillisecondsToNextTimer();

    int WakeDescriptor();
    // The thread has ended: pending and later sent calls fail.
    void Close();

    bool IsCurrentThread() const { return this == CurrentMessageQueue().get(); }
    WindowBackend* Backend() const { return backend; }
    void SetBackend(WindowBackend* value);

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT elapse;
        Clock::time_point due;
    };

    // Caller holds `mutex`.
    void Signal(bool wake = true);
    bool TakeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);

    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t sequence = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool closed = false;
    int wakeFd = -1;
    // Written once by the owning thread before it creates windows; Wake may come from anywhere.
    std::atomic<WindowBackend*> backend{nullptr};
};

// The queue of the thread that owns the window, or null for a bad window.
std::shared_ptr<MessageQueue> WindowQueue(HWND hwnd);
// Calls the window's procedure on the calling thread (which must own it).
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
DWORD MessageTime();

}  // namespace platform
