// The server program: WinMain's work on a headless console. The user-interface thread is this
// process's first thread; its message loop waits in one poll() for the sockets (as window messages),
// posted and sent messages, the dialog's timer, console commands on standard input, and SIGINT or
// SIGTERM, which close the dialog the way its close button does.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Console.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/Time.h"
#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/WinSock.h"
#include "server/app/ServerApplication.h"
#include "server/diag/HttpClient.h"

namespace {

// A write that fails (its reader has gone) loses the line and nothing more: stdio drops what it
// could not write, and nothing here waits or tries again.
void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Dispatches every waiting message; false once WM_QUIT came, with its wParam in `exitCode`.
bool DispatchWaitingMessages(int& exitCode) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

// Runs the message loop until WM_QUIT and returns its wParam.
int RunMessageLoop(game::CServerApplication& app, int signalFd) {
    const std::shared_ptr<platform::MessageQueue> queue = platform::CurrentMessageQueue();
    const int wakeFd = platform::MessageQueueWakeDescriptor(queue);
    bool inputOpen = true;
    std::string input;
    int exitCode = 0;
    while (DispatchWaitingMessages(exitCode)) {
        // End of input does not end the server: a daemon's input is /dev/null.
        const int descriptors[3] = {wakeFd, signalFd, inputOpen ? platform::kConsoleInputDescriptor : -1};
        bool ready[3] = {};
        platform::WaitForSocketMessages(descriptors, 3, ready, platform::MillisecondsToNextTimer(queue));
        if (ready[0]) platform::DrainDescriptor(wakeFd);
        if (ready[1]) {
            platform::DrainDescriptor(signalFd);
            app.CloseDialog();
        }
        if (ready[2] && platform::ReadConsoleInput(input) <= 0) inputOpen = false;
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
            const std::string line = input.substr(0, end);
            input.erase(0, end + 1);
            app.ExecuteConsoleLine(line);
            // Each command's effects come out before the next command runs.
            if (!DispatchWaitingMessages(exitCode)) return exitCode;
        }
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // The console's lines go to standard output: a reader of it that goes away must not end the
    // server, only the lines it would have read.
    platform::StartProgram();
    game::ServerOptions options;
    std::string error;
    if (!game::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "server: %s\n", error.c_str());
        return 2;
    }
    // Before any thread starts, so that every thread leaves the two signals to the loop.
    const int signalFd = platform::OpenTerminationSignalDescriptor();

    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    int result;
    {
        game::CServerApplication app(options, PrintLine);
        result = app.Initialize(nullptr, nullptr, nullptr, 0);
        if (result == 0) {
            timeBeginPeriod(1);
            result = RunMessageLoop(app, signalFd);
            timeEndPeriod(1);
            app.StopMainThread();
        }
    }
    // No request thread may outlive the socket layer.
    CancelHttpRequests();
    WSACleanup();
    return result;
}
