/*
 * Sets up the test client's run folder and command line, parses the trace it writes, and reads
 * back its captured output. MakeRunFolder comes first: the constructors point the child's script,
 * trace, stdout and stderr at that folder. Every reader opens its file by path and reads it whole
 * on each call, so it sees whatever the running client has written so far.
 */
#include "game/app/testing/client/tests/ClientProcess.h"

#include <fstream>
#include <sstream>

#include "game/app/InputThread.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/tests/TempDir.h"

namespace clienttest {

namespace {

// A file that cannot be opened yields an empty string.
std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

fs::path MakeRunFolder(const std::string& name, const std::string& networkIni, const std::string& script) {
    const fs::path folder = platform::test::ProcessTempFolder() / name;
    // Clearing the folder first keeps traces or output from an earlier run of the same name from
    // being read as this run's.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Only the ".arc" archives are copied from the content build.
    for (const auto& entry : fs::directory_iterator(CONTENT_GAME_DIR))
        if (entry.path().extension() == ".arc") fs::copy_file(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "config.ini") << "[GAME]\nPlayCount=5\n[SYSTEM]\nInputDelay=3\n";
    if (!networkIni.empty()) std::ofstream(folder / "network.ini") << networkIni;
    std::ofstream(folder / "script.txt") << script;
    return folder;
}

// Lines of unknown kind are skipped, and a later "end" line replaces an earlier one; a missing
// file gives an empty trace.
Trace ReadTrace(const fs::path& file) {
    Trace trace;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "scene") {
            int id = 0;
            if (fields >> id) trace.scenes.push_back(id);
        } else if (kind == "step") {
            TraceStep s;
            int finished = 0;
            // pad0, pad1 and hash are read as hexadecimal, then std::dec restores decimal for the
            // flag; a line short of any field is dropped whole. For example, "step 10 1 300 8 0 1f
            // 1" gives pad0 8, hash 0x1f and finished true.
            if (fields >> s.scene >> s.round >> s.steps >> std::hex >> s.pad0 >> s.pad1 >> s.hash >>
                std::dec >> finished) {
                s.finished = finished != 0;
                trace.steps.push_back(s);
            }
        } else if (kind == "lobby") {
            int state = 0;
            if (fields >> state) trace.lobbyStates.push_back(state);
        } else if (kind == "end") {
            TraceEnd end;
            if (fields >> end.scene >> end.visit >> end.frame) trace.end = end;
        }
    }
    return trace;
}

namespace {

std::vector<std::string> ClientCommandLine(const fs::path& folder, const std::string& localAddress,
                                           bool realCharacters) {
    // The program comes first, then script and trace; the run folder is always last.
    std::vector<std::string> args = {TEST_CLIENT_EXE, "--script", (folder / "script.txt").string(), "--trace",
                                     (folder / "trace.txt").string()};
    if (!localAddress.empty()) {
        args.push_back("--local-address");
        args.push_back(localAddress);
    }
    if (realCharacters) args.push_back("--real-characters");
    args.push_back("--run-dir");
    args.push_back(folder.string());
    return args;
}

}  // namespace

ClientProcess::ClientProcess(const fs::path& folder, const std::string& localAddress, bool realCharacters)
    : ClientProcess(folder, ClientCommandLine(folder, localAddress, realCharacters)) {}

// Headless, whatever the test's environment says.
ClientProcess::ClientProcess(const fs::path& folder, std::vector<std::string> args)
    : folder(folder),
      child(std::move(args),
            platform::test::ChildSetup()
                .Environment({"SDL_VIDEODRIVER=offscreen", "TORNELIX_D3D9=null", "TORNELIX_DSOUND=null",
                              "TORNELIX_JOYSTICK=null", "DISPLAY", "WAYLAND_DISPLAY"})
                .File(0, "/dev/null")
                .File(1, (folder / "stdout.txt").string())
                .File(2, (folder / "stderr.txt").string())) {}

std::string ClientProcess::Describe() {
    std::ostringstream text;
    text << child.Describe();
    // The freeze text is wide, so it is converted to UTF-8 to match the bytes read from stderr;
    // only then is the trace read, to list its scenes.
    if (Errors().find(platform::WideToUtf8(game::InputThread::kFreezeText)) != std::string::npos) {
        text << ", after a freeze report of its game thread (scenes in its trace:";
        for (const int id : ReadTrace().scenes) text << ' ' << id;
        text << ')';
    }
    return text.str();
}

std::string ClientProcess::Output() const {
    return ReadWhole(folder / "stdout.txt");
}

std::string ClientProcess::EndLine() const {
    std::string text = Output();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string ClientProcess::Errors() const {
    return ReadWhole(folder / "stderr.txt");
}

}  // namespace clienttest
