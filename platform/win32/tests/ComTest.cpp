/*
 * Tests the in-process COM layer, where a class is registered during static initialization through
 * platform::RegisterComClass with MakeTestObject as its factory and is then created through
 * CoCreateInstance. The first test checks that CoInitialize is counted per thread and that
 * creation fails once every initialization on the thread is undone. The second runs a table of
 * class, outer object, context and interface cases and checks both the HRESULT and whether an
 * object came back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/Com.h"
#include "platform/win32/Unknown.h"

namespace {

constexpr CLSID kTestClass = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kTestInterface = {0x87654321, 0x4321, 0x8765, {8, 7, 6, 5, 4, 3, 2, 1}};
constexpr IID kOtherInterface = {0x87654321, 0x4321, 0x8765, {8, 7, 6, 5, 4, 3, 2, 0}};

struct TestObject : IUnknown {};

// Factory handed to the registry: it creates a TestObject only for kTestInterface, so asking for
// any other interface yields E_NOINTERFACE, as the "other interface" case expects.
HRESULT MakeTestObject(REFIID riid, LPVOID* object) {
    if (riid != kTestInterface) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(new TestObject);
    return S_OK;
}

// Runs during static initialization, so the class is in place before any test body; the tests
// assert this result instead of registering again.
const bool registered = platform::RegisterComClass(kTestClass, MakeTestObject);

TEST(Com, CoInitialize_CountsPerThread) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // A second call on the same thread answers S_FALSE and still counts, so both CoUninitialize
    // calls below are needed before creation stops working.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    int dummy = 0;
    EXPECT_EQ(CoInitialize(&dummy), E_INVALIDARG);
    HRESULT otherThread = E_FAIL;
    std::thread([&] {
        otherThread = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(otherThread, S_OK);
    CoUninitialize();
    CoUninitialize();
    // Seeded with a non-null value so the check below proves that a failed call clears the output
    // pointer.
    LPVOID object = reinterpret_cast<LPVOID>(1);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, kTestInterface, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
}

TEST(Com, CoCreateInstance_ChecksClassContextAndInterface) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Case {
        const char* name;
        CLSID clsid;
        bool outer;
        DWORD context;
        IID riid;
        HRESULT expected;
    };
    TestObject outerObject;
    const Case cases[] = {
        {"created", kTestClass, false, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, kTestInterface, S_OK},
        {"handler only", kTestClass, false, CLSCTX_INPROC_HANDLER, kTestInterface, S_OK},
        {"unknown class", kTestInterface, false, CLSCTX_INPROC_SERVER, kTestInterface, REGDB_E_CLASSNOTREG},
        {"out of process", kTestClass, false, CLSCTX_LOCAL_SERVER, kTestInterface, REGDB_E_CLASSNOTREG},
        {"aggregation", kTestClass, true, CLSCTX_INPROC_SERVER, kTestInterface, CLASS_E_NOAGGREGATION},
        {"other interface", kTestClass, false, CLSCTX_INPROC_SERVER, kOtherInterface, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPVOID object = reinterpret_cast<LPVOID>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer ? &outerObject : nullptr, c.context, c.riid, &object),
                  c.expected);
        // An object must come back exactly when the call succeeds; because the pointer starts as
        // 1, a failure that leaves it untouched is caught here.
        EXPECT_EQ(object != nullptr, c.expected == S_OK);
        if (object != nullptr) {
            // The new object's reference count must fall to zero on this one Release.
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
        }
    }
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, kTestInterface, nullptr),
              E_POINTER);
    CoUninitialize();
}

}  // namespace
