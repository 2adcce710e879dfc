// The start-up settings dialog (template 129) as a model without a window: every control with its
// id, kind, caption, place and state, the texts of "lang\tornelix_lang.ini", the explanation of the
// control under the pointer, and Apply into the settings object and "config.ini". A view draws the
// controls, feeds the pointer and the player's changes in, and closes when the dialog has ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/app/Config.h"

namespace game {

enum class DialogControlKind {
    DefaultButton,
    Button,
    DropDownList,
    RadioButton,  // auto radio button; a group starts at a control with `groupStart`
    TrackBar,
    GroupBox,
    StaticText,
    CheckBox,  // auto check box
};

// Places are in dialog units (x, y, width, height).
struct DialogRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return x <= px && px < x + width && y <= py && py < y + height; }
};

struct DialogControl {
    int id = 0;
    DialogControlKind kind = DialogControlKind::StaticText;
    std::wstring caption;
    DialogRect rect;
    bool groupStart = false;
    bool enabled = true;
    bool checked = false;             // check boxes and radio buttons
    std::vector<std::wstring> items;  // drop-down lists
    int selection = -1;               // drop-down lists; -1 none
    int position = 0;                 // track bar
    int rangeMin = 0, rangeMax = 0;   // track bar
    int pageSize = 0;                 // track bar
};

class CSettingsDialog {
public:
    // Control ids of the template.
    enum : int {
        kStart = 1,
        kEnd = 2,
        kTest = 3,
        kWindowSize = 1000,
        kBackBufferSize = 1001,
        kInputDelay = 1008,
        kThreadPriority = 1009,
        kInfo = 1010,
        kWindowMode = 1011,
        kFullScreen = 1012,
        kTitleWindowSize = 1013,
        kTitleBackBufferSize = 1014,
        kTitleOptional = 1015,
        kTitleDisplay = 1018,
        kTitleInfo = 1020,
        kVolume = 1023,
        kTitleCpuLevel = 1024,
        kCpuEasy = 1025,
        kTitleSoundVolume = 1026,
        kCpuNormal = 1027,
        kCpuHard = 1028,
        kTitleDebug = 1029,
        kTitleInputDelay = 1031,
        kTitleThreadPriority = 1032,
        kCheckProfileLine = 1034,
        kCheckShadow = 1035,
        kCheckFPS = 1036,
        kCheckAntiAliasing = 1037,
        kCheckNetworkReport = 1039,
        kCheckFileCache = 1040,
    };
    static constexpr int kWidth = 295, kHeight = 283;  // dialog units
    static constexpr const wchar_t* kFontName = L"ＭＳ Ｐゴシック";
    static constexpr int kFontPoints = 9;
    static constexpr int kExplanationCount = 13;

    // Plays the test sound once at a volume in hundredths of a decibel; empty: TEST is silent.
    using TestSound = std::function<void(int volume)>;

    // Sets every control from `config`: the window sizes, the resolutions that fit the desktop
    // (0 x 0: unknown, all fit), the texts of "lang\tornelix_lang.ini" in the program folder.
    // Without anti-aliasing support, AntiAliasing is switched off and its check box locked.
    CSettingsDialog(CConfig& config, int desktopWidth, int desktopHeight, bool antiAliasingSupported,
                    TestSound testSound = {});

    const std::vector<DialogControl>& Controls() const { return controls; }
    // The control with `id`, or null.
    const DialogControl* Find(int id) const;
    const std::wstring& Caption() const { return caption; }
    // The 13 explanation texts, line breaks already made.
    const std::vector<std::wstring>& Explanations() const { return explanations; }

    // The player's changes. Changes to a missing or disabled control, or of the wrong kind, are
    // ignored. Checking a radio button unchecks the others of its group; an index outside the list
    // selects nothing; the slider's position is clamped to its range.
    void SetCheck(int id, bool checked);
    void Select(int id, int index);
    void SetPosition(int id, int position);

    // The pointer at (x, y) in dialog units, once a tick: shows the explanation of the first
    // registered control under it, or an empty one. True when the pointer moved to another control
    // (or off them all) and the explanation box was set anew.
    bool Tick(int x, int y);

    // A button press: GAME START counts a play, applies and ends with 0; GAME END closes; TEST
    // plays the test sound at the slider's volume. Nothing once the dialog has ended.
    void Command(int id);
    // Closing the window: applies (without counting a play) and ends with -1.
    void Close();
    bool Ended() const { return ended; }
    int Result() const { return result; }

    // Reads every control back into the settings object and writes "config.ini" in the program
    // folder. A list without a selection keeps the current values.
    void Apply();

private:
    DialogControl* FindMutable(int id);
    void Build();
    void LoadTexts(int desktopWidth, int desktopHeight);
    void End(int value);

    CConfig& config;
    TestSound testSound;
    bool antiAliasingSupported;
    std::wstring caption;
    std::vector<DialogControl> controls;
    std::vector<std::wstring> explanations;  // in the order of kExplanationIds
    int lastExplanation = -1;
    bool ended = false;
    int result = 0;
};

}  // namespace game
