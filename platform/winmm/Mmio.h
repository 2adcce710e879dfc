// Multimedia file I/O over memory: RIFF chunks read with mmioDescend / mmioRead / mmioAscend.
// Only memory files are offered (fccIOProc FOURCC_MEM with the caller's buffer, read-only); the
// caller keeps the buffer alive until mmioClose. A handle is used by one thread at a time.
#pragma once

#include "platform/win32/Time.h"
#include "platform/win32/WinTypes.h"

using FOURCC = DWORD;
using HPSTR = char*;
struct HMMIO__;
using HMMIO = HMMIO__*;
using LPMMIOPROC = LRESULT (*)(LPSTR, UINT, LPARAM, LPARAM);

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;
using LPCMMCKINFO = const MMCKINFO*;

// Opens `info->pchBuffer` (`info->cchBuffer` bytes) as a read-only memory file when `fileName` is
// null, `info->fccIOProc` is FOURCC_MEM and `flags` is MMIO_READ. Otherwise, or for a null or
// negative-sized buffer, returns null with info->wErrorRet MMSYSERR_INVALPARAM (files on disk and
// writing are not offered); a null `info` gives null.
HMMIO mmioOpenW(LPWSTR fileName, LPMMIOINFO info, DWORD flags);

// Reads the chunk header at the current position and moves past it (past the form type too for
// "RIFF" and "LIST" chunks), filling `chunk` (ckid, cksize, fccType, dwDataOffset, dwFlags 0).
// MMIO_FINDCHUNK looks for chunk->ckid, MMIO_FINDRIFF / MMIO_FINDLIST for a "RIFF" / "LIST" chunk
// of form type chunk->fccType, skipping other chunks (and their pad byte); without a flag the next
// chunk is taken. The search stays inside `parent` when given. MMIOERR_CHUNKNOTFOUND when the end
// (of the parent or the memory) comes first; MMSYSERR_INVALPARAM for a null handle or chunk.
// The size is reported as written: a chunk may claim more bytes than there are.
MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags);

// Moves to the end of `chunk`, past its pad byte when its size is odd. MMIOERR_CANNOTSEEK when that
// lies beyond the end of the memory; MMSYSERR_INVALPARAM for a null handle or chunk.
MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT flags);

// Copies up to `count` bytes from the current position and moves past them: the number copied
// (0 at the end), or -1 for a null handle or buffer or a negative count.
LONG mmioRead(HMMIO mmio, HPSTR buffer, LONG count);

// Closes the memory file (the caller's buffer stays its own). MMSYSERR_INVALHANDLE for null.
MMRESULT mmioClose(HMMIO mmio, UINT flags);
