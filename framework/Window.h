// A window whose messages go through an ordered chain of handlers: the first handler that answers
// non-zero ends the search, and DefWindowProcW answers when none does. The window is the first
// handler of its own chain (it hides itself and posts the quit message on WM_DESTROY). All calls run
// on the thread that created the window, which also pumps its messages.
#pragma once

#include <list>

#include "framework/SmartPtr.h"
#include "platform/win32/Window.h"

namespace gmlib {

class IWindowProc {
public:
    virtual ~IWindowProc() = default;
    // Non-zero: the message is handled and this is its result.
    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Coordinates are relative to the parent's client area for a child window, screen coordinates
// otherwise.
class IWindow : public IWindowProc {
public:
    virtual int Create(HINSTANCE instance, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                       LPCWSTR title, LPCWSTR className, LPCWSTR menuName, int iconId, int smallIconId,
                       HWND parent, HMENU menu) = 0;
    virtual HWND GetHandle() = 0;
    virtual HWND GetParentHandle() = 0;
    virtual POINT GetPosition() = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual POINT GetClientOrigin() = 0;
    virtual void SetClientPosition(int x, int y) = 0;
    virtual RECT GetWindowRect() = 0;
    virtual RECT GetClientRect() = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetClientWidth() = 0;
    virtual int GetClientHeight() = 0;
    virtual void SetTitle(LPCWSTR text) = 0;
    virtual void AddWindowProc(smart_ptr<IWindowProc> proc) = 0;
    virtual void RemoveWindowProc(smart_ptr<IWindowProc> proc) = 0;
    virtual void ClearWindowProcs() = 0;
};

class CWindow : public IWindow {
public:
    CWindow() = default;
    // Leaves the window system's window alive, but unhooks it from this object, so that messages
    // arriving later get DefWindowProcW instead of a freed object.
    ~CWindow() override;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Own handler: WM_DESTROY hides the window and posts the quit message (exit code 0);
    // WM_NCDESTROY forgets the handle. Always 0, so later handlers see both.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Registers the class (fails with -1, creating nothing, when the name is taken), puts the window
    // first in its chain, creates it and sizes it so that the CLIENT area is width x height.
    // Returns 0.
    int Create(HINSTANCE instance, DWORD style, DWORD exStyle, int x, int y, int width, int height,
               LPCWSTR title, LPCWSTR className, LPCWSTR menuName, int iconId, int smallIconId, HWND parent,
               HMENU menu) override;
    HWND GetHandle() override { return handle; }
    HWND GetParentHandle() override { return parentHandle; }
    POINT GetPosition() override;
    void SetPosition(int x, int y) override;
    POINT GetClientOrigin() override;
    void SetClientPosition(int x, int y) override;
    RECT GetWindowRect() override;
    RECT GetClientRect() override;
    void SetSize(int width, int height) override;
    void SetClientSize(int width, int height) override;
    int GetWidth() override;
    int GetHeight() override;
    int GetClientWidth() override;
    int GetClientHeight() override;
    // Sets the caption only when it differs from the current one (compared over 255 characters).
    void SetTitle(LPCWSTR text) override;
    void AddWindowProc(smart_ptr<IWindowProc> proc) override;
    // Removes every entry of the same object (an empty pointer matches entries without object).
    void RemoveWindowProc(smart_ptr<IWindowProc> proc) override;
    void ClearWindowProcs() override;

    // The procedure registered with the window class.
    static LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool HasWindowProc(const IWindowProc* proc) const;

    HWND handle = nullptr;
    HWND parentHandle = nullptr;
    std::list<smart_ptr<IWindowProc>> windowProcs;
};

}  // namespace gmlib
