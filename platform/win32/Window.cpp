#include "platform/win32/Window.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win32/MessageQueueImpl.h"

namespace platform {

namespace {

struct WindowRecord {
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    LONG_PTR userData = 0;
    std::wstring text;
    RECT rect{};  // parent's client coordinates for a child, screen coordinates otherwise
    bool defaultPosition = false;
    bool destroying = false;
    std::weak_ptr<MessageQueue> owner;
};

std::wstring FoldClassName(LPCWSTR name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towupper(c));
    return folded;
}

// Windows and classes live for the whole process; the lock is never held while a window procedure
// or the back end runs.
struct Registry {
    std::mutex mutex;
    std::map<std::wstring, WNDCLASSEXW> classes;
    std::unordered_map<HWND, WindowRecord> windows;
    std::uintptr_t nextHandle = 0x10000;
    ATOM nextAtom = 0xC000;

    WindowRecord* Find(HWND hwnd) {
        auto found = windows.find(hwnd);
        return found == windows.end() ? nullptr : &found->second;
    }

    RECT ScreenRect(const WindowRecord& window) {
        RECT r = window.rect;
        if (WindowRecord* parent = window.parent != nullptr ? Find(window.parent) : nullptr) {
            POINT origin = ClientOrigin(*parent);
            r.left += origin.x;
            r.right += origin.x;
            r.top += origin.y;
            r.bottom += origin.y;
        }
        return r;
    }

    POINT ClientOrigin(const WindowRecord& window) {
        RECT r = ScreenRect(window);
        RECT insets = FrameInsets(window.style, window.exStyle);
        return POINT{r.left + insets.left, r.top + insets.top};
    }

    static POINT ClientSize(const WindowRecord& window) {
        RECT insets = FrameInsets(window.style, window.exStyle);
        LONG w = window.rect.right - window.rect.left - insets.left - insets.right;
        LONG h = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
        return POINT{std::max<LONG>(w, 0), std::max<LONG>(h, 0)};
    }
};

Registry& Windows() {
    static Registry registry;
    return registry;
}

WindowBackend* BackendOf(HWND hwnd) {
    std::shared_ptr<MessageQueue> queue = WindowQueue(hwnd);
    if (queue == nullptr || !queue->IsCurrentThread()) return nullptr;
    return queue->Backend();
}

void NotifyChanged(HWND hwnd) {
    if (WindowBackend* backend = BackendOf(hwnd)) backend->Changed(hwnd);
}

LPARAM SizeParam(POINT size) {
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(size.x), static_cast<WORD>(size.y)));
}

void SendSizeIfChanged(HWND hwnd, POINT before, POINT after) {
    if (before.x != after.x || before.y != after.y)
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, SizeParam(after));
}

void DestroyOne(HWND hwnd) {
    std::vector<HWND> children;
    {
        Registry& registry = Windows();
        std::lock_guard lock(registry.mutex);
        WindowRecord* window = registry.Find(hwnd);
        if (window == nullptr || window->destroying) return;
        window->destroying = true;
        for (auto& [handle, record] : registry.windows)
            if (record.parent == hwnd) children.push_back(handle);
    }
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::sort(children.begin(), children.end());  // creation order
    for (HWND child : children) DestroyOne(child);
    std::shared_ptr<MessageQueue> queue = WindowQueue(hwnd);
    if (queue != nullptr) queue->KillTimers(hwnd);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    if (WindowBackend* backend = BackendOf(hwnd)) backend->Destroyed(hwnd);
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    registry.windows.erase(hwnd);
}

}  // namespace

RECT FrameInsets(DWORD style, DWORD) {
    LONG border = 0;
    if (style & WS_THICKFRAME)
        border = 8;
    else if (style & WS_DLGFRAME)
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
    return RECT{border, border + caption, border, border};
}

std::shared_ptr<MessageQueue> WindowQueue(HWND hwnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    return window == nullptr ? nullptr : window->owner.lock();
}

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        Registry& registry = Windows();
        std::lock_guard lock(registry.mutex);
        if (WindowRecord* window = registry.Find(hwnd)) proc = window->proc;
    }
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

