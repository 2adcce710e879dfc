// A holder of one reference to a platform interface object; releases it when it goes out of scope.
#pragma once

#include <utility>

namespace dxlib {

template <class T>
class D3DComPtr {
public:
    D3DComPtr() = default;
    // Takes over one reference that the caller already owns.
    explicit D3DComPtr(T* owned) : object(owned) {}
    D3DComPtr(const D3DComPtr& other) : object(other.object) {
        if (object != nullptr) object->AddRef();
    }
    D3DComPtr(D3DComPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    D3DComPtr& operator=(D3DComPtr other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~D3DComPtr() { Reset(); }

    // Releases the held reference, if any.
    void Reset() {
        if (T* old = std::exchange(object, nullptr)) old->Release();
    }
    // Empties the holder first, then gives the address to fill with an owned reference.
    T** Fill() {
        Reset();
        return &object;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

}  // namespace dxlib
