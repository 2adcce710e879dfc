// The message box through which loaders show errors to the user, with a seam for tests.
#pragma once

#include <functional>
#include <string>

namespace dxlib {

// MessageBoxA(no owner, text, caption, MB_OK), or the hook when one is set. Any thread.
void ShowErrorBox(const char* text, const char* caption);

// Replaces the box (tests): the hook receives the text and caption bytes. Null restores the box.
using ErrorBoxHook = std::function<void(const std::string& text, const std::string& caption)>;
void SetErrorBoxHook(ErrorBoxHook hook);

}  // namespace dxlib
