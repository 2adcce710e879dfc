// Windows without a window system: classes, window procedures, user data, geometry, visibility and
// text, kept as plain objects. The message functions (PostMessageW, GetMessageW, ...) are in
// MessageQueue.h. A window belongs to the thread that created it; calls from another thread that
// would run its window procedure (SendMessageW, ShowWindow, SetWindowPos, MoveWindow, SetWindowTextW)
// are carried out on that thread while the caller waits, as on Windows. A native back end (the SDL
// windows of platform/winui) can be attached to one thread and is told about every change there.
#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = void*;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// List box notification codes, in the high word of WM_COMMAND's wParam.
constexpr WORD LBN_SELCHANGE = 1;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

constexpr UINT CS_DBLCLKS = 0x0008;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr int GWL_STYLE = -16;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_USERDATA = -21;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;

inline LPWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id));
}
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);

// Registers a class by name (names compare case-insensitively, as on Windows). Returns the class
// atom, or 0 with ERROR_CLASS_ALREADY_EXISTS for a taken name and ERROR_INVALID_PARAMETER for a bad
// record (wrong cbSize, no procedure, no name).
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);

// Creates a window of a registered class, owned by the calling thread. x/y/width/height are the
// outer rectangle, in the parent's client coordinates for WS_CHILD and screen coordinates otherwise;
// CW_USEDEFAULT for x puts a top-level window at (0, 0). Returns null with ERROR_CANNOT_FIND_WND_CLASS,
// ERROR_INVALID_WINDOW_HANDLE (bad parent) or ERROR_TLW_WITH_WSCHILD (WS_CHILD without a parent).
// lpParam is not passed on: no message is sent during creation.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID lpParam);

// Sends WM_DESTROY to the window, destroys its children (each its own WM_DESTROY and WM_NCDESTROY),
// kills its timers, then sends WM_NCDESTROY and invalidates the handle. Only the owning thread may
// call it (FALSE with ERROR_ACCESS_DENIED otherwise).
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);

// The default answer to a message: WM_CLOSE destroys the window, WM_SYSCOMMAND with SC_CLOSE sends
// WM_CLOSE, WM_SETTEXT stores the text (TRUE); everything else gives 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GWLP_USERDATA (any value) and GWL_STYLE. Set returns the previous value; 0 with
// ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_PARAMETER (other indexes) on failure.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Window rectangle in screen coordinates; client rectangle at (0, 0) with the client size.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);

// Moves and/or sizes the outer rectangle (parent client coordinates for a child). A changed client
// size sends WM_SIZE (SIZE_RESTORED, client width | height << 16). The z-order is not modelled.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// SW_HIDE hides, every other command shows. Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
// Visible when the window and all its ancestors carry WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);

// SetWindowTextW sends WM_SETTEXT. GetWindowTextW copies at most maxCount - 1 characters and a
// terminator, and returns the number copied (0 for a bad handle or maxCount <= 0).
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);

// Icons, cursors and stock brushes are only handles here: nothing draws them.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HGDIOBJ GetStockObject(int object);

namespace platform {

// A snapshot of a window for a native back end.
struct WindowState {
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    RECT window{};  // screen coordinates
    RECT client{};  // screen coordinates
    bool defaultPosition = false;
    std::wstring text;
};

// The frame around the client area that a style implies (left, top, right, bottom thicknesses).
RECT FrameInsets(DWORD style, DWORD exStyle);

// False with ERROR_INVALID_WINDOW_HANDLE for a handle that is not (or no longer) a window.
bool GetWindowState(HWND hwnd, WindowState* state);
HWND GetTopLevelWindow(HWND hwnd);

// Stands in for the real windows of a window system on one thread: the thread that calls
// InstallWindowBackend. Windows created on that thread are reported to it; all calls except Wake
// come on that thread.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void Created(HWND hwnd) = 0;
    // Geometry, visibility, style or text changed; read the window again with GetWindowState.
    virtual void Changed(HWND hwnd) = 0;
    virtual void Destroyed(HWND hwnd) = 0;
    // Reads the window system's events and turns them into messages.
    virtual void Pump() = 0;
    // Waits up to `milliseconds` for a window-system event or a Wake.
    virtual void Wait(DWORD milliseconds) = 0;
    // From any thread: ends a Wait early.
    virtual void Wake() = 0;
};

// Attaches (or with null detaches) the back end to the calling thread. The back end must outlive
// its installation.
void InstallWindowBackend(WindowBackend* backend);

// The window system resized or moved a window: sets its client size / client origin (screen
// coordinates) without telling the back end again, and sends WM_SIZE for a new size.
void NativeClientResized(HWND hwnd, int width, int height);
void NativeClientMoved(HWND hwnd, int x, int y);

}  // namespace platform
