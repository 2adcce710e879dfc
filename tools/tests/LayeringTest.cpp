// The layering rules: code above platform/ reaches the system's libraries only through the platform
// layer, and the match server runs on machines without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/tests/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// The folders above the platform layer.
const char* const kAbovePlatform[] = {"framework", "graphics", "game", "server", "tools", "bench"};

bool StartsWithAny(const std::string& text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}

// The target of the #include directive on `line`: the name between <> or "", or the macro of a
// computed include; empty when the line is no #include.
std::string IncludedName(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos || line.substr(at, 7) != "include") return {};
    at += 7;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '<' && line[at] != '"')
        return {};
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return {};
    if (line[at] == '<' || line[at] == '"') {
        const std::size_t end = line.find(line[at] == '<' ? '>' : '"', at + 1);
        return end == std::string_view::npos ? std::string() : std::string(line.substr(at + 1, end - at - 1));
    }
    return std::string(line.substr(at, line.find_first_of(" \t/", at) - at));
}

// Headers of the libraries only platform/ may use: SDL, OpenGL with EGL and its registry headers,
// FreeType (also through its FT_* macros), fontconfig, iconv, and the X, Wayland and Vulkan systems.
bool IsPlatformLibraryHeader(const std::string& name) {
    return StartsWithAny(
        name, {"SDL", "GL/", "GLES", "EGL/", "KHR/", "glad/", "epoxy/", "ft2build.h", "freetype/",
               "freetype2/", "FT_", "fontconfig/", "iconv.h", "X11/", "xcb/", "wayland-", "vulkan/"});
}

// The headers POSIX adds to the C and C++ standard ones.
bool IsPosixHeader(const std::string& name) {
    return StartsWithAny(name, {"sys/", "netinet/", "arpa/"}) ||
           StartsWithAny(name, {"unistd.h", "pthread.h", "poll.h", "fcntl.h", "dlfcn.h", "dirent.h",
                                "netdb.h", "termios.h", "semaphore.h", "spawn.h", "syslog.h", "langinfo.h"});
}

// Product code, as opposed to tests, test helpers, fuzzers and benchmarks, which may use POSIX.
bool IsProductSource(const fs::path& relative) {
    if (*relative.begin() == "bench") return false;
    for (const fs::path& part : relative) {
        if (part == "tests" || part == "testing" || part == "contenttest" || part == "fuzz") return false;
    }
    return true;
}

// Libraries that need or drive a display: SDL, OpenGL and EGL with their dispatch and GPU support,
// the X and Wayland window systems, Vulkan, and font rendering.
bool IsDisplayLibrary(const std::string& soname) {
    return StartsWithAny(soname, {"libSDL", "libGL", "libOpenGL", "libEGL", "libgbm", "libdrm", "libX",
                                  "libxcb", "libwayland", "libvulkan", "libfreetype", "libfontconfig"});
}

struct Include {
    std::string where;  // "path:line"
    std::string name;
};

// The included name as a normalised path from the repository root: against the including file's
// folder (`path`, from the root) when it is written relative to it (a name that starts with "./" or
// "../", or a file beside the including one, which the compiler looks for there first), else as
// written, so that no "a/../b" passes for a file of folder a. A name that leaves the tree comes back
// as written.
std::string ResolvedIncludeName(const fs::path& root, const fs::path& path, const std::string& name) {
    const fs::path beside = path.parent_path() / name;
    const bool relative =
        name.starts_with("./") || name.starts_with("../") || fs::is_regular_file(root / beside);
    const std::string resolved = (relative ? beside : fs::path(name)).lexically_normal().generic_string();
    return resolved == ".." || resolved.starts_with("../") ? name : resolved;
}

// Every #include in the sources above the platform layer; `files` counts the files read.
std::vector<Include> IncludesAbovePlatform(int& files) {
    const fs::path root = TORNELIX_SOURCE_DIR;
    std::vector<Include> found;
    files = 0;
    for (const char* folder : kAbovePlatform) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".h" && extension != ".hpp" && extension != ".cpp" && extension != ".cc" &&
                 extension != ".c" && extension != ".inl")) {
                continue;
            }
            ++files;
            const fs::path path = fs::relative(entry.path(), root);
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string name = IncludedName(line);
                if (!name.empty()) {
                    found.push_back({path.generic_string() + ":" + std::to_string(number),
                                     ResolvedIncludeName(root, path, name)});
                }
            }
        }
    }
    return found;
}