bool GetWindowState(HWND hwnd, WindowState* state) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    state->style = window->style;
    state->exStyle = window->exStyle;
    state->parent = window->parent;
    state->window = registry.ScreenRect(*window);
    POINT origin = registry.ClientOrigin(*window);
    POINT size = Registry::ClientSize(*window);
    state->client = RECT{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    state->defaultPosition = window->defaultPosition;
    state->text = window->text;
    return true;
}

HWND GetTopLevelWindow(HWND hwnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    while (window != nullptr && window->parent != nullptr) {
        hwnd = window->parent;
        window = registry.Find(hwnd);
    }
    return window != nullptr ? hwnd : nullptr;
}

void InstallWindowBackend(WindowBackend* backend) {
    CurrentMessageQueue()->SetBackend(backend);
}

void NativeClientResized(HWND hwnd, int width, int height) {
    POINT before, after;
    {
        Registry& registry = Windows();
        std::lock_guard lock(registry.mutex);
        WindowRecord* window = registry.Find(hwnd);
        if (window == nullptr) return;
        before = Registry::ClientSize(*window);
        RECT insets = FrameInsets(window->style, window->exStyle);
        window->rect.right = window->rect.left + insets.left + width + insets.right;
        window->rect.bottom = window->rect.top + insets.top + height + insets.bottom;
        after = Registry::ClientSize(*window);
    }
    SendSizeIfChanged(hwnd, before, after);
}

void NativeClientMoved(HWND hwnd, int x, int y) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    if (window == nullptr) return;
    POINT origin = registry.ClientOrigin(*window);
    LONG dx = x - origin.x, dy = y - origin.y;
    window->rect.left += dx;
    window->rect.right += dx;
    window->rect.top += dy;
    window->rect.bottom += dy;
    window->defaultPosition = false;
}

}  // namespace platform

