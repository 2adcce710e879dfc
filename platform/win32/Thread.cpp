#include "platform/win32/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/win32/Handle.h"
#include "platform/win32/Signal.h"

namespace {

// Windows' pseudo-handle value for the current thread; it never names a real object here.
const HANDLE currentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

std::atomic<unsigned> lastThreadId{0};

class ThreadObject : public platform::KernelObject {
public:
    ThreadObject(unsigned (*start)(void*), void* argument) : start(start), argument(argument) {}
    platform::Signal* WaitSignal() override { return &finished; }

    static void* Main(void* self) {
        auto* object = static_cast<ThreadObject*>(self);
        object->start(object->argument);
        object->finished.Set();
        object->Release();  // the thread's own reference
        return nullptr;
    }

private:
    unsigned (*const start)(void*);
    void* const argument;
    platform::Signal finished{true, false};
};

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
    auto* object = new ThreadObject(start, argument);
    object->AddRef();  // one reference for the handle, one for the running thread
    pthread_t id;
    int result = pthread_create(&id, &attributes, &ThreadObject::Main, object);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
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
