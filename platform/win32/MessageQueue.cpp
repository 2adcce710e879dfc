/*
 * Implements the per-thread message queues and the sending of calls between threads. Each thread's
 * queue lives in a thread_local holder as a shared_ptr, so window lookups and senders keep it
 * alive, and the holder closes it when the thread ends. Post, Quit, Send, Complete and SetTimer
 * change the queue under its mutex and then call Signal to wake whoever waits. Get pumps the
 * window backend, runs sent calls, and then takes a posted message, WM_QUIT or a due timer, in
 * that order, or waits. A sender waits on its own queue, so two threads sending to each other
 * still answer one another.
 */
#include "platform/win32/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/win32/MessageQueueImpl.h"
#include "platform/win32/Time.h"

namespace platform {

namespace {

// Closes the thread's queue when the thread ends, so that callers waiting in SendMessageW return.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    // Marks the queue closed and completes pending sends with their failed value, so their senders
    // return.
    ~QueueHolder() { queue->Close(); }
};

bool InFilter(UINT message, UINT filterMin, UINT filterMax) {
    // Both bounds 0 means no filter; otherwise the range is inclusive, so min 0x100 and max 0x108
    // accept both 0x100 and 0x108.
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// Waits for the window system when this thread has one, so its events are not left unread.
constexpr DWORD kBackendWaitSlice = 10;

}  // namespace

std::shared_ptr<MessageQueue> CurrentMessageQueue() {
    // A function-local thread_local is made on the thread's first call and destroyed when that
    // thread ends.
    thread_local QueueHolder holder;
    return holder.queue;
}

DWORD MessageTime() {
    return timeGetTime();
}

MessageQueue::~MessageQueue() {
    if (wakeFd >= 0) ::close(wakeFd);
}

void MessageQueue::SetBackend(WindowBackend* value) {
    backend.store(value);
}

// The sequence counter lets a waiter in Get tell a real change from a spurious wake-up. With wake
// false only the eventfd write is skipped; the condition variable and the backend are still woken.
void MessageQueue::Signal(bool wake) {
    ++sequence;
    changed.notify_all();
    if (wake && wakeFd >= 0) {
        std::uint64_t one = 1;
        // A full counter already wakes the reader; nothing is lost when this write fails.
        [[maybe_unused]] ssize_t written = ::write(wakeFd, &one, sizeof one);
    }
    if (WindowBackend* native = backend.load()) native->Wake();
}

void MessageQueue::Post(const MSG& msg, bool wake) {
    std::lock_guard lock(mutex);
    // Appended at the back; TakeMessage takes the first match, so matching messages come out in
    // posting order.
    posted.push_back(msg);
    Signal(wake);
}

void MessageQueue::Quit(int exitCode) {
    std::lock_guard lock(mutex);
    // A flag rather than a queued message, so repeated calls leave one WM_QUIT carrying the last
    // exit code.
    quit = true;
    quitCode = exitCode;
    Signal();
}

bool MessageQueue::Send(const std::shared_ptr<SentCall>& call) {
    std::lock_guard lock(mutex);
    // Refused once closed, so no sender waits on a queue that no thread will serve again.
    if (closed) return false;
    sent.push_back(call);
    Signal();
    return true;
}

// Called on the waiter's queue, so done and result change under the waiter's mutex and its Signal
// wakes WaitForReply.
void MessageQueue::Complete(SentCall& call, LRESULT result) {
    std::lock_guard lock(mutex);
    call.result = result;
    call.done = true;
    Signal();
}

// Pops one call at a time under the lock and runs it unlocked, so the call may post or send
// itself; calls that arrive meanwhile are taken by the loop.
void MessageQueue::RunSentCalls() {
    for (;;) {
        std::shared_ptr<SentCall> call;
        {
            std::lock_guard lock(mutex);
            if (sent.empty()) return;
            call = sent.front();
            sent.pop_front();
        }
        LRESULT result = call->call();
        call->waiter->Complete(*call, result);
    }
}

void MessageQueue::WaitForReply(const std::shared_ptr<SentCall>& call) {
    for (;;) {
        RunSentCalls();
        std::unique_lock lock(mutex);
        if (call->done) return;
        if (!sent.empty()) continue;
        // Wakes for the reply and also for a call sent to this thread, which the next pass runs.
        changed.wait(lock, [&] { return call->done || !sent.empty(); });
        if (call->done) return;
    }
}

// Completes the orphaned calls after unlocking, so this queue's mutex is not held while each
// waiter's is taken.
void MessageQueue::Close() {
    std::deque<std::shared_ptr<SentCall>> orphaned;
    {
        std::lock_guard lock(mutex);
        closed = true;
        orphaned.swap(sent);
    }
    for (auto& call : orphaned) call->waiter->Complete(*call, call->failed);
}

// Caller holds the mutex. With remove false the message stays queued. WM_QUIT ignores both filters
// but comes only when no matching posted message is left.
bool MessageQueue::TakeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    auto match = [&](const MSG& m) {
        return (hwnd == nullptr || m.hwnd == hwnd) && InFilter(m.message, filterMin, filterMax);
    };
    auto found = std::find_if(posted.begin(), posted.end(), match);
    if (found != posted.end()) {
        *msg = *found;
        if (remove) posted.erase(found);
        return true;
    }
    if (quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, MessageTime(), {0, 0}};
        if (remove) quit = false;
        return true;
    }
    // Timers are skipped entirely when the filter range excludes WM_TIMER.
    if (!InFilter(WM_TIMER, filterMin, filterMax)) return false;
    Clock::time_point now = Clock::now();
    for (Timer& timer : timers) {
        // The first due timer in the list wins, not the earliest one.
        if (timer.due > now || (hwnd != nullptr && timer.hwnd != hwnd)) continue;
        *msg = MSG{timer.hwnd, WM_TIMER, timer.id, 0, MessageTime(), {0, 0}};
        // Late timers are not caught up: one WM_TIMER, then the next period from now.
        if (remove) timer.due = now + std::chrono::milliseconds(timer.elapse);
        return true;
    }
    return false;
}

