/*
 * Implements memory-only multimedia file I/O on a heap handle that holds the caller's buffer
 * pointer, its size and a single read position. mmioOpenW creates the handle, mmioDescend reads
 * chunk headers forward from the position, mmioRead copies bytes from it, and mmioAscend moves it
 * to the end of a chunk record returned by a descent. mmioClose deletes only the handle. All calls
 * share that one position, so each descent starts wherever the previous read or ascent left it.
 */
#include "platform/winmm/Mmio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

struct HMMIO__ {
    const BYTE* data;
    std::uint64_t size;
    std::uint64_t position;  // may lie past the end after a skip; reads then give nothing
};

namespace {

// Reads a little-endian DWORD at the position; false at the end.
bool ReadDword(HMMIO mmio, DWORD* value) {
    if (mmio->position + 4 > mmio->size) return false;
    std::memcpy(value, mmio->data + mmio->position, 4);
    mmio->position += 4;
    return true;
}

// A chunk body plus its pad byte, since bodies are word-aligned: 5 gives 6, and 16 stays 16. The
// size is widened first, so 0xFFFFFFFF plus 1 cannot wrap.
std::uint64_t Padded(DWORD size) {
    return static_cast<std::uint64_t>(size) + (size & 1);
}

}  // namespace

HMMIO mmioOpenW(LPWSTR fileName, LPMMIOINFO info, DWORD flags) {
    if (info == nullptr) return nullptr;
    if (fileName != nullptr || info->fccIOProc != FOURCC_MEM || flags != MMIO_READ ||
        info->pchBuffer == nullptr || info->cchBuffer < 0) {
        info->wErrorRet = MMSYSERR_INVALPARAM;
        return nullptr;
    }
    info->wErrorRet = MMSYSERR_NOERROR;
    HMMIO mmio = new HMMIO__{reinterpret_cast<const BYTE*>(info->pchBuffer),
                             static_cast<std::uint64_t>(info->cchBuffer), 0};
    info->hmmio = mmio;
    return mmio;
}

MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
    if (mmio == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
    // The search end is the parent's data end clipped to the memory; for example, a parent with
    // data offset 8 and size 58 bounds it at 66.
    const std::uint64_t end =
        parent != nullptr
            ? std::min<std::uint64_t>(mmio->size, std::uint64_t{parent->dwDataOffset} + parent->cksize)
            : mmio->size;
    const FOURCC wantedId = chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    for (;;) {
        if (mmio->position + 8 > end) return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found{};
        ReadDword(mmio, &found.ckid);
        ReadDword(mmio, &found.cksize);
        // The data offset is taken before any form type, so for RIFF and LIST it points at the
        // type, which cksize also counts.
        found.dwDataOffset = static_cast<DWORD>(mmio->position);
        const bool hasType = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (hasType && !ReadDword(mmio, &found.fccType)) return MMIOERR_CHUNKNOTFOUND;
        bool match = true;
        // If several flags are set, the last test wins; with none, match stays true and the next
        // chunk is taken.
        if (flags & MMIO_FINDCHUNK) match = found.ckid == wantedId;
        if (flags & MMIO_FINDRIFF) match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
        if (flags & MMIO_FINDLIST) match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // The new position may lie past the end; the check at the top of the loop then ends the
        // search.
        mmio->position = found.dwDataOffset + Padded(found.cksize);
    }
}

MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT) {
    if (mmio == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
    // Computed from the chunk record rather than the current position, so it does not depend on
    // how much of the body was read; data at offset 8 with size 5 gives 14.
    const std::uint64_t next = chunk->dwDataOffset + Padded(chunk->cksize);
    // A chunk ending exactly at the end of the memory may still owe its pad byte.
    if (next > mmio->size + 1) return MMIOERR_CANNOTSEEK;
    mmio->position = next;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO mmio, HPSTR buffer, LONG count) {
    if (mmio == nullptr || buffer == nullptr || count < 0) return -1;
    if (mmio->position >= mmio->size) return 0;
    const std::uint64_t copied =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count), mmio->size - mmio->position);
    std::memcpy(buffer, mmio->data + mmio->position, copied);
    mmio->position += copied;
    return static_cast<LONG>(copied);
}

MMRESULT mmioClose(HMMIO mmio, UINT) {
    if (mmio == nullptr) return MMSYSERR_INVALHANDLE;
    delete mmio;
    return MMSYSERR_NOERROR;
}
