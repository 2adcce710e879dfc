#include "graphics/ErrorBox.h"

#include <mutex>

#include "platform/winui/MessageBox.h"

namespace dxlib {

namespace {
std::mutex hookLock;
ErrorBoxHook& Hook() {
    static ErrorBoxHook hook;
    return hook;
}
}  // namespace

void ShowErrorBox(const char* text, const char* caption) {
    ErrorBoxHook hook;
    {
        std::lock_guard guard(hookLock);
        hook = Hook();
    }
    if (hook) {
        hook(text != nullptr ? text : "", caption != nullptr ? caption : "");
        return;
    }
    MessageBoxA(nullptr, text, caption, MB_OK);
}

void SetErrorBoxHook(ErrorBoxHook hook) {
    std::lock_guard guard(hookLock);
    Hook() = std::move(hook);
}

}  // namespace dxlib
