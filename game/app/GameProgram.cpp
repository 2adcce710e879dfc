#include "game/app/GameProgram.h"

#include <cstdio>

#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "game/app/Application.h"
#include "game/app/WindowSystem.h"
#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/Time.h"
#include "platform/winsock/WinSock.h"
#include "platform/winui/SdlWindows.h"

namespace game {

int RunGameProgram(const std::vector<std::string>& arguments, const GameProgramParts& parts) {
    // From here a write to a reader that has gone (the connection of an X server that died, a standard
    // error nobody reads) fails instead of ending the program before the display-lost handler could say
    // what happened.
    platform::StartProgram();
    std::wstring folder;
    std::size_t first = 0;
    if (arguments.size() >= 2 && arguments[0] == "--run-dir") {
        folder = platform::FromHostPath(arguments[1]);
        first = 2;
    } else {
        std::wstring drive;
        std::wstring directory;
        gmlib::SplitPath(gmlib::GetModuleFileNameString(), &drive, &directory);
        folder = drive + directory;
    }
    if (!SetCurrentDirectoryW(folder.c_str())) {
        std::string shown;
        (void)gmlib::ToNarrow(folder.c_str(), shown);
        std::fprintf(stderr, "tornelix: cannot change to the program folder %s\n",
                     first == 2 ? arguments[1].c_str() : shown.c_str());
        return 2;
    }
    std::vector<std::string> replayFiles;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::string name;
        if (gmlib::ToNarrow(platform::FromHostPath(arguments[i]).c_str(), name) == 0)
            replayFiles.push_back(name);
    }
    if (!InstallWindowSystem()) {
        std::fprintf(stderr, "tornelix: no window system\n");
        return 2;
    }

    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    int result;
    {
        auto* application = new CApplication(replayFiles, parts.sceneFactory, parts.padDevice);
        gmlib::smart_ptr<gmlib::IApplication> held(application);
        result = application->Initialize(nullptr, nullptr, nullptr, 0);
        if (result == 0) {
            if (parts.started) parts.started(*application);
            timeBeginPeriod(1);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            timeEndPeriod(1);
            result = static_cast<int>(msg.wParam);
        }
    }
    WSACleanup();
    platform::winui::Uninstall();
    return result;
}

}  // namespace game
