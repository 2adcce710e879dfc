/*
 * Keeps a per-thread count of COM initialisations and one process-wide table from CLSID to factory
 * function. RegisterComClass fills the table, possibly before main runs. CoCreateInstance checks
 * the caller's count and arguments, looks the class up under the table's mutex, and then calls the
 * factory with the lock released.
 */
#include "platform/win32/Com.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

// The calling thread's CoInitialize calls not yet undone; zero means COM is not initialised on
// this thread.
thread_local int initializations = 0;

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<CLSID, platform::ComClassFactory>> classes;
};

// Built on first use: registrations run from other translation units' static initialisers.
Registry& Classes() {
    static Registry registry;
    return registry;
}

}  // namespace

HRESULT CoInitialize(LPVOID reserved) {
    if (reserved != nullptr) return E_INVALIDARG;
    // The post-increment compares the old count, so only the call that takes it from 0 to 1
    // returns S_OK.
    return initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (initializations > 0) --initializations;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (initializations == 0) return CO_E_NOTINITIALIZED;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // A context with neither in-process bit, such as CLSCTX_LOCAL_SERVER alone, is reported as an
    // unregistered class.
    if ((context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0) return REGDB_E_CLASSNOTREG;
    platform::ComClassFactory factory = nullptr;
    {
        Registry& registry = Classes();
        std::lock_guard lock(registry.mutex);
        // RegisterComClass keeps at most one entry per CLSID, so this scan finds zero or one
        // match.
        for (const auto& [id, made] : registry.classes)
            if (id == clsid) factory = made;
    }
    if (factory == nullptr) return REGDB_E_CLASSNOTREG;
    // The factory runs after the lock is released, so a factory that registers a class does not
    // deadlock on the non-recursive mutex.
    const HRESULT result = factory(riid, object);
    // Resets the output even when a failing factory wrote to it, so it is null on every failure.
    if (FAILED(result)) *object = nullptr;
    return result;
}

namespace platform {

bool RegisterComClass(REFCLSID clsid, ComClassFactory factory) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    // A known CLSID has its factory replaced in place instead of gaining a second entry.
    for (auto& [id, made] : registry.classes) {
        if (id == clsid) {
            made = factory;
            return true;
        }
    }
    registry.classes.emplace_back(clsid, factory);
    return true;
}

}  // namespace platform
