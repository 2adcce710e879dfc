/*
 * Exercises CWindow, which wraps a Win32 window and offers each message to a chain of IWindowProc
 * handlers. The fixture creates a captioned 640x480 window under a fresh class name for every
 * test. TearDown destroys any system window still alive, drops the smart pointer and drains the
 * thread's message queue, so a posted WM_QUIT cannot reach a later test. Handler appends
 * "<name>:<message>" and its own deletion to a log the fixture owns. Each test then compares that
 * log with the expected order of dispatches and deletions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Window.h"
#include "platform/win32/MessageQueue.h"

namespace {

using gmlib::CWindow;
using gmlib::IWindow;
using gmlib::IWindowProc;
using gmlib::smart_ptr;

// With a caption and frame, the outer size exceeds the client size, which the Create test relies
// on.
constexpr DWORD kCaptioned = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

std::wstring UniqueClass() {
    // The static counter gives ChainTest1, ChainTest2 and so on. A fresh name is needed because
    // Create returns -1 for a class name already registered.
    static int counter = 0;
    return L"ChainTest" + std::to_wstring(++counter);
}

// Logs "<name>:<message>" and answers `answer` for `answered`.
class Handler : public IWindowProc {
public:
    Handler(std::string name, std::vector<std::string>& log, UINT answered = 0, LRESULT answer = 0)
        : name(std::move(name)), log(log), answered(answered), answer(answer) {}
    ~Handler() override { log.push_back(name + ":deleted"); }
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
        // Only the messages the tests look for are logged, so the system messages sent during
        // creation and showing stay out. Their numbers are WM_DESTROY 2, WM_NCDESTROY 130,
        // WM_SETTEXT 12 and WM_APP 32768, as seen in the expected logs.
        if (message != WM_DESTROY && message != WM_NCDESTROY && message != WM_SETTEXT && message < WM_APP)
            return 0;
        log.push_back(name + ":" + std::to_string(message));
        // Takes a snapshot at WM_DESTROY. The peek does not remove WM_QUIT, so the Destroy test's
        // GetMessageW still finds it.
        if (message == WM_DESTROY) {
            visibleAtDestroy = IsWindowVisible(hwnd) != 0;
            MSG msg;
            quitPostedAtDestroy = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
        }
        if (onMessage) onMessage(message);
        // A nonzero result ends the chain, as the dispatch test shows, while 0 passes the message
        // on. With the default answered and answer, this always returns 0.
        return message == answered ? answer : 0;
    }
    std::string name;
    // Refers to the fixture's log, which the destructor also writes to. The fixture declares log
    // before window, so the window and its handlers go first.
    std::vector<std::string>& log;
    UINT answered;
    LRESULT answer;
    std::function<void(UINT)> onMessage;
    bool visibleAtDestroy = true;
    bool quitPostedAtDestroy = false;
};

class CWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = smart_ptr<IWindow>(new CWindow);
        // An ASSERT in SetUp stops the test before its body runs, so the bodies use the handle
        // without checking it.
        ASSERT_EQ(window->Create(nullptr, kCaptioned, 0, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, L"title",
                                 UniqueClass().c_str(), nullptr, 107, 108, nullptr, nullptr),
                  0);
    }
    void TearDown() override {
        // Some tests destroy the window themselves, after which GetHandle is null, so this skips a
        // second DestroyWindow.
        if (window.get() != nullptr && window->GetHandle() != nullptr) DestroyWindow(window->GetHandle());
        window.Release();
        MSG msg;
        // Empties the queue, including the WM_QUIT that destroying a CWindow posts, so it cannot
        // end a later test's GetMessageW early.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    std::vector<std::string> log;
    smart_ptr<IWindow> window;
};

TEST_F(CWindowTest, Create_GivesRequestedClientSizeAndFailsForRegisteredClass) {
    EXPECT_EQ(window->GetClientWidth(), 640);
    EXPECT_EQ(window->GetClientHeight(), 480);
    EXPECT_GT(window->GetWidth(), 640);
    EXPECT_GT(window->GetHeight(), 480);
    // The window's user data holds the CWindow pointer, and the Release test shows it reset to 0.
    EXPECT_EQ(GetWindowLongPtrW(window->GetHandle(), GWL_USERDATA), reinterpret_cast<LONG_PTR>(window.get()));

    wchar_t className[] = L"ChainTestTwice";
    CWindow first, second;
    ASSERT_EQ(first.Create(nullptr, 0, 0, 0, 0, 10, 10, L"", className, nullptr, 1, 2, nullptr, nullptr), 0);
    // The second Create with the same class name fails with -1 and leaves the handle null.
    EXPECT_EQ(second.Create(nullptr, 0, 0, 0, 0, 10, 10, L"", className, nullptr, 1, 2, nullptr, nullptr),
              -1);
    EXPECT_EQ(second.GetHandle(), nullptr);
    DestroyWindow(first.GetHandle());
}

TEST_F(CWindowTest, Dispatch_OffersHandlersInOrderUntilOneAnswers) {
    smart_ptr<IWindowProc> a(new Handler("a", log));
    smart_ptr<IWindowProc> b(new Handler("b", log, WM_APP + 1, 5));
    smart_ptr<IWindowProc> c(new Handler("c", log));
    window->AddWindowProc(a);
    window->AddWindowProc(b);
    window->AddWindowProc(c);

    // a answers 0 and passes the message on, b answers WM_APP + 1 (32769) with 5, and c is never
    // offered it.
    EXPECT_EQ(SendMessageW(window->GetHandle(), WM_APP + 1, 0, 0), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"a:32769", "b:32769"}));

    // Nobody answers WM_SETTEXT: DefWindowProcW does, and stores the text.
    EXPECT_EQ(SendMessageW(window->GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"caption")), TRUE);
    wchar_t text[16];
    GetWindowTextW(window->GetHandle(), text, 16);
    EXPECT_STREQ(text, L"caption");
}

TEST_F(CWindowTest, Dispatch_SkipsHandlerRemovedByEarlierHandlerAndNotOffersNewOne) {
    auto* first = new Handler("first", log);
    smart_ptr<IWindowProc> firstPtr(first);
    auto* secondRaw = new Handler("second", log);
    smart_ptr<IWindowProc> second(secondRaw);
    smart_ptr<IWindowProc> added(new Handler("added", log));
    window->AddWindowProc(firstPtr);
    window->AddWindowProc(second);
    // While handling, first removes second and adds a new handler. The message in progress must
    // skip the removed entry and must not reach the added one.
    first->onMessage = [&](UINT) {
        // A smart_ptr built with false does not own the object and only names it for removal.
        window->RemoveWindowProc(smart_ptr<IWindowProc>(secondRaw, false));
        window->AddWindowProc(added);
    };
    second.Release();  // the chain's entry was its last holder; it goes while the message is offered

    SendMessageW(window->GetHandle(), WM_APP, 0, 0);
    // Removal drops second's last holder, so second is deleted mid-dispatch and never offered the
    // message. added is missing because it joined mid-dispatch.
    EXPECT_EQ(log, (std::vector<std::string>{"first:32768", "second:deleted"}));
    log.clear();
    first->onMessage = nullptr;
    SendMessageW(window->GetHandle(), WM_APP, 0, 0);
    // On the next message the chain is first, then added.
    EXPECT_EQ(log, (std::vector<std::string>{"first:32768", "added:32768"}));
}

TEST_F(CWindowTest, Destroy_HidesPostsQuitThenLaterHandlersAndForgetsHandle) {
    auto* later = new Handler("later", log);
    window->AddWindowProc(smart_ptr<IWindowProc>(later));
    ShowWindow(window->GetHandle(), SW_SHOW);

    // The snapshots show the window hidden and WM_QUIT already posted before later sees
    // WM_DESTROY, followed by WM_NCDESTROY.
    DestroyWindow(window->GetHandle());

    EXPECT_EQ(log, (std::vector<std::string>{"later:2", "later:130"}));
    EXPECT_FALSE(later->visibleAtDestroy);
    EXPECT_TRUE(later->quitPostedAtDestroy);
    // The object forgets its handle during destruction, so TearDown does not destroy the window
    // again.
    EXPECT_EQ(window->GetHandle(), nullptr);
    MSG msg;
    // GetMessageW returns FALSE for WM_QUIT, and the exit code posted is 0.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(CWindowTest, RemoveWindowProc_RemovesEveryEntryOfTheObject) {
    smart_ptr<IWindowProc> twice(new Handler("twice", log));
    window->AddWindowProc(twice);
    window->AddWindowProc(twice);
    window->AddWindowProc(smart_ptr<IWindowProc>());
    // twice itself plus its two chain entries make 3. The empty entry adds nothing.
    EXPECT_EQ(twice.UseCount(), 3);
    window->RemoveWindowProc(twice);
    // One call removed both entries of the object.
    EXPECT_EQ(twice.UseCount(), 1);
    SendMessageW(window->GetHandle(), WM_APP, 0, 0);  // the empty entry is passed over
    EXPECT_TRUE(log.empty());
    // Removing an empty pointer must simply return.
    window->RemoveWindowProc(smart_ptr<IWindowProc>());
}

TEST_F(CWindowTest, Release_DeletesOwnedHandlersInListOrderAndUnhooksWindow) {
    HWND hwnd = window->GetHandle();
    // Added without ownership, so Release must not delete it. It is a stack object that goes when
    // the test ends.
    Handler notOwned("app", log);
    window->AddWindowProc(smart_ptr<IWindowProc>(new Handler("one", log)));
    window->AddWindowProc(smart_ptr<IWindowProc>(&notOwned, false));
    window->AddWindowProc(smart_ptr<IWindowProc>(new Handler("two", log)));

    // Dropping the last reference deletes the CWindow. Owned handlers are deleted in chain order
    // and the user data is cleared, so later messages reach no handler.
    window.Release();

    EXPECT_EQ(log, (std::vector<std::string>{"one:deleted", "two:deleted"}));
    EXPECT_TRUE(IsWindow(hwnd));  // the system window outlives the object
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
    log.clear();
    SendMessageW(hwnd, WM_APP, 0, 0);
    EXPECT_TRUE(log.empty());
    DestroyWindow(hwnd);
}

TEST_F(CWindowTest, SetTitle_SendsNothingForSameText) {
    window->AddWindowProc(smart_ptr<IWindowProc>(new Handler("watch", log)));
    // This is the same text given at Create, so SetTitle sends nothing.
    window->SetTitle(L"title");
    EXPECT_TRUE(log.empty());
    window->SetTitle(L"other");
    // New text sends WM_SETTEXT (12).
    EXPECT_EQ(log, (std::vector<std::string>{"watch:12"}));
    wchar_t text[16];
    GetWindowTextW(window->GetHandle(), text, 16);
    EXPECT_STREQ(text, L"other");
}

TEST_F(CWindowTest, ChildGeometry_IsRelativeToParentClientArea) {
    CWindow child;
    // The fixture window is the parent, so the child's coordinates are measured from the parent's
    // client area.
    ASSERT_EQ(child.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 640, 480, L"",
                           UniqueClass().c_str(), nullptr, 0, 0, window->GetHandle(), nullptr),
              0);
    EXPECT_EQ(child.GetParentHandle(), window->GetHandle());
    EXPECT_EQ(child.GetClientWidth(), 640);

    // Moving the parent leaves the child's parent-relative coordinates unchanged.
    window->SetPosition(200, 100);
    child.SetPosition(80, 0);
    child.SetSize(480, 360);
    POINT position = child.GetPosition();
    EXPECT_EQ(position.x, 80);
    EXPECT_EQ(position.y, 0);
    // In parent client coordinates the rect runs from left 80 to right 80 + 480 = 560, with bottom
    // 0 + 360 = 360.
    RECT rect = child.GetWindowRect();
    EXPECT_EQ(rect.left, 80);
    EXPECT_EQ(rect.right, 560);
    EXPECT_EQ(rect.bottom, 360);

    // The parent's client origin is its position plus the frame; putting it at (0, 0) moves the frame off.
    POINT origin = window->GetClientOrigin();
    POINT outer = window->GetPosition();
    // The caption puts the client origin below the outer position.
    EXPECT_GT(origin.y, outer.y);
    window->SetClientPosition(0, 0);
    EXPECT_EQ(window->GetClientOrigin().x, 0);
    EXPECT_EQ(window->GetClientOrigin().y, 0);
    // Moving the client origin from origin.x to 0 moves the frame by the same amount, to outer.x -
    // origin.x.
    EXPECT_EQ(window->GetPosition().x, outer.x - origin.x + 0);

    // Sizes the client area; the outer size grows by the frame.
    window->SetClientSize(800, 600);
    EXPECT_EQ(window->GetClientWidth(), 800);
    EXPECT_EQ(window->GetClientHeight(), 600);
}

}  // namespace
