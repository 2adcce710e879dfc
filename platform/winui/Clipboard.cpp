/*
 * Maps the Windows text clipboard onto SDL's clipboard, with a per-process record of which thread
 * has it open. Each call other than OpenClipboard first checks, under clipboardMutex, that the
 * calling thread is the opener, so callers must open, work, then close. Reads convert SDL's UTF-8
 * to wide text and then to the ANSI code page in a block the clipboard keeps. Writes go the other
 * way, and the caller's block is freed.
 */
#include "platform/winui/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/win32/CodePage.h"
#include "platform/winui/SdlWindows.h"

namespace {

std::mutex clipboardMutex;
// The thread that holds the clipboard open; empty while it is closed.
std::optional<std::thread::id> openedBy;
// The block last returned by GetClipboardData. It is freed by the next GetClipboardData or by
// CloseClipboard.
HGLOBAL data = nullptr;

void FreeData() {
    if (data != nullptr) GlobalFree(data);
    data = nullptr;
}

// Call with clipboardMutex held.
bool OpenedHere() {
    if (!openedBy || *openedBy != std::this_thread::get_id()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

// SDL calls run on the main thread; without SDL video the text is dropped.
void WriteSdlText(const std::string& utf8) {
    platform::winui::RunOnMainThread([&] {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(utf8.c_str());
    });
}

// Empty when SDL video is not initialized or holds no text.
std::string ReadSdlText() {
    std::string text;
    platform::winui::RunOnMainThread([&] {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return;
        char* utf8 = SDL_GetClipboardText();
        if (utf8 != nullptr) text = utf8;
        SDL_free(utf8);
    });
    return text;
}

}  // namespace

BOOL OpenClipboard(HWND) {
    std::lock_guard lock(clipboardMutex);
    // The opening thread may open again; a single close ends it.
    if (openedBy && *openedBy != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    openedBy = std::this_thread::get_id();
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard lock(clipboardMutex);
    if (!OpenedHere()) return FALSE;
    openedBy.reset();
    FreeData();
    return TRUE;
}

HANDLE GetClipboardData(UINT format) {
    {
        std::lock_guard lock(clipboardMutex);
        if (!OpenedHere()) return nullptr;
    }
    if (format != CF_TEXT) return nullptr;
    std::wstring wide = platform::Utf8ToWide(ReadSdlText());
    if (wide.empty()) return nullptr;
    // With length -1 and no buffer, this returns the size including the terminator.
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return nullptr;
    std::lock_guard lock(clipboardMutex);
    // Each read replaces the previous block.
    FreeData();
    data = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes));
    if (data == nullptr) return nullptr;
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, static_cast<LPSTR>(GlobalLock(data)), bytes, nullptr,
                        nullptr);
    GlobalUnlock(data);
    return data;
}

BOOL EmptyClipboard() {
    {
        std::lock_guard lock(clipboardMutex);
        if (!OpenedHere()) return FALSE;
    }
    WriteSdlText("");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    {
        std::lock_guard lock(clipboardMutex);
        if (!OpenedHere()) return nullptr;
    }
    if (format != CF_TEXT || data == nullptr) return nullptr;
    const char* text = static_cast<const char*>(GlobalLock(data));
    std::wstring wide(
        static_cast<std::size_t>(std::max(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 1)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(std::wcslen(wide.c_str()));
    GlobalUnlock(data);
    WriteSdlText(platform::WideToUtf8(wide));
    // The clipboard owns the caller's block, so it is freed here.
    GlobalFree(data);
    return data;
}