using platform::Registry;
using platform::WindowRecord;
using platform::Windows;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    auto [entry, added] =
        registry.classes.emplace(platform::FoldClassName(windowClass->lpszClassName), *windowClass);
    if (!added) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The record outlives the caller's strings only through the folded key; the names are not kept.
    entry->second.lpszClassName = nullptr;
    entry->second.lpszMenuName = nullptr;
    return registry.nextAtom++;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    std::shared_ptr<platform::MessageQueue> queue = platform::CurrentMessageQueue();
    HWND hwnd;
    {
        Registry& registry = Windows();
        std::lock_guard lock(registry.mutex);
        auto cls = className != nullptr ? registry.classes.find(platform::FoldClassName(className))
                                        : registry.classes.end();
        if (cls == registry.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent != nullptr && registry.Find(parent) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && parent == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        WindowRecord window;
        window.proc = cls->second.lpfnWndProc;
        window.style = style;
        window.exStyle = exStyle;
        window.parent = parent;
        window.text = windowName != nullptr ? windowName : L"";
        window.defaultPosition = x == CW_USEDEFAULT && !(style & WS_CHILD);
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
        window.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window.owner = queue;
        hwnd = reinterpret_cast<HWND>(registry.nextHandle);
        registry.nextHandle += 4;
        registry.windows.emplace(hwnd, std::move(window));
    }
    if (platform::WindowBackend* backend = queue->Backend()) backend->Created(hwnd);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<platform::MessageQueue> queue = platform::WindowQueue(hwnd);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!queue->IsCurrentThread()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    platform::DestroyOne(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    return registry.Find(hwnd) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    return window != nullptr ? window->parent : nullptr;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETTEXT: {
            {
                Registry& registry = Windows();
                std::lock_guard lock(registry.mutex);
                WindowRecord* window = registry.Find(hwnd);
                if (window == nullptr) return FALSE;
                auto text = reinterpret_cast<LPCWSTR>(lParam);
                window->text = text != nullptr ? text : L"";
            }
            platform::NotifyChanged(hwnd);
            return TRUE;
        }
        default:
            return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWLP_USERDATA) return window->userData;
    if (index == GWL_STYLE) return static_cast<LONG_PTR>(window->style);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    if (index != GWLP_USERDATA && index != GWL_STYLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::CallOnWindowThread(hwnd, [=]() -> LRESULT {
        LONG_PTR previous;
        {
            Registry& registry = Windows();
            std::lock_guard lock(registry.mutex);
            WindowRecord* window = registry.Find(hwnd);
            if (window == nullptr) return 0;
            if (index == GWLP_USERDATA) {
                previous = window->userData;
                window->userData = value;
                return previous;
            }
            previous = static_cast<LONG_PTR>(window->style);
            window->style = static_cast<DWORD>(value);
        }
        platform::NotifyChanged(hwnd);
        return previous;
    });
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    platform::WindowState state;
    if (!platform::GetWindowState(hwnd, &state)) return FALSE;
    *rect = state.window;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    platform::WindowState state;
    if (!platform::GetWindowState(hwnd, &state)) return FALSE;
    *rect = RECT{0, 0, state.client.right - state.client.left, state.client.bottom - state.client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    platform::WindowState state;
    if (!platform::GetWindowState(hwnd, &state)) return FALSE;
    point->x += state.client.left;
    point->y += state.client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    platform::WindowState state;
    if (!platform::GetWindowState(hwnd, &state)) return FALSE;
    point->x -= state.client.left;
    point->y -= state.client.top;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    return static_cast<BOOL>(platform::CallOnWindowThread(hwnd, [=]() -> LRESULT {
        POINT before, after;
        {
            Registry& registry = Windows();
            std::lock_guard lock(registry.mutex);
            WindowRecord* window = registry.Find(hwnd);
            if (window == nullptr) return FALSE;
            before = Registry::ClientSize(*window);
            RECT& r = window->rect;
            if (!(flags & SWP_NOMOVE)) {
                r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
                window->defaultPosition = false;
            }
            if (!(flags & SWP_NOSIZE)) {
                r.right = r.left + std::max(cx, 0);
                r.bottom = r.top + std::max(cy, 0);
            }
            if (flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
            if (flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
            after = Registry::ClientSize(*window);
        }
        platform::NotifyChanged(hwnd);
        platform::SendSizeIfChanged(hwnd, before, after);
        return TRUE;
    }));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND hwnd, int command) {
    return static_cast<BOOL>(platform::CallOnWindowThread(hwnd, [=]() -> LRESULT {
        bool wasVisible;
        {
            Registry& registry = Windows();
            std::lock_guard lock(registry.mutex);
            WindowRecord* window = registry.Find(hwnd);
            if (window == nullptr) return FALSE;
            wasVisible = (window->style & WS_VISIBLE) != 0;
            if (command == SW_HIDE)
                window->style &= ~WS_VISIBLE;
            else
                window->style |= WS_VISIBLE;
        }
        platform::NotifyChanged(hwnd);
        return wasVisible ? TRUE : FALSE;
    }));
}

BOOL IsWindowVisible(HWND hwnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    if (window == nullptr) return FALSE;
    for (; window != nullptr; window = window->parent != nullptr ? registry.Find(window->parent) : nullptr)
        if (!(window->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0) return 0;
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowRecord* window = registry.Find(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        buffer[0] = L'\0';
        return 0;
    }
    int count = std::min(static_cast<int>(window->text.size()), maxCount - 1);
    std::copy_n(window->text.begin(), count, buffer);
    buffer[count] = L'\0';
    return count;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    // Any non-null value: icons are not shown by the stand-in windows.
    return reinterpret_cast<HICON>(reinterpret_cast<ULONG_PTR>(name) | 0x10000);
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    return reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name) | 0x20000);
}

HGDIOBJ GetStockObject(int object) {
    if (object < 0 || object > 19) return nullptr;
    return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(0x30000 + object));
}
