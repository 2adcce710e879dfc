/*
 * Reads a slice of a plain file through the Win32 file API. LoadImpl canonicalizes the name, opens
 * the file read-only with read sharing, checks its size against the offset, seeks, and then reads
 * exactly the count it worked out.
 */
#include "framework/FileLoader.h"

#include "framework/PathUtil.h"
#include "platform/win32/File.h"

namespace gmlib {

bool IsAbsolutePath(std::wstring_view name) {
    if (name.empty()) return false;
    return name[0] == L'\\' || name[0] == L'/' || (name.size() > 1 && name[1] == L':');
}

common::LoadResult CFileLoader::LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                         std::uint32_t offset, std::uint32_t length) {
    // Swapping with a temporary also releases the old storage, so every failure return leaves
    // `out` empty.
    std::vector<std::uint8_t>().swap(out);
    const std::wstring path = CanonicalizePath(name);
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    // Closer closes the handle on every return once the open has succeeded.
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{file};

    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    // A file of exactly 0xFFFFFFFF bytes also returns INVALID_FILE_SIZE, so only a set last error
    // marks failure. Any nonzero high word means 4 GiB or more.
    if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || sizeHigh != 0) return 2;
    if (size < offset) return 3;
    DWORD n = size - offset;
    // For example, size 100 and offset 30 give n = 70; length 20 cuts it to 20, while length 0 or
    // 90 keeps 70.
    if (length != 0 && length < n) n = length;

    LONG offsetHigh = 0;  // with a high word the low word is unsigned, so offsets past 2 GiB work
    if (SetFilePointer(file, static_cast<LONG>(offset), &offsetHigh, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS) {
        return 4;
    }
    std::vector<std::uint8_t> buffer(n);
    // A zero count skips ReadFile, so an offset equal to the size gives an empty `out` and result
    // 0.
    if (n > 0) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), n, &read, nullptr) || read != n) return 4;
    }
    out = std::move(buffer);
    return 0;
}

}  // namespace gmlib
