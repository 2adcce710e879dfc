// Win32 file calls on host files: the read side the file loaders use. Names are Win32-style
// paths with "\" or "/" (a drive path "Z:\home\x" stands for the host path "/home/x"); relative
// names resolve against the current directory.
#pragma once

#include "platform/win32/Handle.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Opens an existing file for reading. Only GENERIC_READ with OPEN_EXISTING is offered (anything
// else fails with ERROR_NOT_SUPPORTED); share mode, security, flags and template are ignored.
// Returns INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or
// ERROR_ACCESS_DENIED on failure; a directory cannot be opened (ERROR_ACCESS_DENIED).
// The handle is closed with CloseHandle.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to `toRead` bytes at the file pointer and advances it; reading at the end succeeds with
// 0 bytes. `overlapped` must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);

// Low 32 bits of the size; the high 32 bits go to `sizeHigh` when given. INVALID_FILE_SIZE with
// the last error set on failure (a size whose low word is 0xFFFFFFFF leaves the last error 0).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

// Moves the file pointer; `distanceHigh` (in/out) extends the distance to 64 bits when given.
// Returns the new position's low 32 bits, or INVALID_SET_FILE_POINTER with the last error set
// (ERROR_NEGATIVE_SEEK for a position before the start).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
