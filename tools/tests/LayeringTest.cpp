// The layering rules: code above platform/ reaches the system's libraries only through the platform
// layer, and the match server runs on machines without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
        if (part == "tests" || part == "testing" || part == "fuzz") return false;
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
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::string name = IncludedName(line);
                if (!name.empty()) {
                    found.push_back({fs::relative(entry.path(), root).string() + ":" + std::to_string(number),
                                     std::move(name)});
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

// Every shared library the server loads, directly or through another, as ldd lists them.
TEST(Layering, ServerBinary_LoadsNoDisplayLibrary) {
    ASSERT_TRUE(fs::exists(SERVER_BINARY)) << SERVER_BINARY;
    std::random_device random;
    const fs::path listing =
        fs::temp_directory_path() / ("tornelix-ldd-" + std::to_string(random()) + ".txt");
    const std::string command = "ldd '" + std::string(SERVER_BINARY) + "' > '" + listing.string() + "' 2>&1";
    const int status = std::system(command.c_str());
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
    EXPECT_EQ("", offenders) << "the server runs without a display: keep SDL, GL and X out of its link";
}

}  // namespace