TEST(Layering, IncludeLines_GiveTheIncludedName) {
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"#include <SDL.h>", "SDL.h"},
        {"  #  include \"GL/gl.h\"  // a comment", "GL/gl.h"},
        {"#include\t<SDL2/SDL_video.h>", "SDL2/SDL_video.h"},
        {"#include FT_FREETYPE_H", "FT_FREETYPE_H"},
        {"#include \"platform/winui/SdlWindows.h\"", "platform/winui/SdlWindows.h"},
        {"// #include <SDL.h>", ""},
        {"#include_next <SDL.h>", ""},
        {"#define X \"#include <SDL.h>\"", ""},
        {"#include <unterminated", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, IncludedName(c.line)) << c.line;
}

TEST(Layering, HeaderNames_AreSortedIntoPlatformLibrariesPosixAndTheRest) {
    const struct {
        const char* name;
        bool platformLibrary;
        bool posix;
    } cases[] = {
        {"SDL.h", true, false},
        {"SDL_scancode.h", true, false},
        {"SDL2/SDL.h", true, false},
        {"GL/glcorearb.h", true, false},
        {"GLES3/gl3.h", true, false},
        {"EGL/egl.h", true, false},
        {"KHR/khrplatform.h", true, false},
        {"ft2build.h", true, false},
        {"FT_FREETYPE_H", true, false},
        {"freetype/freetype.h", true, false},
        {"fontconfig/fontconfig.h", true, false},
        {"iconv.h", true, false},
        {"X11/Xlib.h", true, false},
        {"unistd.h", false, true},
        {"sys/socket.h", false, true},
        {"netinet/in.h", false, true},
        {"pthread.h", false, true},
        {"signal.h", false, false},  // also a C header
        {"stdlib.h", false, false},
        {"string", false, false},
        {"gtest/gtest.h", false, false},
        {"platform/winui/SdlWindows.h", false, false},  // the platform layer's own interface
        {"platform/d3d9/gl/GlDriver.h", false, false},
        {"graphics/GLThing.h", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.platformLibrary, IsPlatformLibraryHeader(c.name)) << c.name;
        EXPECT_EQ(c.posix, IsPosixHeader(c.name)) << c.name;
    }
}

TEST(Layering, SourcesAbovePlatform_IncludeNoPlatformLibrary) {
    int files = 0;
    std::string offenders;
    for (const Include& include : IncludesAbovePlatform(files)) {
        if (IsPlatformLibraryHeader(include.name)) offenders += include.where + ": " + include.name + "\n";
    }
    EXPECT_GT(files, 50) << "the sources were not found under " << TORNELIX_SOURCE_DIR;
    EXPECT_EQ("", offenders) << "only platform/ may include these; go through the platform layer";
}

TEST(Layering, ProductSourcesAbovePlatform_IncludeNoPosixHeader) {
    int files = 0;
    std::string offenders;
    for (const Include& include : IncludesAbovePlatform(files)) {
        const std::string path = include.where.substr(0, include.where.rfind(':'));
        if (IsPosixHeader(include.name) && IsProductSource(path)) {
            offenders += include.where + ": " + include.name + "\n";
        }
    }
    EXPECT_EQ("", offenders) << "only platform/ may include these; go through the platform layer";
}

// Rules between the game's libraries (each library is the sources directly in its folder; its
// tests and the program's main are not part of it): the first never includes the second, so that
// the link has no cycle.
struct LibraryRule {
    const char* library;
    const char* neverIncludes;
    const char* why;
};
const LibraryRule kLibraryRules[] = {
    {"game/app", "game/scenes",
     "the game thread makes its scenes through the factory the program hands it "
     "(game/scenes/SceneFactory.h)"},
};

