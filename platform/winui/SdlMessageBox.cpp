// Message boxes on the display: on X drawn by the layer (XcbMessageBox.h), elsewhere through SDL.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/winui/Desktop.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/MessageBoxDisplay.h"
#include "platform/winui/MessageBoxFocus.h"
#include "platform/winui/MessageBoxPicture.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/XcbMessageBox.h"

namespace {

using platform::winui::MessageBoxButton;

// The widest text line a box may have: the screen less room for the box's frame and margins.
int TextWidthLimit() {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    return std::max(screen > 0 ? screen - 80 : 560, 160);
}

// A box the layer draws runs on its caller's thread; a byte written into its pipe closes it. SDL
// shows a box with a display in a child process that it forks and waits for. That child is the only
// process the program makes there; a quit request must be able to end it, and it must never outlive
// the program. The fork happens inside SDL, so the child is reached through a fork handler: a child
// forked by a thread that is showing a box writes its id into that box's pipe and asks to be killed
// when the thread that forked it ends.
struct OpenBox {
    int pipe[2] = {-1, -1};
    bool bySdl = false;  // set under the lock when the layer could not show the box itself
    pid_t child = 0;     // 0 until read from the pipe
};

std::mutex boxMutex;
std::vector<OpenBox*> openBoxes;
bool closingAll = false;
thread_local int childIdPipe = -1;

void InChildAfterFork() {
    if (childIdPipe < 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t self = getpid();
    if (write(childIdPipe, &self, sizeof self) != sizeof self) _exit(1);
}

// The box's child, once it has said who it is (up to `waitMs` for it to be made); 0 when none.
pid_t ChildOf(OpenBox& box, int waitMs) {
    if (box.child == 0) {
        pollfd readable{box.pipe[0], POLLIN, 0};
        pid_t id = 0;
        if (poll(&readable, 1, waitMs) == 1 && read(box.pipe[0], &id, sizeof id) == sizeof id) box.child = id;
    }
    return box.child;
}

int ClosingAnswer(const std::vector<MessageBoxButton>& buttons) {
    for (const MessageBoxButton& button : buttons)
        if (button.id == IDCANCEL) return IDCANCEL;
    return buttons.back().id;
}

// What the keys and closing answer in a box with SDL's `buttons` (SdlMessageBoxButtons).
platform::winui::MessageBoxAnswers Answers(const std::vector<SDL_MessageBoxButtonData>& data,
                                           const std::vector<MessageBoxButton>& buttons) {
    platform::winui::MessageBoxAnswers answers{0, 0, ClosingAnswer(buttons)};
    for (const SDL_MessageBoxButtonData& button : data) {
        if (answers.enter == 0 && (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT))
            answers.enter = button.buttonid;
        if (answers.escape == 0 && (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT))
            answers.escape = button.buttonid;
    }
    return answers;
}

}  // namespace

namespace platform::winui {

void CloseMessageBoxes() {
    std::lock_guard lock(boxMutex);
    closingAll = true;
    for (OpenBox* box : openBoxes) {
        if (!box->bySdl) {
            const char wake = 0;
            if (write(box->pipe[1], &wake, 1) != 1) std::abort();  // the box would never close
            continue;
        }
        // A box that has only just opened gets a moment to make its child.
        if (const pid_t child = ChildOf(*box, 500); child > 0) kill(child, SIGKILL);
    }
}

std::vector<SDL_MessageBoxButtonData> SdlMessageBoxButtons(UINT type) {
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    std::vector<SDL_MessageBoxButtonData> data;
    for (const MessageBoxButton& button : buttons) {
        Uint32 flags = data.empty() ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (button.id == IDCANCEL || buttons.size() == 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, button.id, button.label});
    }
    return data;
}

int ShowSdlMessageBox(HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    if (IsHeadless()) {
        PrintMessageBox(text, caption);
        return buttons.front().id;
    }
    const std::wstring body = WrapMessageText(text, TextWidthLimit());
    const std::string utf8Body = platform::WideToUtf8(body), utf8Title = platform::WideToUtf8(caption);
    const std::vector<SDL_MessageBoxButtonData> data = SdlMessageBoxButtons(type);
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    // The owner's SDL window may only be touched on the main thread; elsewhere the box stands alone.
    SDL_MessageBoxData box{
        flags,       nullptr, utf8Title.c_str(), utf8Body.c_str(), static_cast<int>(data.size()),
        data.data(), nullptr};
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] { pthread_atfork(nullptr, nullptr, &InChildAfterFork); });
    OpenBox open;
    {
        std::lock_guard lock(boxMutex);
        if (closingAll || pipe2(open.pipe, O_CLOEXEC) != 0) {
            PrintMessageBox(body, caption);
            return ClosingAnswer(buttons);
        }
        openBoxes.push_back(&open);
    }
    std::optional<int> answer;
    if (MessageBoxesOnX()) {
        const MessageBoxPicture picture = DrawMessageBox(body, buttons);
        if (picture.width > 0) {
            const MessageBoxFocus focus(utf8Title);
            answer = ShowXcbMessageBox(picture, utf8Title, Answers(data, buttons), open.pipe[0]);
        }
    }
    int pressed = -1;
    int shown = 0;
    if (!answer) {
        {
            std::lock_guard lock(boxMutex);
            open.bySdl = !closingAll;
        }
        if (open.bySdl) {
            childIdPipe = open.pipe[1];
            const MessageBoxFocus focus(utf8Title);
            shown = SDL_ShowMessageBox(&box, &pressed);
            childIdPipe = -1;
        }
    }
    bool closed;
    {
        std::lock_guard lock(boxMutex);
        openBoxes.erase(std::find(openBoxes.begin(), openBoxes.end(), &open));
        closed = closingAll;
    }
    close(open.pipe[0]);
    close(open.pipe[1]);
    if (closed) return ClosingAnswer(buttons);
    if (answer) return *answer;
    if (shown != 0) {
        PrintMessageBox(body, caption);
        return buttons.front().id;
    }
    return pressed >= 0 ? pressed : ClosingAnswer(buttons);
}

}  // namespace platform::winui
