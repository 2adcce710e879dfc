/*
 * Checks reference counting on platform::KernelObject handles: MakeHandle wraps an object,
 * CloseHandle drops the handle's reference, and the object is destroyed only once its last
 * reference goes. Counted bumps a caller's counter in its destructor so the tests can see when
 * destruction happens.
 */
#include <gtest/gtest.h>

#include "platform/win32/Handle.h"
#include "platform/win32/Thread.h"

namespace {

struct Counted : platform::KernelObject {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

TEST(Handle, CloseHandle_DestroysObjectOnLastReference) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    object->AddRef();  // a second owner, as a running thread holds its own object
    HANDLE h = platform::MakeHandle(object);
    // Closing drops only the handle's reference, so the extra reference taken above keeps the
    // object alive until its own Release.
    EXPECT_EQ(TRUE, CloseHandle(h));
    EXPECT_EQ(0, destroyed);
    object->Release();
    EXPECT_EQ(1, destroyed);
}

TEST(Handle, InvalidHandles_FailWithInvalidHandle) {
    // Null, INVALID_HANDLE_VALUE and the pseudo-handle from GetCurrentThread all fail both to
    // close and to be waited on.
    for (HANDLE h : {HANDLE(nullptr), INVALID_HANDLE_VALUE, GetCurrentThread()}) {
        SetLastError(0);
        EXPECT_EQ(FALSE, CloseHandle(h));
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
        EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, 0));
    }
}

TEST(Handle, ObjectWithoutWait_ReportsWaitFailed) {
    int destroyed = 0;
    HANDLE h = platform::MakeHandle(new Counted(&destroyed));
    // A plain KernelObject gives nothing to wait on, so the wait fails, but closing the handle
    // still destroys the object.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, 0));
    CloseHandle(h);
    EXPECT_EQ(1, destroyed);
}

}  // namespace