TEST(Layering, Libraries_IncludeNothingOfTheLibrariesAboveThem) {
    int files = 0;
    const std::vector<Include> includes = IncludesAbovePlatform(files);
    for (const LibraryRule& rule : kLibraryRules) {
        std::string offenders;
        for (const Include& include : includes) {
            const fs::path path = include.where.substr(0, include.where.rfind(':'));
            if (path.parent_path() == rule.library &&
                include.name.starts_with(std::string(rule.neverIncludes) + "/"))
                offenders += include.where + ": " + include.name + "\n";
        }
        EXPECT_EQ("", offenders) << rule.library << " must not include " << rule.neverIncludes << ": "
                                 << rule.why;
    }
}

TEST(Layering, ProductSources_AreToldFromTestsFuzzersAndBenchmarks) {
    EXPECT_TRUE(IsProductSource("server/app/ServerApplication.cpp"));
    EXPECT_TRUE(IsProductSource("framework/Socket.h"));
    EXPECT_FALSE(IsProductSource("framework/tests/ThreadTest.cpp"));
    EXPECT_FALSE(IsProductSource("server/app/testing/ServerProcess.cpp"));
    EXPECT_FALSE(IsProductSource("framework/fuzz/ArchiveLoaderFuzzer.cpp"));
    EXPECT_FALSE(IsProductSource("bench/ArchiveBench.cpp"));
    EXPECT_FALSE(IsProductSource("game/characters/contenttest/ToonCharacterFrameTest.cpp"));
}

// What the characters' product code may not include: the application's code (the game's loaders
// and settings come through installed seams) and the battle object (characters see the IBattle
// interface only). A character folder is one library that any later character can join.
std::string CharacterLayeringOffence(const std::string& path, const std::string& included) {
    if (!path.starts_with("game/characters/") || !IsProductSource(path)) return {};
    if (included.starts_with("game/app/")) return "the application's code";
    if (included == "game/battle/BattleObject.h") return "the battle object";
    return {};
}

