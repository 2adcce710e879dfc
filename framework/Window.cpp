/*
 * Wraps a Win32 window whose class procedure, StaticWindowProc, finds the CWindow through
 * GWLP_USERDATA and offers each message to a list of handlers in order. Create registers the class
 * and adds the window as its own first handler. It then creates the window, stores this in the
 * user data, and resizes the window so the client area has the requested size. Messages sent
 * during CreateWindowExW, before the user data is set, reach DefWindowProcW only. Geometry getters
 * turn screen coordinates into the parent's client coordinates when a parent is known.
 */
#include "framework/Window.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/win32/MessageQueue.h"

namespace gmlib {

CWindow::~CWindow() {
    // Cleared only while it still points here, so StaticWindowProc falls back to DefWindowProcW
    // instead of using this object once it is gone.
    if (handle != nullptr && GetWindowLongPtrW(handle, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    // Drops the window's own entry first, then every other handler.
    RemoveWindowProc(smart_ptr<IWindowProc>(this, false));
    ClearWindowProcs();
}

LRESULT CWindow::WindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_DESTROY) {
        ShowWindow(hwnd, SW_HIDE);
        // Returning 0 lets later handlers and DefWindowProcW also see WM_DESTROY.
        PostQuitMessage(0);
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets. Clearing the handle makes SetTitle do
        // nothing and keeps the destructor away from a destroyed window's user data.
        handle = nullptr;
    }
    return 0;
}

int CWindow::Create(HINSTANCE instance, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                    LPCWSTR title, LPCWSTR className, LPCWSTR menuName, int iconId, int smallIconId,
                    HWND parent, HMENU menu) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &CWindow::StaticWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(static_cast<WORD>(iconId)));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = menuName;
    windowClass.lpszClassName = className;
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(static_cast<WORD>(smallIconId)));
    // Registration failure, for example a class name already taken, returns before any handler is
    // added or window created.
    if (RegisterClassExW(&windowClass) == 0) return -1;

    // Added before CreateWindowExW, but StaticWindowProc reaches this list only after the user
    // data is set below.
    AddWindowProc(smart_ptr<IWindowProc>(this, false));
    handle = CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                             nullptr);
    parentHandle = parent;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    RECT outer{}, client{};
    ::GetWindowRect(handle, &outer);
    ::GetClientRect(handle, &client);
    // The frame is outer minus client size. CreateWindowExW with width 640 may give an outer width
    // of 640 and a client width of 624, so outerWidth = 640 + 640 - 624 = 656.
    int outerWidth = width + (outer.right - outer.left) - (client.right - client.left);
    int outerHeight = height + (outer.bottom - outer.top) - (client.bottom - client.top);
    POINT position{outer.left, outer.top};
    // GetWindowRect gives screen coordinates, but for a child window MoveWindow takes coordinates
    // relative to the parent's client area.
    if (style & WS_CHILD) ScreenToClient(parent, &position);
    MoveWindow(handle, position.x, position.y, outerWidth, outerHeight, TRUE);
    return 0;
}

POINT CWindow::GetPosition() {
    RECT rect{};
    ::GetWindowRect(handle, &rect);
    POINT position{rect.left, rect.top};
    if (parentHandle != nullptr) ScreenToClient(parentHandle, &position);
    return position;
}

void CWindow::SetPosition(int x, int y) {
    SetWindowPos(handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

POINT CWindow::GetClientOrigin() {
    POINT origin{0, 0};
    // Client (0,0) in screen coordinates, then made relative to the parent.
    ClientToScreen(handle, &origin);
    if (parentHandle != nullptr) ScreenToClient(parentHandle, &origin);
    return origin;
}

void CWindow::SetClientPosition(int x, int y) {
    POINT position = GetPosition();
    POINT origin = GetClientOrigin();
    // Shifts the window by the gap between the current and the wanted client origin: with the
    // window at 100, the client origin at 108 and a target of 50, the window moves to 42.
    SetPosition(position.x + x - origin.x, position.y + y - origin.y);
}

RECT CWindow::GetWindowRect() {
    RECT rect{};
    ::GetWindowRect(handle, &rect);
    if (parentHandle != nullptr) {
        POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
        ScreenToClient(parentHandle, &topLeft);
        ScreenToClient(parentHandle, &bottomRight);
        rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    return rect;
}

RECT CWindow::GetClientRect() {
    RECT rect{};
    ::GetClientRect(handle, &rect);
    return rect;
}

void CWindow::SetSize(int width, int height) {
    SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CWindow::SetClientSize(int width, int height) {
    RECT outer = GetWindowRect();
    RECT client = GetClientRect();
    // Adds the current frame thickness to the requested client size, as Create does.
    SetSize((outer.right - outer.left) - (client.right - client.left) + width,
            (outer.bottom - outer.top) - (client.bottom - client.top) + height);
}

int CWindow::GetWidth() {
    RECT rect = GetWindowRect();
    return rect.right - rect.left;
}

int CWindow::GetHeight() {
    RECT rect = GetWindowRect();
    return rect.bottom - rect.top;
}

int CWindow::GetClientWidth() {
    RECT rect = GetClientRect();
    return rect.right - rect.left;
}

int CWindow::GetClientHeight() {
    RECT rect = GetClientRect();
    return rect.bottom - rect.top;
}

void CWindow::SetTitle(LPCWSTR text) {
    if (handle == nullptr) return;
    wchar_t current[256];
    GetWindowTextW(handle, current, 256);
    if (std::wcscmp(current, text) != 0) SetWindowTextW(handle, text);
}

void CWindow::AddWindowProc(smart_ptr<IWindowProc> proc) {
    windowProcs.push_back(proc);
}

void CWindow::RemoveWindowProc(smart_ptr<IWindowProc> proc) {
    IWindowProc* object = proc.get();
    windowProcs.remove_if([object](const smart_ptr<IWindowProc>& entry) { return entry.get() == object; });
}

void CWindow::ClearWindowProcs() {
    windowProcs.clear();
}

bool CWindow::HasWindowProc(const IWindowProc* proc) const {
    return std::any_of(windowProcs.begin(), windowProcs.end(),
                       [proc](const smart_ptr<IWindowProc>& entry) { return entry.get() == proc; });
}

LRESULT CWindow::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<CWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Handlers may add or remove handlers while a message is offered: the message goes to the
    // handlers listed when it arrived, minus those removed meanwhile; the copies keep them alive.
    std::vector<smart_ptr<IWindowProc>> handlers(window->windowProcs.begin(), window->windowProcs.end());
    for (const smart_ptr<IWindowProc>& handler : handlers) {
        // HasWindowProc checks the live list, so a handler removed by an earlier handler during
        // this same message is skipped.
        if (handler.IsEmpty() || !window->HasWindowProc(handler.get())) continue;
        // The first non-zero result is returned as it is, and DefWindowProcW is not called.
        if (LRESULT result = handler->WindowProc(hwnd, message, wParam, lParam); result != 0) return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace gmlib
