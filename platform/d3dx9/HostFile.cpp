/*
 * Reads a named file whole into a byte vector, and converts ANSI text in the active code page into
 * a wide string, for the loaders that take file names.
 */
#include "platform/d3dx9/HostFile.h"

#include <new>

#include "platform/win32/CodePage.h"
#include "platform/win32/File.h"

namespace d3dx9 {

bool ReadHostFile(const std::wstring& name, std::vector<BYTE>* bytes) {
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // The high size word must be zero and the size below 2^31, so a file of exactly 0x80000000
    // bytes fails.
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size < 0x80000000u;
    if (ok) {
        try {
            bytes->resize(size);
            DWORD read = 0;
            ok = ReadFile(file, bytes->data(), size, &read, nullptr) != FALSE && read == size;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    CloseHandle(file);
    if (!ok) bytes->clear();
    return ok;
}

std::wstring AnsiToWide(const char* text) {
    const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator. A count of 1 means empty text and 0 means the conversion
    // failed; both give an empty string.
    if (count <= 1) return {};
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count);
    wide.resize(static_cast<size_t>(count - 1));
    return wide;
}

}  // namespace d3dx9