TEST(Layering, CharacterRules_AreToldApart) {
    const struct {
        const char* path;
        const char* included;
        bool offence;
    } cases[] = {
        {"game/characters/PlayerResources.cpp", "game/app/GameMeshLoader.h", true},
        {"game/characters/player03/Laser.cpp", "game/app/Config.h", true},
        {"game/characters/player03/Laser.cpp", "game/battle/BattleObject.h", true},
        {"game/characters/Player.h", "game/battle/Battle.h", false},
        {"game/characters/Player.h", "game/services/GameResources.h", false},
        {"game/characters/tests/SkinMeshTestSupport.h", "game/app/testing/GameResourcesForTests.h", false},
        {"game/characters/contenttest/ToonCharacterFrameTest.cpp", "game/app/testing/BuiltArchives.h", false},
        {"game/battle/BattleLoading.cpp", "game/battle/BattleObject.h", false},
        {"game/scenes/Battle.cpp", "game/app/Config.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offence, !CharacterLayeringOffence(c.path, c.included).empty())
            << c.path << " " << c.included;
}

TEST(Layering, CharacterSources_IncludeNeitherTheApplicationNorTheBattleObject) {
    int files = 0;
    std::string offenders;
    for (const Include& include : IncludesAbovePlatform(files)) {
        const std::string path = include.where.substr(0, include.where.rfind(':'));
        const std::string offence = CharacterLayeringOffence(path, include.name);
        if (!offence.empty()) offenders += include.where + ": " + include.name + " (" + offence + ")\n";
    }
    EXPECT_EQ("", offenders)
        << "characters reach the game through game/services and game/characters/CharacterServices.h";
}

// The character folders (game/characters/playerNN/) stand alone: one includes the common ground,
// the shared weapon bodies (game/characters/weapons/) and itself, never another character's folder;
// the shared bodies, the test character, the battle and the stages include no character folder at
// all (the program installs the character table, game/characters/table/).
std::string CharacterFolderOf(const std::string& path) {
    const std::string prefix = "game/characters/player";
    if (!path.starts_with(prefix) || path.size() < prefix.size() + 3 || path[prefix.size() + 2] != '/')
        return {};
    return path.substr(0, prefix.size() + 3);
}

std::string CharacterFolderOffence(const std::string& path, const std::string& included) {
    const std::string folder = CharacterFolderOf(included);
    if (folder.empty() && !(path.starts_with("game/stages/") && included.starts_with("game/characters/")))
        return {};
    if (path.starts_with("game/stages/")) return "a stage includes no character";
    if (path.starts_with("game/battle/")) return "the battle includes no character (the table is installed)";
    if (path.starts_with("game/characters/testing/")) return "the test character includes no character";
    if (path.starts_with("game/characters/weapons/")) return "the shared bodies include no character";
    const std::string own = CharacterFolderOf(path);
    if (!own.empty() && own != folder)
        return "another character's folder (share through game/characters/weapons)";
    return {};
}

TEST(Layering, CharacterFolderRules_AreToldApart) {
    const struct {
        const char* path;
        const char* included;
        bool offence;
    } cases[] = {
        {"game/characters/player07/Weapons.cpp", "game/characters/player03/FireParticle.h", true},
        {"game/characters/player03/tests/LaserTest.cpp", "game/characters/player04/Laser.h", true},
        {"game/characters/player07/Weapons.cpp", "game/characters/player07/Weapons.h", false},
        {"game/characters/player07/Weapons.cpp", "game/characters/weapons/FireParticle.h", false},
        {"game/characters/player07/Weapons.cpp", "game/characters/PlayerBase.h", false},
        {"game/characters/testing/TestPlayer.cpp", "game/characters/player02/Player.h", true},
        {"game/characters/testing/TestPlayer.cpp", "game/characters/weapons/TwoChainScripts.h", false},
        {"game/stages/Field02.cpp", "game/characters/Player.h", true},
        {"game/stages/Field02.cpp", "game/services/PadBits.h", false},
        {"game/characters/weapons/Laser.cpp", "game/characters/player03/Laser.h", true},
        {"game/battle/PlayerFactory.cpp", "game/characters/player00/Create.h", true},
        {"game/battle/contenttest/CharacterTableTest.cpp", "game/characters/player02/Player.h", true},
        {"game/battle/PlayerFactory.cpp", "game/characters/Player.h", false},
        {"game/characters/table/CharacterTable.cpp", "game/characters/player00/Create.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offence, !CharacterFolderOffence(c.path, c.included).empty())
            << c.path << " " << c.included;
}

TEST(Layering, CharacterFolders_IncludeNoOtherCharacter) {
    int files = 0;
    std::string offenders;
    for (const Include& include : IncludesAbovePlatform(files)) {
        const std::string path = include.where.substr(0, include.where.rfind(':'));
        const std::string offence = CharacterFolderOffence(path, include.name);
        if (!offence.empty()) offenders += include.where + ": " + include.name + " (" + offence + ")\n";
    }
    EXPECT_EQ("", offenders);
}

TEST(Layering, RelativeIncludes_AreResolvedAgainstTheIncludingFilesFolder) {
    const fs::path root = TORNELIX_SOURCE_DIR;
    const struct {
        const char* path;
        const char* name;
        const char* resolved;
    } cases[] = {
        {"game/characters/player07/Weapons.cpp", "../player03/Flames.h", "game/characters/player03/Flames.h"},
        {"game/characters/player07/tests/WeaponsTest.cpp", "../../player03/Flames.h",
         "game/characters/player03/Flames.h"},
        {"game/characters/player07/Weapons.cpp", "./Weapons.h", "game/characters/player07/Weapons.h"},
        {"game/characters/player07/Weapons.cpp", "FireBall.h", "game/characters/player07/FireBall.h"},
        {"game/characters/player07/Weapons.cpp", "game/characters/PlayerBase.h",
         "game/characters/PlayerBase.h"},
        {"game/characters/player07/Weapons.cpp", "Flames.h", "Flames.h"},  // not beside it: from the root
        {"game/characters/player07/Weapons.cpp", "game/characters/player07/../player03/Flames.h",
         "game/characters/player03/Flames.h"},
        {"game/app/Config.cpp", "game/./app//Config.h", "game/app/Config.h"},
        {"framework/Thread.cpp", "SDL.h", "SDL.h"},
        {"framework/Thread.cpp", "../../outside.h", "../../outside.h"},  // leaves the tree
    };
    for (const auto& c : cases) EXPECT_EQ(c.resolved, ResolvedIncludeName(root, c.path, c.name)) << c.name;
    for (const char* name : {"../player03/Flames.h", "game/characters/player07/../player03/Flames.h"}) {
        EXPECT_NE("", CharacterFolderOffence(
                          "game/characters/player07/Weapons.cpp",
                          ResolvedIncludeName(root, "game/characters/player07/Weapons.cpp", name)))
            << name;
    }
}

// The character libraries a character folder's CMake list names beside its own (game_playerNN and the
// targets named after it), comments left out: a character links the common ground, the shared bodies
// and the character table's test helpers, never another character.
std::vector<std::string> OtherCharacterLibraries(const std::string& ownNumber, const std::string& list) {
    const std::string prefix = "game_player";
    std::vector<std::string> named;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, std::min(end, list.find('#', start)) - start);
        for (std::size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 1)) {
            const bool wordStart =
                at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_');
            const std::size_t wordEnd =
                line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", at);
            const std::string word = line.substr(at, wordEnd - at);
            const std::string number = word.substr(prefix.size(), 2);
            const bool numbered = number.size() == 2 && std::isdigit(static_cast<unsigned char>(number[0])) &&
                                  std::isdigit(static_cast<unsigned char>(number[1]));
            if (wordStart && numbered && number != ownNumber) named.push_back(word);
        }
        start = end + 1;
    }
    return named;
}

TEST(Layering, CharacterListRules_AreToldApart) {
    const struct {
        const char* list;
        std::vector<std::string> others;
    } cases[] = {
        {"tornelix_library(game_player07 DEPS game_characters game_character_weapons)", {}},
        {"tornelix_library(game_player07 DEPS game_characters game_player03)", {"game_player03"}},
        {"target_link_libraries(game_player07_tests PRIVATE game_player07\n  game_player03_tests)",
         {"game_player03_tests"}},
        {"target_link_libraries(x PRIVATE game_content_testing game_character_table)", {}},
        {"# shares nothing with game_player03\nadd_executable(game_player07_content_tests a.cpp)", {}},
        {"tornelix_library(game_player07 DEPS my_game_player03)", {}},
        {"set(game_players ${game_player_list})", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.others, OtherCharacterLibraries("07", c.list)) << c.list;
}

// The CMake lists in the character folders: each one's character folder and its own path (both
// from the repository root) and its text.
struct CharacterList {
    std::string folder;
    std::string path;
    std::string text;
};

std::vector<CharacterList> CharacterLists(int& folders) {
    const fs::path root = TORNELIX_SOURCE_DIR;
    std::vector<CharacterList> lists;
    folders = 0;
    for (const auto& folder : fs::directory_iterator(root / "game/characters")) {
        const std::string name = "game/characters/" + folder.path().filename().string();
        if (!folder.is_directory() || CharacterFolderOf(name + "/").empty()) continue;
        ++folders;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (entry.path().filename() != "CMakeLists.txt") continue;
            std::ifstream in(entry.path());
            lists.push_back(
                {name, fs::relative(entry.path(), root).generic_string(),
                 std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
        }
    }
    return lists;
}

TEST(Layering, CharacterLists_NameNoOtherCharacterLibrary) {
    int folders = 0;
    std::string offenders;
    for (const CharacterList& list : CharacterLists(folders)) {
        for (const std::string& other :
             OtherCharacterLibraries(list.folder.substr(list.folder.size() - 2), list.text))
            offenders += list.path + ": " + other + "\n";
    }
    EXPECT_GE(folders, 8) << "the character folders were not found under " << TORNELIX_SOURCE_DIR;
    EXPECT_EQ("", offenders) << "share through game/characters/weapons (game_character_weapons)";
}

// One command of a CMake list: its name in lower case and its arguments, quotes taken off; comments
// are left out.
struct CMakeCommand {
    std::string name;
    std::vector<std::string> words;
};

std::vector<CMakeCommand> CMakeCommands(const std::string& list) {
    std::vector<CMakeCommand> commands;
    std::size_t at = 0;
    const auto skipComment = [&] {
        while (at < list.size() && list[at] != '\n') ++at;
    };
    while (at < list.size()) {
        const unsigned char c = static_cast<unsigned char>(list[at]);
        if (c == '#') {
            skipComment();
            continue;
        }
        if (!std::isalpha(c) && c != '_') {
            ++at;
            continue;
        }
        CMakeCommand command;
        while (at < list.size() && (std::isalnum(static_cast<unsigned char>(list[at])) || list[at] == '_'))
            command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(list[at++])));
        while (at < list.size() && (list[at] == ' ' || list[at] == '\t')) ++at;
        if (at == list.size() || list[at] != '(') continue;
        ++at;
        std::string word;
        bool quoted = false;  // an empty quoted argument is still a word
        const auto endWord = [&] {
            if (!word.empty() || quoted) command.words.push_back(word);
            word.clear();
            quoted = false;
        };
        for (int depth = 1; at < list.size() && depth > 0; ++at) {
            const char d = list[at];
            if (d == '#') {
                endWord();
                skipComment();
            } else if (d == '"') {
                quoted = true;
                for (++at; at < list.size() && list[at] != '"'; ++at) {
                    if (list[at] == '\\' && at + 1 < list.size()) ++at;
                    word += list[at];
                }
            } else if (d == '(' || d == ')' || std::isspace(static_cast<unsigned char>(d))) {
                endWord();
                depth += d == '(' ? 1 : d == ')' ? -1 : 0;
            } else {
                word += d;
            }
        }
        endWord();
        commands.push_back(std::move(command));
    }
    return commands;
}

// The arguments of `command` that name an include folder or a source: of the commands that add
// them, every argument but the target's name and the keywords.
std::vector<std::string> IncludeFoldersAndSources(const CMakeCommand& command) {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kCommands = {
        {"include_directories", {"AFTER", "BEFORE", "SYSTEM"}},
        {"target_include_directories", {"AFTER", "BEFORE", "SYSTEM", "INTERFACE", "PUBLIC", "PRIVATE"}},
        {"target_sources", {"INTERFACE", "PUBLIC", "PRIVATE", "FILE_SET", "TYPE", "BASE_DIRS", "FILES"}},
        {"add_executable", {"WIN32", "MACOSX_BUNDLE", "EXCLUDE_FROM_ALL"}},
        {"add_library", {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL"}},
        {"file",
         {"GLOB", "GLOB_RECURSE", "CONFIGURE_DEPENDS", "FOLLOW_SYMLINKS", "LIST_DIRECTORIES", "RELATIVE"}},
    };
    const auto known = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const auto& entry) { return entry.first == command.name; });
    if (known == kCommands.end() || command.words.empty()) return {};
    const std::vector<std::string>& words = command.words;
    const bool aliasOrImported = std::find(words.begin(), words.end(), "ALIAS") != words.end() ||
                                 std::find(words.begin(), words.end(), "IMPORTED") != words.end();
    if (aliasOrImported) return {};
    // file(GLOB VARIABLE ...) names its patterns after the variable; the others after the target,
    // but include_directories, which has none.
    std::size_t first = command.name == "include_directories" ? 0 : 1;
    if (command.name == "file") {
        if (words[0] != "GLOB" && words[0] != "GLOB_RECURSE") return {};
        first = 2;
    }
    std::vector<std::string> named;
    for (std::size_t i = first; i < words.size(); ++i) {
        const bool keyword =
            std::find(known->second.begin(), known->second.end(), words[i]) != known->second.end();
        if (words[i] == "LIST_DIRECTORIES" && command.name == "file") ++i;  // its value is no path
        if (!keyword) named.push_back(words[i]);
    }
    return named;
}

// The include folders and sources of the list `text` at `listPath` (from the repository root) that
// lie outside the character folder `folder`, each with its command. The source folder's variables
// stand for their folders and a relative path lies in the list's folder; a variable that a GLOB of
// the list sets holds what that GLOB checked; any other variable or generator expression cannot be
// told, and fails too.
std::vector<std::string> PathsLeavingTheFolder(const std::string& folder, const std::string& listPath,
                                               const std::string& text) {
    const fs::path listFolder = fs::path(listPath).parent_path();
    std::vector<std::string> globbed;
    std::vector<std::string> offences;
    for (const CMakeCommand& command : CMakeCommands(text)) {
        const bool glob = command.name == "file" && command.words.size() > 1 &&
                          (command.words[0] == "GLOB" || command.words[0] == "GLOB_RECURSE");
        if (glob) globbed.push_back("${" + command.words[1] + "}");
        for (const std::string& word : IncludeFoldersAndSources(command)) {
            if (std::find(globbed.begin(), globbed.end(), word) != globbed.end()) continue;
            std::string path;
            for (const auto& [variable, meaning] :
                 {std::pair<std::string, fs::path>{"${CMAKE_CURRENT_SOURCE_DIR}", listFolder},
                  {"${CMAKE_CURRENT_LIST_DIR}", listFolder},
                  {"${PROJECT_SOURCE_DIR}", ""},
                  {"${CMAKE_SOURCE_DIR}", ""}}) {
                if (word.starts_with(variable))
                    path = (meaning / ("./" + word.substr(variable.size()))).generic_string();
            }
            if (path.empty() && !word.starts_with("/")) path = (listFolder / word).generic_string();
            const std::string normal = fs::path(path).lexically_normal().generic_string();
            const bool inside =
                path.find('$') == std::string::npos && !path.empty() &&
                (normal == folder || normal == folder + "/" || normal.starts_with(folder + "/"));
            if (!inside) offences.push_back(command.name + ": " + word);
        }
    }
    return offences;
}

TEST(Layering, CharacterListPathRules_AreToldApart) {
    const std::string list = "game/characters/player07/CMakeLists.txt";
    const struct {
        const char* text;
        std::vector<std::string> offences;
    } cases[] = {
        {"tornelix_library(game_player07 DEPS game_characters game_character_weapons)", {}},
        {"target_include_directories(game_player07 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../player03)",
         {"target_include_directories: ${CMAKE_CURRENT_SOURCE_DIR}/../player03"}},
        {"target_include_directories(game_player07 SYSTEM PUBLIC \"../player03\" tests)",
         {"target_include_directories: ../player03"}},
        {"include_directories(BEFORE ${PROJECT_SOURCE_DIR}/game/characters/player03)",
         {"include_directories: ${PROJECT_SOURCE_DIR}/game/characters/player03"}},
        {"add_executable(t contenttest/A.cpp\n  ../player03/tests/B.cpp)",
         {"add_executable: ../player03/tests/B.cpp"}},
        {"target_sources(game_player07 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../weapons/Laser.cpp)",
         {"target_sources: ${CMAKE_CURRENT_SOURCE_DIR}/../weapons/Laser.cpp"}},
        {"add_library(x STATIC /usr/src/a.cpp)", {"add_library: /usr/src/a.cpp"}},
        {"file(GLOB x CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/contenttest/*.cpp)\nadd_executable(t "
         "${x})",
         {}},
        {"file(GLOB x ${CMAKE_CURRENT_SOURCE_DIR}/../player03/*.cpp)",
         {"file: ${CMAKE_CURRENT_SOURCE_DIR}/../player03/*.cpp"}},
        {"set(d ../player03)\ntarget_include_directories(game_player07 PRIVATE ${d})",
         {"target_include_directories: ${d}"}},
        {"target_compile_definitions(t PRIVATE CONTENT_DIR=\"${PROJECT_SOURCE_DIR}/content\")", {}},
        {"add_executable(t contenttest/A.cpp) # ../player03/B.cpp", {}},
        {"add_executable(t # ../player03/B.cpp\n  contenttest/A.cpp)", {}},
        {"add_library(game_player07_alias ALIAS game_player07)", {}},
        {"add_executable(t ${CMAKE_CURRENT_SOURCE_DIR}/contenttest/../tests/A.cpp)", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offences, PathsLeavingTheFolder("game/characters/player07", list, c.text)) << c.text;
}

TEST(Layering, CharacterLists_KeepTheirIncludeFoldersAndSourcesInTheirFolder) {
    int folders = 0;
    std::string offenders;
    for (const CharacterList& list : CharacterLists(folders)) {
        for (const std::string& offence : PathsLeavingTheFolder(list.folder, list.path, list.text))
            offenders += list.path + ": " + offence + "\n";
    }
    EXPECT_GE(folders, 8) << "the character folders were not found under " << TORNELIX_SOURCE_DIR;
    EXPECT_EQ("", offenders) << "a character's sources and include folders stay in its folder; share "
                                "through game/characters/weapons";
}

// The libraries that the character libraries' link must not come back through: the shared bodies,
// the test character, the battle (with its test helpers and tests) and the stages name no character
// library; only the character table does, and the programs link that.
TEST(Layering, SharedLibraries_NameNoCharacterLibrary) {
    const fs::path root = TORNELIX_SOURCE_DIR;
    for (const char* list :
         {"game/characters/weapons/CMakeLists.txt", "game/characters/testing/CMakeLists.txt",
          "game/battle/CMakeLists.txt", "game/battle/testing/CMakeLists.txt",
          "game/battle/testing/replay/CMakeLists.txt", "game/stages/CMakeLists.txt"}) {
        std::ifstream in(root / list);
        ASSERT_TRUE(in) << list;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, text.find("game_player")) << list << " names a character library";
    }
}

TEST(Layering, LibraryNames_AreSortedIntoDisplayLibrariesAndTheRest) {
    const struct {
        const char* soname;
        bool display;
    } cases[] = {
        {"libSDL2-2.0.so.0", true}, {"libGL.so.1", true},
        {"libGLX.so.0", true},      {"libGLdispatch.so.0", true},
        {"libOpenGL.so.0", true},   {"libEGL.so.1", true},
        {"libX11.so.6", true},      {"libXext.so.6", true},
        {"libxcb.so.1", true},      {"libwayland-client.so.0", true},
        {"libfreetype.so.6", true}, {"libc.so.6", false},
        {"libstdc++.so.6", false},  {"libm.so.6", false},
        {"libasan.so.8", false},    {"libgcc_s.so.1", false},
        {"linux-vdso.so.1", false}, {"/lib64/ld-linux-x86-64.so.2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.display, IsDisplayLibrary(c.soname)) << c.soname;
}

// Every shared library that the programs without a display load, directly or through another, as
// ldd lists them: the server, and the tools that draw nothing (they leave out the window system's
// back ends, platform/display). databuild is not one: it checks the effects' GLSL on OpenGL.
TEST(Layering, ServerAndToolsThatDrawNothing_LoadNoDisplayLibrary) {
    for (const char* binary : {SERVER_BINARY, REPLAYTOOL_BINARY, XATOOL_BINARY}) {
        ASSERT_TRUE(fs::exists(binary)) << binary;
        std::random_device random;
        const fs::path listing =
            fs::temp_directory_path() / ("tornelix-ldd-" + std::to_string(random()) + ".txt");
        const int status =
            platform::test::ChildProcess(
                {"ldd", binary},
                platform::test::ChildSetup().File(1, listing.string()).File(2, listing.string()))
                .Wait();
        std::ifstream in(listing);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        fs::remove(listing);
        ASSERT_EQ(0, status) << output;
        ASSERT_NE(std::string::npos, output.find("libc.so")) << output;  // ldd did list the libraries

        std::string offenders;
        std::size_t start = 0;
        while (start < output.size()) {
            std::size_t end = output.find('\n', start);
            if (end == std::string::npos) end = output.size();
            const std::string line = output.substr(start, end - start);
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos) {
                const std::string soname = line.substr(first, line.find_first_of(" \t", first) - first);
                if (IsDisplayLibrary(soname)) offenders += line + "\n";
            }
            start = end + 1;
        }
        EXPECT_EQ("", offenders) << binary
                                 << " runs without a display: keep SDL, GL, X and fonts out of its link";
    }
}

}  // namespace
