// The reference-counted owning pointer through which the system holds its objects.
// The count is not atomic: a smart pointer and its sharers are used by one thread at a time,
// or under the lock of the object that holds them.
#pragma once

namespace gmlib {

template <class T>
class smart_ptr {
public:
    smart_ptr() = default;

    // Takes `p` into a new count block; a null `p` allocates nothing. With `owns` false the
    // object is never deleted here (an object that registers itself where a smart_ptr is wanted).
    explicit smart_ptr(T* p, bool owns = true) {
        if (p != nullptr) block = new Block{p, 1, owns};
    }

    smart_ptr(const smart_ptr& other) : block(other.block) {
        if (block != nullptr) ++block->count;
    }

    smart_ptr& operator=(const smart_ptr& other) {
        if (this == &other) return *this;
        Release();
        block = other.block;
        if (block != nullptr) ++block->count;
        return *this;
    }

    virtual ~smart_ptr() { Release(); }

    // Gives up this share; the last sharer deletes an owned object. Afterwards the pointer is empty.
    void Release() {
        Block* shared = block;
        block = nullptr;
        if (shared == nullptr) return;
        if (--shared->count == 0) Destroy(shared);
    }

    T* operator->() const { return block->object; }
    T& operator*() const { return *block->object; }
    T* get() const { return block != nullptr ? block->object : nullptr; }

    bool IsEmpty() const { return block == nullptr || block->object == nullptr; }

    // Number of sharers, 0 when empty (for tests and diagnostics).
    int UseCount() const { return block != nullptr ? block->count : 0; }

private:
    struct Block {
        T* object;
        int count;
        bool owns;
    };
    // Out of line: g++ 12 otherwise inlines the delete into two sharers' destructors and
    // reports a use-after-free it cannot rule out through the count.
    [[gnu::noinline]] static void Destroy(Block* shared) {
        if (shared->owns && shared->object != nullptr) delete shared->object;
        delete shared;
    }

    Block* block = nullptr;
};

}  // namespace gmlib
