/*
 * Routes MessageBoxW and MessageBoxA to the first of three outlets: a hook set at run time, then
 * the display function a back end installs, else a line on standard error answered with the
 * default button. The hook is kept under a mutex and copied out before it is called. It therefore
 * runs without the lock held and may itself set a new hook.
 */
#include "platform/winui/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/winui/LineBreak.h"
#include "platform/winui/MessageBoxDisplay.h"
#include "platform/winui/SdlWindows.h"

namespace {

std::wstring FromAnsi(LPCSTR text) {
    if (text == nullptr) return {};
    // Length -1 makes the count include the terminator, which the resize below drops.
    int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count);
    wide.resize(static_cast<size_t>(count - 1));
    return wide;
}

std::mutex hookMutex;
platform::winui::MessageBoxHook messageBoxHook;

}  // namespace

namespace platform::winui {

std::vector<MessageBoxButton> MessageBoxButtons(UINT type) {
    // The low four bits choose the buttons; any other value gets a lone OK.
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "Yes"}, {IDNO, "No"}};
        default:
            return {{IDOK, "OK"}};
    }
}

void PrintMessageBox(const std::wstring& text, const std::wstring& caption) {
    std::fprintf(stderr, "%s: %s\n", platform::WideToUtf8(caption).c_str(),
                 platform::WideToUtf8(text).c_str());
}

std::wstring WrapMessageText(const std::wstring& text, int widthPixels) {
    const std::vector<std::wstring> lines = BreakLines(text, static_cast<float>(widthPixels),
                                                       [](wchar_t c) { return c < 0x2E80 ? 8.0f : 16.0f; });
    std::wstring wrapped;
    // Lines are joined with "\n" and no trailing one, so an empty text stays empty.
    for (std::size_t i = 0; i < lines.size(); ++i) wrapped += (i == 0 ? L"" : L"\n") + lines[i];
    return wrapped;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(hookMutex);
    messageBoxHook = std::move(hook);
}

MessageBoxHook CurrentMessageBoxHook() {
    std::lock_guard lock(hookMutex);
    return messageBoxHook;
}

}  // namespace platform::winui

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    const std::wstring body = text != nullptr ? text : L"";
    const std::wstring title = caption != nullptr ? caption : L"Error";
    if (platform::winui::MessageBoxHook hook = platform::winui::CurrentMessageBoxHook())
        return hook(owner, body, title, type);
    if (platform::winui::displayMessageBox != nullptr)
        return platform::winui::displayMessageBox(owner, body, title, type);
    platform::winui::PrintMessageBox(body, title);
    // front() is the default button; every case of MessageBoxButtons returns at least one.
    return platform::winui::MessageBoxButtons(type).front().id;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption becomes "Error" here as well, and a null text becomes an empty one through
    // FromAnsi.
    std::wstring wideCaption = caption != nullptr ? FromAnsi(caption) : L"Error";
    return MessageBoxW(owner, FromAnsi(text).c_str(), wideCaption.c_str(), type);
}