bool MessageQueue::Get(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove, bool wait) {
    for (;;) {
        WindowBackend* native = backend.load();
        if (native != nullptr) native->Pump();
        RunSentCalls();
        Clock::time_point deadline;
        {
            std::unique_lock lock(mutex);
            // Returns false for WM_QUIT; with wait false and nothing found it returns false with
            // WM_NULL, which PeekMessageW tells apart.
            if (TakeMessage(msg, hwnd, filterMin, filterMax, remove)) return msg->message != WM_QUIT;
            if (!wait) {
                msg->message = WM_NULL;
                return false;
            }
            // With no timers the deadline is the clock's maximum, so the wait ends only on a
            // change.
            deadline = Clock::time_point::max();
            for (const Timer& timer : timers) deadline = std::min(deadline, timer.due);
            if (native == nullptr) {
                // The lock is held from TakeMessage until the wait starts, so a Signal in between
                // changes sequence and ends the wait at once.
                std::uint64_t seen = sequence;
                changed.wait_until(lock, deadline, [&] { return sequence != seen; });
                continue;
            }
        }
        auto slice = std::chrono::milliseconds(kBackendWaitSlice);
        Clock::time_point now = Clock::now();
        // The backend is waited on in slices so Pump runs again; a timer due in 3 ms shortens the
        // slice to 3, and an overdue one clamps it to 0.
        if (deadline - now < slice)
            slice = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        native->Wait(static_cast<DWORD>(std::max<std::int64_t>(slice.count(), 0)));
    }
}

void MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
    std::lock_guard lock(mutex);
    // An elapse of 0 becomes 10; replacing a timer restarts its period from now.
    elapse = std::max(elapse, USER_TIMER_MINIMUM);
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(elapse);
    auto same = std::find_if(timers.begin(), timers.end(),
                             [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (same != timers.end()) {
        same->elapse = elapse;
        same->due = due;
    } else {
        timers.push_back(Timer{hwnd, id, elapse, due});
    }
    // Wakes a waiting Get so it recomputes its deadline from the new timer.
    Signal();
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(mutex);
    auto same = std::find_if(timers.begin(), timers.end(),
                             [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // An unknown timer gives false; nothing is signalled, and a wait whose deadline was this timer
    // just wakes and finds nothing.
    if (same == timers.end()) return false;
    timers.erase(same);
    return true;
}

void MessageQueue::KillTimers(HWND hwnd) {
    std::lock_guard lock(mutex);
    std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

DWORD MessageQueue::MillisecondsToNextTimer() {
    std::lock_guard lock(mutex);
    if (timers.empty()) return INFINITE;
    Clock::time_point due = Clock::time_point::max();
    for (const Timer& timer : timers) due = std::min(due, timer.due);
    // Rounded up, so a timer 0.2 ms away reports 1 rather than 0; an overdue one clamps to 0.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    return static_cast<DWORD>(std::max<std::int64_t>(left, 0));
}

int MessageQueue::WakeDescriptor() {
    std::lock_guard lock(mutex);
    if (wakeFd < 0) {
        // Made on first request; a failure leaves wakeFd at -1, so the next call tries again.
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // Messages, sends or a quit mark already waiting are signalled at once, so the first poll
        // sees the descriptor readable.
        if (wakeFd >= 0 && (!posted.empty() || !sent.empty() || quit)) Signal();
    }
    return wakeFd;
}

LRESULT CallOnQueueThread(const std::shared_ptr<MessageQueue>& queue, const std::function<LRESULT()>& call,
                          LRESULT failed) {
    if (queue == nullptr) return failed;
    std::shared_ptr<MessageQueue> self = CurrentMessageQueue();
    // A call to the caller's own queue runs directly instead of waiting on itself.
    if (queue == self) return call();
    auto sent = std::make_shared<MessageQueue::SentCall>();
    sent->call = call;
    sent->failed = failed;
    // The target completes the call on this queue, which WaitForReply watches.
    sent->waiter = self;
    if (!queue->Send(sent)) return failed;
    self->WaitForReply(sent);
    return sent->result;
}

LRESULT CallOnWindowThread(HWND hwnd, const std::function<LRESULT()>& call, LRESULT failed) {
    std::shared_ptr<MessageQueue> queue = WindowQueue(hwnd);
    // Only a bad window sets the error; a queue whose thread has ended returns failed through
    // CallOnQueueThread.
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return failed;
    }
    return CallOnQueueThread(queue, call, failed);
}

int MessageQueueWakeDescriptor(const std::shared_ptr<MessageQueue>& queue) {
    return queue->WakeDescriptor();
}

DWORD MillisecondsToNextTimer(const std::shared_ptr<MessageQueue>& queue) {
    return queue->MillisecondsToNextTimer();
}

}  // namespace platform

using platform::CurrentMessageQueue;
using platform::MessageQueue;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue =
        hwnd == nullptr ? CurrentMessageQueue() : platform::WindowQueue(hwnd);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    queue->Post(MSG{hwnd, message, wParam, lParam, platform::MessageTime(), {0, 0}});
    return TRUE;
}

BOOL platform::PostFromWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue = platform::WindowQueue(hwnd);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The calling thread reads its own queue before it waits again; another thread's must be woken.
    const bool own = queue == CurrentMessageQueue();
    queue->Post(MSG{hwnd, message, wParam, lParam, platform::MessageTime(), {0, 0}}, !own);
    return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::CallOnWindowThread(
        hwnd, [=] { return platform::CallWindowProcedure(hwnd, message, wParam, lParam); });
}

void PostQuitMessage(int exitCode) {
    CurrentMessageQueue()->Quit(exitCode);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return CurrentMessageQueue()->Get(msg, hwnd, filterMin, filterMax, true, true) ? TRUE : FALSE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    bool remove = (removeFlags & PM_REMOVE) != 0;
    bool found = CurrentMessageQueue()->Get(msg, hwnd, filterMin, filterMax, remove, false);
    // WM_QUIT makes Get return false, but PeekMessageW reports it as found.
    return found || msg->message == WM_QUIT ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    // Thread messages and destroyed windows return 0 without calling any procedure.
    if (msg->hwnd == nullptr || !IsWindow(msg->hwnd)) return 0;
    return platform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    if (hwnd == nullptr || timerProc != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<MessageQueue> queue = platform::WindowQueue(hwnd);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    queue->SetTimer(hwnd, id, elapse);
    // The given id comes back unchanged.
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<MessageQueue> queue = platform::WindowQueue(hwnd);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A missing timer gives FALSE without setting a last error.
    return queue->KillTimer(hwnd, id) ? TRUE : FALSE;
}
