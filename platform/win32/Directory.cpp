/*
 * Implements directory enumeration over opendir and readdir, and folder creation with mkdir.
 * Incoming code page 932 paths are widened with MultiByteToWideChar and then mapped to host paths.
 * FindFirstFileA splits the host path at its last slash into a folder and an fnmatch pattern, and
 * wraps the open DIR in a SearchObject behind a handle. Each Next call reads entries until one
 * matches and its UTF-8 name converts back into 932 within MAX_PATH, then stats it for its size
 * and directory flag. FindClose checks the handle's kind before CloseHandle, and the destructor
 * closes the DIR.
 */
#include "platform/win32/Directory.h"

#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrnoError.h"
#include "platform/win32/HostPath.h"

namespace {

std::wstring NarrowToWide(const char* text) {
    // With an input length of -1, the sizing call counts the terminator; for example, "ab" gives
    // 3.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    // Drops the terminator that the second call wrote, leaving only the characters.
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

// The host's UTF-8 name in code page 932; false when it does not fit the name field.
bool HostNameToNarrow(const char* host, char (&out)[MAX_PATH]) {
    const std::wstring wide = platform::Utf8ToWide(host);
    // The length includes the terminator, so a 259-byte name gives 260 and fits MAX_PATH, while a
    // 260-byte name gives 261 and is refused.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0 || length > static_cast<int>(MAX_PATH)) return false;
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out, static_cast<int>(MAX_PATH), nullptr, nullptr);
    return true;
}

class SearchObject : public platform::KernelObject {
public:
    SearchObject(DIR* dir, std::string folder, std::string pattern)
        : dir(dir), folder(std::move(folder)), pattern(std::move(pattern)) {}

    // The next matching entry into `found`; false at the end.
    bool Next(WIN32_FIND_DATAA& found) {
        while (const dirent* entry = readdir(dir)) {
            // FNM_NOESCAPE makes a backslash in the pattern match itself. Entries that do not
            // match are skipped.
            if (fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) != 0) continue;
            WIN32_FIND_DATAA data{};
            // A name that cannot be written into cFileName is skipped, so the search moves on to
            // the next entry.
            if (!HostNameToNarrow(entry->d_name, data.cFileName)) continue;
            struct stat st {};
            // The folder either ends in "/" or is empty, so this yields "replay/name" or the bare
            // name relative to the current directory.
            if (stat((folder + entry->d_name).c_str(), &st) == 0) {
                const auto size = static_cast<unsigned long long>(st.st_size);
                // Splits the 64-bit size into two DWORDs: 5 GiB (0x140000000) gives nFileSizeHigh
                // 1 and nFileSizeLow 0x40000000.
                data.nFileSizeLow = static_cast<DWORD>(size);
                data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
                data.dwFileAttributes =
                    S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
            } else {
                // An entry that stat cannot reach is still reported, as a normal file of size 0.
                data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
            }
            found = data;
            return true;
        }
        return false;
    }

protected:
    // Because the destructor is protected, the object can only be ended through Release, which
    // also closes the DIR.
    ~SearchObject() override { closedir(dir); }

private:
    DIR* dir;
    std::string folder;  // host path ending in "/" (empty: the current directory)
    std::string pattern;
};

SearchObject* SearchFromHandle(HANDLE handle) {
    // A handle whose object is not a SearchObject yields null, and the call reports
    // ERROR_INVALID_HANDLE.
    auto* search = dynamic_cast<SearchObject*>(platform::FromHandle(handle));
    if (search == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return search;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found) {
    if (pattern == nullptr || found == nullptr || pattern[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string host = platform::ToHostPath(NarrowToWide(pattern));
    const std::size_t slash = host.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    // A pattern ending in a separator has no name part, so it matches nothing.
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        const int error = errno;
        SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : platform::ErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    // When there is no first match, the object is released at once, so the DIR is closed and no
    // handle is handed out.
    auto* search = new SearchObject(dir, folder, name);
    if (!search->Next(*found)) {
        search->Release();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return platform::MakeHandle(search);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA found) {
    SearchObject* search = SearchFromHandle(handle);
    if (search == nullptr) return FALSE;
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!search->Next(*found)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // The kind check comes first, so CloseHandle is never reached for a handle that is not a
    // search.
    if (SearchFromHandle(handle) == nullptr) return FALSE;
    return CloseHandle(handle);
}

BOOL CreateDirectoryA(LPCSTR path, void* security) {
    if (path == nullptr || path[0] == '\0' || security != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string host = platform::ToHostPath(NarrowToWide(path));
    // The new folder gets mode 0777, and the process umask decides the final permissions.
    if (mkdir(host.c_str(), 0777) != 0) {
        const int error = errno;
        // EEXIST and ENOENT get their own codes here; ErrorFromErrno would turn EEXIST into
        // ERROR_INVALID_PARAMETER and ENOENT into ERROR_FILE_NOT_FOUND.
        SetLastError(error == EEXIST   ? ERROR_ALREADY_EXISTS
                     : error == ENOENT ? ERROR_PATH_NOT_FOUND
                                       : platform::ErrorFromErrno(error));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
