#include "tools/replaytool/ReplayTool.h"

#include <algorithm>
#include <cstdint>

#include "framework/Crc32.h"
#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/FileLoader.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/ReplayFile.h"
#include "graphics/D3DComPtr.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDevice.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/WholeFile.h"

namespace replaytool {

namespace {

constexpr const char* kUsage = "usage: replaytool info FILE\n       replaytool verify [--run-dir DIR] FILE\n";

// What the battle's own loading reads through while a verify runs: the archives of `folder`, the
// game's resource loaders, and a device without a screen when none exists. The earlier ones come
// back at the end.
class LoadingServices {
public:
    explicit LoadingServices(const std::wstring& folder)
        : files(folder, false),
          previousFiles(game::GetBattleFiles()),
          previousResources(game::GetGameResourceLoader()) {
        game::SetBattleFiles(&files);
        game::SetGameResourceLoader(&resources);
        if (!dxlib::Direct3D::GetInstance()->GetDevice()) {
            device = dxlib::D3DComPtr<IDirect3DDevice9>(d3d9null::CreateHeadlessDevice(64, 64));
            static_cast<void>(dxlib::Direct3D::GetInstance()->SetDevice(device.get()));
        }
    }
    ~LoadingServices() {
        game::SetBattleFiles(previousFiles);
        game::SetGameResourceLoader(previousResources);
    }
    LoadingServices(const LoadingServices&) = delete;
    LoadingServices& operator=(const LoadingServices&) = delete;

private:
    game::GameBattleFiles files;
    game::GameResources resources;
    game::IBattleFiles* previousFiles;
    game::IGameResourceLoader* previousResources;
    dxlib::D3DComPtr<IDirect3DDevice9> device;
};

// An archive problem of the game's loader names the archive in the program's path form (a drive,
// either kind of separator); the user reads it under the folder they gave, `shown` ("" for the
// current directory). `folder` is the program's form of that folder, ending in a separator.
std::string ProblemInUsersFolder(const std::wstring& problem, const std::wstring& folder,
                                 const std::string& shown) {
    const auto slashes = [](std::wstring path) {
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return path;
    };
    const std::wstring opening = L"archive \"";
    if (!problem.starts_with(opening) ||
        slashes(problem.substr(opening.size(), folder.size())) != slashes(folder))
        return platform::WideToUtf8(problem);
    return "archive \"" + shown + platform::WideToUtf8(problem.substr(opening.size() + folder.size()));
}

// The battle's settings while a verify plays: the loading goes on without the pauses that let the
// game draw its loading screen; the mirror battle stands still, since only the instant replay draws
// it and the main battle's state, which verify prints, never reads it; and so do the characters'
// dangling chains, which only the drawing reads. The earlier settings come back at the end.
class VerifySettings {
public:
    VerifySettings() : previous(game::GetBattleSettings()) {
        game::BattleSettings settings = previous;
        settings.loadingPauses = false;
        settings.instantReplay = false;
        settings.chains = false;
        game::SetBattleSettings(settings);
    }
    ~VerifySettings() { game::SetBattleSettings(previous); }
    VerifySettings(const VerifySettings&) = delete;
    VerifySettings& operator=(const VerifySettings&) = delete;

private:
    game::BattleSettings previous;
};

// A name from code page 932 in UTF-8. Control characters become "?", so a name can neither end its
// line early nor send escape sequences to a terminal.
std::string NameToUtf8(const std::string& name) {
    std::wstring wide;
    if (gmlib::ToWide(name.c_str(), wide) != 0) return "?";
    for (wchar_t& c : wide) {
        if (c < 0x20 || c == 0x7F) c = L'?';
    }
    return platform::WideToUtf8(wide);
}

// The standard CRC-32 of the words in frame order, each as 4 little-endian bytes.
std::uint32_t LogCrc(const std::deque<std::uint32_t>& log) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(log.size() * 4);
    for (std::uint32_t word : log) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    return gmlib::Crc32(bytes.data(), bytes.size());
}

int Info(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string text;
    if (const int error = platform::ReadWholeFile(path, text); error != 0) {
        err << "replaytool: " << platform::DescribeReadError(path, error) << '\n';
        return 1;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    game::ReplayHeader h;
    std::vector<game::RoundRecord> rounds;
    std::string reason;
    if (game::ReplayFile::LoadBytes(bytes, h, rounds, &reason) != 0) {
        err << "replaytool: " << path << ": " << reason << '\n';
        return 1;
    }
    out << "seed " << h.seed << '\n'
        << "mode " << h.mode << '\n'
        << "name0 " << NameToUtf8(game::ReplayFile::GetPlayerName(h, 0)) << '\n'
        << "name1 " << NameToUtf8(game::ReplayFile::GetPlayerName(h, 1)) << '\n'
        << "character0 " << h.characterId[0] << '\n'
        << "character1 " << h.characterId[1] << '\n'
        << "input0 " << h.inputFlag[0] << '\n'
        << "input1 " << h.inputFlag[1] << '\n'
        << "stage " << h.stageId << '\n'
        << "rounds " << h.roundCount << '\n'
        << "wins0 " << h.roundWins[0] << '\n'
        << "wins1 " << h.roundWins[1] << '\n'
        << "towin " << h.roundsToWin << '\n'
        << "speed " << h.gameSpeed << '\n'
        << "life0 " << h.lifePercent[0] << '\n'
        << "life1 " << h.lifePercent[1] << '\n'
        << "second0 " << h.secondPercent[0] << '\n'
        << "second1 " << h.secondPercent[1] << '\n'
        << "side0 " << h.sideFlag[0] << '\n'
        << "side1 " << h.sideFlag[1] << '\n';
    for (std::size_t k = 0; k < rounds.size(); ++k) {
        const game::RoundRecord& r = rounds[k];
        out << "round " << k << " seed " << r.seed << " score " << r.wins[0] << ' ' << r.wins[1] << " result "
            << r.result << " frames " << r.frameCount << " log0 " << FormatString("%08x", LogCrc(r.padLog[0]))
            << " log1 " << FormatString("%08x", LogCrc(r.padLog[1])) << '\n';
    }
    return 0;
}

int Verify(const std::string& path, const std::string& runDir, const game::ReplayCast& cast,
           std::ostream& out, std::ostream& err) {
    std::string gamePath;
    if (gmlib::ToNarrow(platform::FromHostPath(path).c_str(), gamePath) != 0) {
        err << "replaytool: " << path << ": the path has no code page 932 form\n";
        return 1;
    }
    // The game's folder: the one given, else the current directory, where the game reads its own.
    std::wstring folder =
        runDir.empty() ? gmlib::GetCurrentDirectoryString() : platform::FromHostPath(runDir);
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    const std::string shownFolder = runDir.empty() || runDir.ends_with('/') ? runDir : runDir + "/";
    std::unique_ptr<LoadingServices> services;
    if (!cast.character && !cast.field) {
        services = std::make_unique<LoadingServices>(folder);
        // The loading names only the files it cannot read: which archive is missing or damaged is
        // said before it, as the game says it at start-up, for a file that gets as far as loading.
        game::ReplayHeader header;
        std::vector<game::RoundRecord> rounds;
        std::string reason;
        if (game::ReplayFile::Load(gamePath, header, rounds, &reason) == 0) {
            const game::FileLoader archives(folder);
            for (const std::wstring& problem : archives.GetArchiveProblems())
                err << "replaytool: " << ProblemInUsersFolder(problem, folder, shownFolder) << '\n';
        }
    }
    const VerifySettings settings;
    const game::ReplayCheck check = game::PlayBackReplay(gamePath, cast);
    for (std::size_t k = 0; k < check.rounds.size(); ++k) {
        const game::PlayedRound& round = check.rounds[k];
        out << "round " << k << " frames " << round.frames << " hash "
            << FormatString("%016llx", static_cast<unsigned long long>(round.stateHash)) << '\n';
    }
    if (check.status == game::ReplayCheck::kAsRecorded) return 0;
    err << "replaytool: " << path << ": " << check.reason << '\n';
    return 1;
}

}  // namespace

game::ReplayCast DefaultCast() {
    return game::ReplayCast();  // the battle's own loading
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Run(args, out, err, DefaultCast());
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const game::ReplayCast& cast) {
    if (args.size() == 2 && args[0] == "info") return Info(args[1], out, err);
    if (args.size() == 2 && args[0] == "verify") return Verify(args[1], "", cast, out, err);
    if (args.size() == 4 && args[0] == "verify" && args[1] == "--run-dir")
        return Verify(args[3], args[2], cast, out, err);
    err << kUsage;
    return 2;
}

}  // namespace replaytool
