// The test client: the game program with a scripted pad, a chasing stand-in for every character
// number, and a record of the scenes and battle steps (ClientTrace). Its own options come first:
//   --script FILE             the pad's script (ClientScript), required
//   --trace FILE              where the record goes
//   --local-address A.B.C.D   the local address every connection is made from
//   --real-characters         the game's own characters instead of the stand-ins
// then the game's (--run-dir DIR, replay files). The script's end closes the program once the game
// thread has taken every word polled before it. Words that a return from a freeze dropped from the
// input queue are given again (ScriptedPad), and at exit standard error says how many. At exit it
// prints the trace's end line. A sanitizer build waits for a frozen game thread as much longer as it
// waits for everything else (TestTime.h) before it gives up.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Application.h"
#include "game/app/FreezeWatch.h"
#include "game/app/GameProgram.h"
#include "game/app/GameThread.h"
#include "game/app/InputThread.h"
#include "game/app/testing/ClientScript.h"
#include "game/app/testing/ScriptedPad.h"
#include "game/app/testing/client/ClientTrace.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/characters/table/CharacterTable.h"
#include "game/scenes/testing/RecordingSceneFactory.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/winsock/WinSock.h"

namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "tornelix_test_client: %s\nusage: tornelix_test_client --script FILE [--trace FILE] "
                 "[--local-address A.B.C.D] [--real-characters] [--run-dir DIR] [REPLAY...]\n",
                 why.c_str());
    return 2;
}

// Four decimal fields of 0-255 with dots, nothing else (inet_addr alone also takes "127.1").
bool IsDottedQuad(const std::string& text) {
    int fields = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t dot = std::min(text.find('.', at), text.size());
        const std::string field = text.substr(at, dot - at);
        if (field.empty() || field.size() > 3 || field.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(field) > 255)
            return false;
        ++fields;
        at = dot + 1;
    }
    return fields == 4;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, tracePath, localAddress;
    std::vector<std::string> rest;
    bool standIns = true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--real-characters") {
            standIns = false;
            continue;
        }
        std::string* value = option == "--script"          ? &scriptPath
                             : option == "--trace"         ? &tracePath
                             : option == "--local-address" ? &localAddress
                                                           : nullptr;
        if (value == nullptr) {
            rest.push_back(option);
        } else if (i + 1 < argc) {
            *value = argv[++i];
        } else {
            return Usage(option + " needs a value");
        }
    }
    if (scriptPath.empty()) return Usage("no --script");
    std::ifstream scriptFile(scriptPath);
    if (!scriptFile) return Usage("cannot read " + scriptPath);
    std::stringstream text;
    text << scriptFile.rdbuf();
    std::string error;
    std::optional<game::testing::ClientScript> script = game::testing::ClientScript::Parse(text.str(), error);
    if (!script) return Usage(scriptPath + ": " + error);
    if (!localAddress.empty()) {
        if (!IsDottedQuad(localAddress)) return Usage("not an IPv4 address: " + localAddress);
        platform::SetOutgoingLocalAddress(inet_addr(localAddress.c_str()));
    }
    std::FILE* trace = nullptr;
    if (!tracePath.empty() && (trace = std::fopen(tracePath.c_str(), "w")) == nullptr)
        return Usage("cannot write " + tracePath);

    game::InstallCharacterTable();
    if (standIns) {
        game::SetPlayerCreatorForTests(
            [](int, int side) -> game::IPlayer* {
                auto* player = new game::testing::ScriptedPlayer(side);
                player->chase = true;
                return player;
            },
            true);
    }
    game::testing::ClientTrace record(trace);
    auto* factory = new game::testing::RecordingSceneFactory(
        [&record](game::GameThread* context, int, gmlib::IScene&) { record.Update(context); });
    record.SetFactory(factory);
    std::atomic<HWND> mainWindow{nullptr};
    std::atomic<game::GameThread*> gameThread{nullptr};
    std::atomic<game::InputThread*> inputThread{nullptr};
    game::GameProgramParts parts;
    parts.sceneFactory = gmlib::smart_ptr<gmlib::ISceneFactory>(factory);
    auto* pad = new game::testing::ScriptedPad(
        std::move(*script),
        [factory] {
            const game::testing::RecordingSceneFactory::Mark mark = factory->CurrentMark();
            return game::testing::ScriptedPad::SceneMark{mark.id, mark.made, mark.round};
        },
        [&mainWindow, &record](const game::testing::ScriptedPad::EndMark& asked) {
            // Asked once the game thread has taken every word polled before the end, so that what the
            // script pressed up to its end is in the trace however far a loaded machine let it fall
            // behind.
            const HWND window = mainWindow.load();
            if (window == nullptr || !PostMessageW(window, WM_CLOSE, 0, 0)) return false;
            record.End(asked.scene, asked.visit, asked.frame);
            return true;
        },
        [&gameThread, &inputThread] {
            game::GameThread* game = gameThread.load();
            const game::InputThread* input = inputThread.load();
            // Before the program has started every word given may still wait, and none was dropped.
            if (game == nullptr || input == nullptr)
                return game::testing::ScriptedPad::Queue{std::numeric_limits<std::size_t>::max(), 0};
            // In a network battle the words go to the server at once and the queue holds its frames.
            game->Lock();
            const bool sent = game->GetNetwork().SendsInput();
            const std::size_t waiting = sent ? 0 : game->InputQueueSize();
            game->Unlock();
            return game::testing::ScriptedPad::Queue{waiting, input->GetDroppedWords(), !sent};
        });
    parts.padDevice = gmlib::smart_ptr<gmlib::IInputDevice>(pad);
    parts.started = [&mainWindow, &gameThread, &inputThread](game::CApplication& application) {
        application.GetInputThread()->SetGiveUpMs(platform::test::Scaled(game::FreezeWatch::kGiveUpMs));
        gameThread.store(application.GetGameThread());
        inputThread.store(application.GetInputThread());
        mainWindow.store(application.GetMainWindow());
    };
    const int result = game::RunGameProgram(rest, parts);
    if (pad->GivenAgain() != 0)
        std::fprintf(stderr, "tornelix_test_client: %llu words dropped after freezes were given again\n",
                     static_cast<unsigned long long>(pad->GivenAgain()));
    record.Flush();
    std::printf("%s\n", record.EndLine().c_str());
    std::fflush(stdout);
    if (trace != nullptr) std::fclose(trace);
    game::SetPlayerCreatorForTests({});
    return result;
}
