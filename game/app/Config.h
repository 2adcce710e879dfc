// The game's single settings object: the user's settings of "config.ini", fixed tuning values that no
// file changes, the program folder, the replay files named on the command line and the control type.
//
// Loaded once on the main thread before the game thread starts, edited by the start-up settings
// dialog on the game thread before the input thread reads it; read without a lock afterwards.
#pragma once

#include <string>
#include <vector>

namespace game {

class CConfig {
public:
    // Constructed on the first call, destroyed at program exit.
    static CConfig& GetInstance();

    // The program folder is the current directory at construction, with a trailing "\". Every other
    // field is zero until Load runs.
    CConfig();

    // Sets every default, reads `path` ("config.ini" in the program folder), clamps, fits the back
    // buffer into the desktop, fills the fixed values and writes every key back with Save.
    void Load(const std::wstring& path);
    // The same with the desktop's size given (0 x 0: unknown, no limit).
    void Load(const std::wstring& path, int desktopWidth, int desktopHeight);
    // Writes the 17 keys of the file; the file's other sections and keys stay. False, after
    // ReportUnsavedSettings, when a write failed; the settings in memory stay as they are.
    bool Save(const std::wstring& path) const;

    // The largest 4:3 size of multiples of 4 x 3 within both the wanted size and the desktop
    // (0 x 0: no desktop limit).
    static void FitBackBuffer(int& width, int& height, int desktopWidth, int desktopHeight);

    // Settings of "config.ini".
    bool DrawPlayerProfileLine = false;
    int DrawSkip = 0;    // 1: draw every second frame only
    int DrawShadow = 0;  // 2 full shadows, 1 reduced
    int BackBufferWidth = 0;
    int BackBufferHeight = 0;
    bool AntiAliasing = false;
    int PlayCount = 0;
    int CpuLevel = 0;     // 0 easy, 1 normal, 2 hard
    int SoundVolume = 0;  // hundredths of a decibel, -10000..0
    int Width = 0;        // client size of the main window
    int Height = 0;
    bool FullScreen = false;
    int InputDelay = 0;      // network input delay in frames, 3..11 (11: the older scheduling)
    int ThreadPriority = 0;  // 0..2
    bool NetworkReport = false;
    bool FileCache = false;  // later mounts read each archive whole, once
    bool ReplayModeBGM = false;

    // Fixed values; no file holds them.
    bool drawShadowMap = false;     // the battle's shadow-map drawing and the stages' shadow pass
    bool stageShadow = false;       // the stage's shadow query (its background layer)
    bool stageSecondPass = false;   // the stage's second-pass query (its floor layer)
    bool battleDrawExtraA = false;  // an optional block of the battle's drawing (hit spheres)
    bool battleDrawExtraB = false;  // a second optional block (the head-up display)
    bool drawStageEffects = false;  // the stages' extra effect step (glare); off with DrawShadow 1
    int captionStatsFrames = 0;     // frames between frame-time statistics; 0 never
    float cameraParams[8] = {};     // the player camera's tuning values
    bool battleOptionA = false;     // the CPU opponents may drive their sides
    bool battleOptionB = false;     // the round clock runs
    int roundsToWin = 0;
    bool selectTimerEnabled = false;
    bool battleOptionC = false;  // the instant replay runs
    int inputPollRate = 0;       // pad polls per second
    int selectStartCursor = 0;   // >= 0: the character select's first cursor slot
    bool cameraAltMode = false;  // fixed camera
    bool longView = false;       // far plane 500 instead of 150

    // State of the run.
    bool twinStick = false;                // "key.ini" asks for the twin-stick control type
    std::vector<std::string> replayFiles;  // Shift-JIS paths; the replay playlist
    std::wstring programFolder;            // ends in "\"
    std::vector<int> opponentOrder;        // the arcade ladder: opponent and stage of each position
};

// One line on standard error naming a settings file that could not be written, so that a failed
// save is not silent; the program goes on.
void ReportUnsavedSettings(const std::wstring& path);

}  // namespace game
