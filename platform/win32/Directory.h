// Win32 directory calls on host folders: enumeration (FindFirstFileA, FindNextFileA, FindClose) and
// CreateDirectoryA. Names are the program's 8-bit paths (code page 932) with "\" or "/"; a drive
// path "Z:\home\x" stands for the host path "/home/x".
#pragma once

#include "platform/win32/FileTime.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Starts an enumeration of `pattern`: a folder followed by a name pattern in which "*" stands for
// any run of characters and "?" for one ("replay/*"). Entries come in the host's order, "." and ".."
// among them; a name longer than MAX_PATH - 1 bytes in code page 932 is passed over. Returns the
// search handle with the first match in `found`, or INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND
// (no such folder), ERROR_FILE_NOT_FOUND (nothing matches) or ERROR_INVALID_PARAMETER.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found);
// The next match; FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found);
// Ends a search; FALSE with ERROR_INVALID_HANDLE for anything but a search handle.
BOOL FindClose(HANDLE search);

// Makes one folder (not its parents); FALSE with ERROR_ALREADY_EXISTS when the name exists,
// ERROR_PATH_NOT_FOUND when its parent does not. `security` must be null.
BOOL CreateDirectoryA(LPCSTR path, void* security);
