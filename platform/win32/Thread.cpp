#include "platform/win32/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

#include "platform/win32/Handle.h"
#include "platform/win32/Signal.h"
#include "platform/win32/ThreadTimes.h"

namespace {

// Windows' pseudo-handle values for the current thread and process; they never name a real object.
const HANDLE currentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
const HANDLE currentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

std::atomic<unsigned> lastThreadId{0};

// One thread: signalled once it has ended; its times read live through its processor clock while it
// runs, kept from its last moment after.
class ThreadObject : public platform::KernelObject {
public:
    platform::Signal* WaitSignal() override { return &finished; }

    // On the thread itself, first and last. The lock keeps the thread, and so its clock, alive while
    // another thread reads it.
    void Began() {
        std::lock_guard guard(lock);
        pthread_getcpuclockid(pthread_self(), &clock);
        tid = gettid();
        running = true;
    }
    void Ended() {
        {
            std::lock_guard guard(lock);
            if (!running) return;
            times = platform::SampleThreadTimes(CLOCK_THREAD_CPUTIME_ID, tid);
            times.exit = platform::SystemTimeNow();
            running = false;
        }
        finished.Set();
    }

    platform::ThreadTimes Times() {
        std::lock_guard guard(lock);
        return running ? platform::SampleThreadTimes(clock, tid) : times;
    }

private:
    platform::Signal finished{true, false};
    std::mutex lock;
    bool running = false;
    clockid_t clock{};
    pid_t tid = 0;
    platform::ThreadTimes times;  // before it began: all 0
};

// The calling thread's object once it has one (its _beginthreadex or its first DuplicateHandle);
// holds a reference, and tells the object of the thread's end as the thread's own variables go.
struct CurrentThreadObject {
    ThreadObject* object = nullptr;
    ~CurrentThreadObject() {
        if (object == nullptr) return;
        object->Ended();
        object->Release();
    }
};
thread_local CurrentThreadObject current;

struct Start {
    unsigned (*routine)(void*);
    void* argument;
    ThreadObject* object;
};

void* ThreadMain(void* start) {
    const Start run = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    current.object = run.object;  // the thread's own reference
    run.object->Began();
    run.routine(run.argument);
    run.object->Ended();
    return nullptr;
}

FILETIME ToFileTime(platform::CounterSteps steps) {
    const auto value = static_cast<ULONGLONG>(steps.count());
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

bool IsThreadPriority(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId) {
    if (start == nullptr || initFlag != 0) {
        errno = EINVAL;
        return 0;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        errno = EAGAIN;
        return 0;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
    }
    auto* object = new ThreadObject;
    object->AddRef();  // one reference for the handle, one for the running thread
    auto* run = new Start{start, argument, object};
    pthread_t id;
    int result = pthread_create(&id, &attributes, ThreadMain, run);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete run;
        object->Release();
        object->Release();
        errno = result;
        return 0;
    }
    if (threadId != nullptr) *threadId = ++lastThreadId;
    return reinterpret_cast<std::uintptr_t>(platform::MakeHandle(object));
}

HANDLE GetCurrentThread() {
    return currentThread;
}

HANDLE GetCurrentProcess() {
    return currentProcess;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options) {
    if (sourceProcess != currentProcess || targetProcess != currentProcess || target == nullptr ||
        options != DUPLICATE_SAME_ACCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::KernelObject* object = platform::FromHandle(source);
    if (source == currentThread) {
        if (current.object == nullptr) {
            current.object = new ThreadObject;
            current.object->Began();
        }
        object = current.object;
    }
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->AddRef();
    *target = platform::MakeHandle(object);
    return TRUE;
}

BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
    if (creation == nullptr || exit == nullptr || kernel == nullptr || user == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::ThreadTimes times;
    if (thread == currentThread) {
        times = platform::SampleThreadTimes(CLOCK_THREAD_CPUTIME_ID, gettid());
    } else if (auto* object = dynamic_cast<ThreadObject*>(platform::FromHandle(thread))) {
        times = object->Times();
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *creation = ToFileTime(times.creation);
    *exit = ToFileTime(times.exit);
    *kernel = ToFileTime(times.kernel);
    *user = ToFileTime(times.user);
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (!IsThreadPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (thread == currentThread) {
        // Niceness runs the other way round from priorities; the result is ignored on purpose, since
        // an unprivileged process may not raise its threads.
        int nice = std::clamp(-priority * 2, -20, 19);
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
        return TRUE;
    }
    if (dynamic_cast<ThreadObject*>(platform::FromHandle(thread)) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
