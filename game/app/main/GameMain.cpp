// The game program: WinMain's work. The program folder (the executable's, or the one given with
// --run-dir) becomes the current directory, where the archives, "config.ini", "key.ini" and
// "network.ini" are; the remaining arguments are replay files to play.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "game/app/Application.h"
#include "game/app/WindowSystem.h"
#include "game/scenes/SceneFactory.h"
#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/winsock/WinSock.h"
#include "platform/winui/SdlWindows.h"

int main(int argc, char** argv) {
    std::wstring folder;
    int first = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--run-dir") == 0) {
        folder = platform::FromHostPath(argv[2]);
        first = 3;
    } else {
        std::wstring drive;
        std::wstring directory;
        gmlib::SplitPath(gmlib::GetModuleFileNameString(), &drive, &directory);
        folder = drive + directory;
    }
    if (!SetCurrentDirectoryW(folder.c_str())) {
        std::fprintf(stderr, "tornelix: cannot change to the program folder %s\n", argv[first == 3 ? 2 : 0]);
        return 2;
    }
    std::vector<std::string> replayFiles;
    for (int i = first; i < argc; ++i) {
        std::string name;
        if (gmlib::ToNarrow(platform::FromHostPath(argv[i]).c_str(), name) == 0) replayFiles.push_back(name);
    }
    if (!game::InstallWindowSystem()) {
        std::fprintf(stderr, "tornelix: no window system\n");
        return 2;
    }

    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    int result;
    {
        gmlib::smart_ptr<gmlib::IApplication> application(new game::CApplication(
            replayFiles, gmlib::smart_ptr<gmlib::ISceneFactory>(new game::CSceneFactory)));
        result = application->Initialize(nullptr, nullptr, nullptr, 0);
        if (result == 0) {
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
