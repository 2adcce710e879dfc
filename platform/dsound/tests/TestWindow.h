// A plain window for SetCooperativeLevel, destroyed with the test.
#pragma once

#include <string>

#include "platform/win32/Window.h"

namespace dsoundtest {

class TestWindow {
public:
    TestWindow() {
        static const bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.lpszClassName = L"SoundTestWindow";
            return RegisterClassExW(&windowClass) != 0;
        }();
        if (registered)
            handle = CreateWindowExW(0, L"SoundTestWindow", L"", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                     nullptr);
    }
    ~TestWindow() {
        if (handle != nullptr) DestroyWindow(handle);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle = nullptr;
};

}  // namespace dsoundtest
