/*
 * Each HGLOBAL is a heap Block holding a byte vector and a lock count. The handle is the Block
 * pointer itself, so GlobalLock hands out the vector's data and GlobalFree deletes the Block.
 */
#include "platform/win32/GlobalMemory.h"

#include <new>
#include <vector>

namespace {

struct Block {
    std::vector<BYTE> bytes;
    int locks = 0;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    try {
        // The flags are ignored; the vector value-initializes its bytes, so every block starts
        // zeroed.
        return new Block{std::vector<BYTE>(bytes), 0};
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

LPVOID GlobalLock(HGLOBAL memory) {
    if (memory == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* block = static_cast<Block*>(memory);
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    if (memory == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* block = static_cast<Block*>(memory);
    // An extra unlock leaves the count at 0 instead of making it negative.
    if (block->locks > 0) --block->locks;
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    return memory != nullptr ? static_cast<Block*>(memory)->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    delete static_cast<Block*>(memory);
    return nullptr;
}
