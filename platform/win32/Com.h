// The little of COM the program uses: per-thread initialisation and the creation of a registered
// class by its CLSID. Interface objects derive from IUnknown (Unknown.h). A library that offers a
// creatable class registers it with platform::RegisterComClass, from a static initialiser in the
// translation unit that defines the class's CLSID, so using the CLSID links the registration in.
#pragma once

#include <cstring>

#include "platform/win32/WinTypes.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;
using LPUNKNOWN = struct IUnknown*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

// Initialises COM on the calling thread: S_OK the first time, S_FALSE when it already was (each
// call must be matched by CoUninitialize). `reserved` must be null (E_INVALIDARG otherwise).
HRESULT CoInitialize(LPVOID reserved);
// Undoes one CoInitialize of the calling thread; nothing when the thread has none left.
void CoUninitialize();

// Creates an object of a registered class and returns its `riid` interface with one reference in
// `object`. Results: S_OK; E_POINTER for a null `object`; CO_E_NOTINITIALIZED when the calling thread
// has not initialised COM; CLASS_E_NOAGGREGATION for an outer object; REGDB_E_CLASSNOTREG for an
// unknown class or a context without CLSCTX_INPROC_SERVER / CLSCTX_INPROC_HANDLER; E_NOINTERFACE when
// the class does not offer `riid`. `*object` is null on every failure.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);

namespace platform {

// Makes an object answering `riid` (S_OK) or fails with E_NOINTERFACE, leaving `object` alone.
using ComClassFactory = HRESULT (*)(REFIID riid, LPVOID* object);

// Registers (or replaces) the factory of `clsid` for every thread. Returns true.
bool RegisterComClass(REFCLSID clsid, ComClassFactory factory);

}  // namespace platform
