/*
 * Keeps the program's settings in one process-wide object. Load resets every field to its default,
 * overrides each field that the sections of the ini file give, pulls values into their ranges, and
 * then Save writes the keys back. FitBackBuffer cuts the back buffer to the desktop and to a 4:3
 * shape. The program folder comes from the current directory with a trailing separator, so file
 * names can be appended to it.
 */
#include "game/app/Config.h"

#include <algorithm>
#include <cstdio>

#include "framework/IniFile.h"
#include "framework/PathUtil.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/Profile.h"
#include "platform/winui/Desktop.h"

namespace game {

namespace {

constexpr float kCameraParams[8] = {6.5f, 5.5f, 5.5f, 0.033f, 10.0f, 0.33f, 1.6f, -1.0f};
constexpr int kOpponentOrder[8] = {6, 1, 7, 4, 5, 0, 3, 2};

// The current value is passed as the default, and any nonzero number reads as true.
bool GetBool(const gmlib::IIniFileSection& section, const wchar_t* key, bool current) {
    return section.GetInt(key, current ? 1 : 0) != 0;
}

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

bool Write(const std::wstring& path, const wchar_t* section, const wchar_t* key, int value) {
    const std::wstring text = std::to_wstring(value);
    return WritePrivateProfileStringW(section, key, text.c_str(), path.c_str()) != FALSE;
}

}  // namespace

CConfig& CConfig::GetInstance() {
    // A function-local static, built on the first call.
    static CConfig instance;
    return instance;
}

CConfig::CConfig() : programFolder(gmlib::GetCurrentDirectoryString()) {
    // A backslash is added unless the path already ends in a separator, so names such as
    // config.ini can be appended directly.
    if (programFolder.empty() || (programFolder.back() != L'\\' && programFolder.back() != L'/'))
        programFolder += L'\\';
}

// Each side is first capped at the desktop's size when that size is positive, then cut down to a
// multiple of 4 for the width and 3 for the height, and then one side is shrunk to 4:3. For
// 1366x768 on a desktop of that size the sizes become 1364x768; 768/3*4 is 1024 and 1364/4*3 is
// 1023, which is not below 768, so the width becomes 1024.
void CConfig::FitBackBuffer(int& width, int& height, int desktopWidth, int desktopHeight) {
    int w = desktopWidth > 0 ? std::min(width, desktopWidth) : width;
    int h = desktopHeight > 0 ? std::min(height, desktopHeight) : height;
    w = w / 4 * 4;
    h = h / 3 * 3;
    width = w;
    height = h;
    if (h / 3 * 4 == w) return;
    const int fittedHeight = w / 4 * 3;
    if (fittedHeight < h)
        height = fittedHeight;
    else
        width = h / 3 * 4;
}

void CConfig::Load(const std::wstring& path) {
    Load(path, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void CConfig::Load(const std::wstring& path, int desktopWidth, int desktopHeight) {
    // Every field is reset first, so a missing section or key leaves the default rather than the
    // value from an earlier load.
    DrawPlayerProfileLine = true;
    DrawSkip = 0;
    DrawShadow = 2;
    BackBufferWidth = 640;
    BackBufferHeight = 480;
    AntiAliasing = true;
    PlayCount = 0;
    CpuLevel = 0;
    SoundVolume = -1000;
    Width = 640;
    Height = 480;
    FullScreen = false;
    InputDelay = 3;
    ThreadPriority = 0;
    NetworkReport = false;
    FileCache = false;
    ReplayModeBGM = true;
    drawShadowMap = true;
    stageShadow = true;
    stageSecondPass = true;
    battleDrawExtraA = false;
    battleDrawExtraB = true;
    drawStageEffects = true;
    captionStatsFrames = 0;
    std::copy(std::begin(kCameraParams), std::end(kCameraParams), cameraParams);
    battleOptionA = true;
    battleOptionB = true;
    roundsToWin = 2;
    selectTimerEnabled = true;
    battleOptionC = true;
    inputPollRate = 60;
    selectStartCursor = -1;
    cameraAltMode = false;
    longView = false;
    replayFiles.clear();

    gmlib::CIniFile file;
    (void)file.Load(path);

    const gmlib::IIniFileSection& view = file.GetSection(L"VIEW");
    // An empty section skips its whole block, including the range checks.
    if (!view.IsEmpty()) {
        DrawPlayerProfileLine = GetBool(view, L"DrawPlayerProfileLine", DrawPlayerProfileLine);
        DrawSkip = view.GetInt(L"DrawSkip", DrawSkip);
        DrawShadow = view.GetInt(L"DrawShadow", DrawShadow);
        AntiAliasing = GetBool(view, L"AntiAliasing", AntiAliasing);
        BackBufferWidth = view.GetInt(L"BackBufferWidth", BackBufferWidth);
        BackBufferHeight = view.GetInt(L"BackBufferHeight", BackBufferHeight);
        DrawPlayerProfileLine = GetBool(view, L"DrawPlayerProfileLine", DrawPlayerProfileLine);
        // After these two lines both 0 and 1 end as 1 and any other value ends as 2; at 1 the
        // stage effects are turned off.
        if (DrawShadow < 0 || DrawShadow > 1) DrawShadow = 2;
        if (DrawShadow != 2) DrawShadow = 1;
        if (DrawShadow == 1) drawStageEffects = false;
        if (DrawSkip < 0 || DrawSkip > 1) DrawSkip = 0;
        if (BackBufferWidth < 1) BackBufferWidth = 640;
        if (BackBufferHeight < 1) BackBufferHeight = 480;
        // The fit runs after sizes below 1 have been reset to 640 and 480.
        FitBackBuffer(BackBufferWidth, BackBufferHeight, desktopWidth, desktopHeight);
    }

    const gmlib::IIniFileSection& game = file.GetSection(L"GAME");
    if (!game.IsEmpty()) {
        PlayCount = std::max(game.GetInt(L"PlayCount", PlayCount), 0);
        CpuLevel = game.GetInt(L"CpuLevel", CpuLevel);
        if (CpuLevel < 0 || CpuLevel > 2) CpuLevel = 0;
    }

    const gmlib::IIniFileSection& sound = file.GetSection(L"SOUND");
    if (!sound.IsEmpty()) SoundVolume = Clamp(sound.GetInt(L"SoundVolume", SoundVolume), -10000, 0);

    const gmlib::IIniFileSection& window = file.GetSection(L"WINDOW");
    if (!window.IsEmpty()) {
        Width = window.GetInt(L"Width", 640);
        Height = window.GetInt(L"Height", 480);
        FullScreen = GetBool(window, L"FullScreen", FullScreen);
        if (Width < 1) Width = 640;
        if (Height < 1) Height = 480;
    }

    const gmlib::IIniFileSection& system = file.GetSection(L"SYSTEM");
    if (!system.IsEmpty()) {
        InputDelay = Clamp(system.GetInt(L"InputDelay", InputDelay), 3, 11);
        ThreadPriority = Clamp(system.GetInt(L"ThreadPriority", ThreadPriority), 0, 2);
    }

    const gmlib::IIniFileSection& debug = file.GetSection(L"DEBUG");
    if (!debug.IsEmpty()) {
        NetworkReport = GetBool(debug, L"NetworkReport", NetworkReport);
        FileCache = GetBool(debug, L"FileCache", FileCache);
    }

    const gmlib::IIniFileSection& extension = file.GetSection(L"EXTENSION");
    if (!extension.IsEmpty()) ReplayModeBGM = GetBool(extension, L"ReplayModeBGM", ReplayModeBGM);

    // The opponent order is always the fixed table and is never read from the file.
    opponentOrder.assign(std::begin(kOpponentOrder), std::end(kOpponentOrder));
    // Saving the loaded values back writes every key, so a missing or out-of-range key appears in
    // the file with the value in use.
    Save(path);
}

bool CConfig::Save(const std::wstring& path) const {
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        int value;
    } keys[] = {
        {L"VIEW", L"DrawPlayerProfileLine", DrawPlayerProfileLine ? 1 : 0},
        {L"VIEW", L"DrawSkip", DrawSkip},
        {L"VIEW", L"DrawShadow", DrawShadow},
        {L"VIEW", L"BackBufferWidth", BackBufferWidth},
        {L"VIEW", L"BackBufferHeight", BackBufferHeight},
        {L"VIEW", L"AntiAliasing", AntiAliasing ? 1 : 0},
        {L"GAME", L"PlayCount", PlayCount},
        {L"GAME", L"CpuLevel", CpuLevel},
        {L"SOUND", L"SoundVolume", SoundVolume},
        {L"WINDOW", L"Width", Width},
        {L"WINDOW", L"Height", Height},
        {L"WINDOW", L"FullScreen", FullScreen ? 1 : 0},
        {L"SYSTEM", L"InputDelay", InputDelay},
        {L"SYSTEM", L"ThreadPriority", ThreadPriority},
        {L"DEBUG", L"NetworkReport", NetworkReport ? 1 : 0},
        {L"DEBUG", L"FileCache", FileCache ? 1 : 0},
        {L"EXTENSION", L"ReplayModeBGM", ReplayModeBGM ? 1 : 0},
    };
    bool saved = true;
    // Write is called before the && so every key is attempted even after one fails.
    for (const auto& k : keys) saved = Write(path, k.section, k.key, k.value) && saved;
    // A null section, key and string flush the profile cache for the file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    if (!saved) ReportUnsavedSettings(path);
    return saved;
}

void ReportUnsavedSettings(const std::wstring& path) {
    // The message goes to stderr, with the path as platform::ToHostPath converts it.
    std::fprintf(stderr, "tornelix: %s: the settings could not be saved\n",
                 platform::ToHostPath(path).c_str());
}

}  // namespace game
