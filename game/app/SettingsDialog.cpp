/*
 * Models the settings dialog over a CConfig. The constructor lays out the controls with Build,
 * then LoadTexts fills the lists, checks, volume range and captions from the config and the
 * language ini. The view then calls Tick with the pointer position, and SetCheck, Select,
 * SetPosition and Command on input. Apply copies the controls back into the config and saves it.
 * End marks the dialog ended, after which SetCheck, Select, SetPosition, Command and Close do
 * nothing.
 */
#include "game/app/SettingsDialog.h"

#include <array>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "framework/IniFile.h"

namespace game {

namespace {

using Kind = DialogControlKind;
using D = CSettingsDialog;

// Pairs an INFO key of the language ini with the control whose rectangle shows that explanation in
// Tick.
struct TextKey {
    const wchar_t* key;
    int id;
};

// The explanations in their order: the first control under the pointer wins.
constexpr std::array<TextKey, D::kExplanationCount> kInfoKeys = {{
    {L"WindowSize", D::kTitleWindowSize},
    {L"BackBufferSize", D::kTitleBackBufferSize},
    {L"Display", D::kTitleDisplay},
    {L"CheckProfileLine", D::kCheckProfileLine},
    {L"CheckShadow", D::kCheckShadow},
    {L"CheckFPS", D::kCheckFPS},
    {L"CheckAntiAliasing", D::kCheckAntiAliasing},
    {L"CheckNetworkReport", D::kCheckNetworkReport},
    {L"CheckFileCache", D::kCheckFileCache},
    {L"CpuLevel", D::kTitleCpuLevel},
    {L"InputDelay", D::kTitleInputDelay},
    {L"SoundVolume", D::kTitleSoundVolume},
    {L"ThreadPriority", D::kTitleThreadPriority},
}};

// The ini section and key whose text replaces the caption of control id; the default passed to
// GetString is empty.
struct CaptionKey {
    const wchar_t* section;
    const wchar_t* key;
    int id;
};

constexpr std::array<CaptionKey, 22> kCaptionKeys = {{
    {L"CHECK", L"ProfileLine", D::kCheckProfileLine},
    {L"CHECK", L"Shadow", D::kCheckShadow},
    {L"CHECK", L"FPS", D::kCheckFPS},
    {L"CHECK", L"AntiAliasing", D::kCheckAntiAliasing},
    {L"CHECK", L"NetworkReport", D::kCheckNetworkReport},
    {L"CHECK", L"FileCache", D::kCheckFileCache},
    {L"RADIO", L"Display0", D::kWindowMode},
    {L"RADIO", L"Display1", D::kFullScreen},
    {L"RADIO", L"CpuLevel0", D::kCpuEasy},
    {L"RADIO", L"CpuLevel1", D::kCpuNormal},
    {L"RADIO", L"CpuLevel2", D::kCpuHard},
    {L"BUTTON", L"OK", D::kStart},
    {L"BUTTON", L"CANCEL", D::kEnd},
    {L"BUTTON", L"TEST", D::kTest},
    {L"TITLE", L"WindowSize", D::kTitleWindowSize},
    {L"TITLE", L"BackBufferSize", D::kTitleBackBufferSize},
    {L"TITLE", L"Optional", D::kTitleOptional},
    {L"TITLE", L"Debug", D::kTitleDebug},
    {L"TITLE", L"SoundVolume", D::kTitleSoundVolume},
    {L"TITLE", L"InputDelay", D::kTitleInputDelay},
    {L"TITLE", L"ThreadPriority", D::kTitleThreadPriority},
    {L"TITLE", L"Info", D::kTitleInfo},
}};

// Widths offered in both size lists; heights are width * 3 / 4, so 1024 gives 1024x768.
constexpr std::array<int, 7> kSizes = {640, 800, 1024, 1280, 1600, 1920, 2048};

// groupStart marks the first radio button of a group, which SetCheck walks back to.
DialogControl Make(int id, Kind kind, const wchar_t* caption, DialogRect rect, bool groupStart = false) {
    DialogControl c;
    c.id = id;
    c.kind = kind;
    c.caption = caption;
    c.rect = rect;
    c.groupStart = groupStart;
    return c;
}

// The search resumes one past the inserted newline, so "a<br><br>b" becomes "a\n\nb".
std::wstring ReplaceLineBreaks(std::wstring text) {
    static const std::wstring br = L"<br>";
    for (std::size_t at = text.find(br); at != std::wstring::npos; at = text.find(br, at + 1))
        text.replace(at, br.size(), L"\n");
    return text;
}

std::wstring SizeText(int width, int height) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%dx%d", width, height);
    return text;
}

// "WxH" as two integers, each parsed like atoi; false when there is no "x".
bool ParseSize(const std::wstring& text, int& width, int& height) {
    // Splits at the first 'x': "1280x960" gives 1280 and 960. wcstol yields 0 for a part with no
    // leading digits.
    const std::size_t x = text.find(L'x');
    if (x == std::wstring::npos) return false;
    width = static_cast<int>(std::wcstol(text.substr(0, x).c_str(), nullptr, 10));
    height = static_cast<int>(std::wcstol(text.substr(x + 1).c_str(), nullptr, 10));
    return true;
}

// The entry the setting names, or none when it does not index the list.
int Selection(const DialogControl& list, int index) {
    // Example: for a list of 9 entries, index 9 or -1 gives -1, meaning nothing is selected.
    return index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
}

}  // namespace

CSettingsDialog::CSettingsDialog(CConfig& config, int desktopWidth, int desktopHeight,
                                 bool antiAliasingSupported, TestSound testSound)
    : config(config), testSound(std::move(testSound)), antiAliasingSupported(antiAliasingSupported) {
    // Forcing the flag off before LoadTexts leaves the disabled box checked, meaning anti-aliasing
    // disabled. SetCheck then refuses changes, so Apply keeps it off.
    if (!antiAliasingSupported) config.AntiAliasing = false;
    // Build must come first, because LoadTexts dereferences FindMutable for each control id
    // without checking for null.
    Build();
    LoadTexts(desktopWidth, desktopHeight);
}

void CSettingsDialog::Build() {
    // Drop-down lists have their closed height; the view opens the list below.
    controls = {
        Make(kStart, Kind::DefaultButton, L"GAME START", {173, 260, 50, 14}),
        Make(kEnd, Kind::Button, L"GAME END", {238, 260, 50, 14}),
        Make(kTest, Kind::Button, L"TEST", {113, 260, 50, 14}),
        Make(kWindowSize, Kind::DropDownList, L"", {14, 17, 146, 12}),
        Make(kBackBufferSize, Kind::DropDownList, L"", {14, 47, 146, 12}),
        Make(kCpuEasy, Kind::RadioButton, L"EASY", {14, 78, 45, 10}, true),
        Make(kCpuNormal, Kind::RadioButton, L"NORMAL", {62, 78, 50, 10}),
        Make(kCpuHard, Kind::RadioButton, L"HARD", {115, 78, 45, 10}),
        Make(kWindowMode, Kind::RadioButton, L"ウインドウモード", {14, 108, 70, 10}, true),
        Make(kFullScreen, Kind::RadioButton, L"フルスクリーン", {90, 108, 70, 10}),
        Make(kVolume, Kind::TrackBar, L"Slider1", {14, 261, 95, 12}),
        Make(kInputDelay, Kind::DropDownList, L"", {177, 199, 104, 12}),
        Make(kThreadPriority, Kind::DropDownList, L"", {177, 229, 104, 12}),
        Make(kTitleWindowSize, Kind::GroupBox, L"ウインドウサイズ", {7, 7, 160, 25}),
        Make(kTitleBackBufferSize, Kind::GroupBox, L"ゲーム解像度", {7, 37, 160, 25}),
        Make(kTitleCpuLevel, Kind::GroupBox, L"CPUレベル", {7, 67, 160, 25}),
        Make(kTitleOptional, Kind::GroupBox, L"負荷軽減オプション", {7, 127, 160, 70}),
        Make(kTitleDisplay, Kind::GroupBox, L"ゲーム画面", {7, 97, 160, 25}),
        Make(kTitleDebug, Kind::GroupBox, L"デバッグオプション", {7, 203, 160, 41}),
        Make(kTitleSoundVolume, Kind::GroupBox, L"サウンドボリューム", {7, 251, 160, 25}),
        Make(kTitleInputDelay, Kind::GroupBox, L"入力遅延", {170, 189, 118, 25}),
        Make(kTitleThreadPriority, Kind::GroupBox, L"優先度", {170, 219, 118, 25}),
        Make(kTitleInfo, Kind::GroupBox, L"オプション解説", {170, 7, 118, 175}),
        Make(kInfo, Kind::StaticText, L"Static", {177, 17, 104, 160}),
        Make(kCheckProfileLine, Kind::CheckBox, L"キャラクターの輪郭線を省略する", {14, 139, 148, 10}),
        Make(kCheckShadow, Kind::CheckBox, L"演出を簡易化する", {14, 152, 148, 10}),
        Make(kCheckFPS, Kind::CheckBox, L"FPSを30にする", {14, 165, 148, 10}),
        Make(kCheckAntiAliasing, Kind::CheckBox, L"アンチエイリアシングを無効化する", {14, 178, 148, 10}),
        Make(kCheckNetworkReport, Kind::CheckBox, L"通信状況レポートを出力する", {14, 215, 148, 10}),
        Make(kCheckFileCache, Kind::CheckBox, L"起動時に全てのデータファイルを読み込む", {14, 228, 148, 10}),
    };
}

void CSettingsDialog::LoadTexts(int desktopWidth, int desktopHeight) {
    gmlib::CIniFile lang;
    lang.Load(config.programFolder + L"lang\\tornelix_lang.ini");

    caption = lang.GetSection(L"Dialog").GetString(L"Title", L"");

    const gmlib::IIniFileSection& info = lang.GetSection(L"INFO");
    explanations.clear();
    // Explanations are stored in kInfoKeys order, so Tick's index i picks explanations[i]. The
    // info text stays empty until the pointer is over a control.
    for (const TextKey& k : kInfoKeys) explanations.push_back(ReplaceLineBreaks(info.GetString(k.key, L"")));
    FindMutable(kInfo)->caption.clear();

    DialogControl& windowSize = *FindMutable(kWindowSize);
    DialogControl& backBuffer = *FindMutable(kBackBufferSize);
    for (int width : kSizes) {
        const int height = width * 3 / 4;
        // The window list gets all seven sizes. The first whose width matches config.Width is
        // selected; height is not compared.
        if (width == config.Width && windowSize.selection < 0)
            windowSize.selection = static_cast<int>(windowSize.items.size());
        windowSize.items.push_back(SizeText(width, height));
        // Example: on a 1920x1080 desktop, 1600x1200 is left out because 1200 > 1080, so the back
        // buffer list ends at 1280x960. A desktop size of zero or less in both dimensions lets
        // every size fit.
        const bool fits =
            (desktopWidth <= 0 && desktopHeight <= 0) || (width <= desktopWidth && height <= desktopHeight);
        if (!fits) continue;
        if (width == config.BackBufferWidth && backBuffer.selection < 0)
            backBuffer.selection = static_cast<int>(backBuffer.items.size());
        backBuffer.items.push_back(SizeText(width, height));
    }
    // Without a match the first entry is chosen, or -1 when the list is empty, as on a desktop
    // smaller than 640x480.
    if (windowSize.selection < 0) windowSize.selection = Selection(windowSize, 0);
    if (backBuffer.selection < 0) backBuffer.selection = Selection(backBuffer, 0);

    FindMutable(kWindowMode)->checked = !config.FullScreen;
    FindMutable(kFullScreen)->checked = config.FullScreen;
    FindMutable(kCpuEasy)->checked = config.CpuLevel == 0;
    FindMutable(kCpuNormal)->checked = config.CpuLevel == 1;
    FindMutable(kCpuHard)->checked = config.CpuLevel == 2;

    // The boxes are worded as reductions, so each is the inverse of a drawing option. For example,
    // DrawShadow 2 leaves the shadow box unchecked and any other value checks it.
    FindMutable(kCheckProfileLine)->checked = !config.DrawPlayerProfileLine;
    FindMutable(kCheckShadow)->checked = config.DrawShadow != 2;
    FindMutable(kCheckFPS)->checked = config.DrawSkip != 0;
    FindMutable(kCheckAntiAliasing)->checked = !config.AntiAliasing;
    FindMutable(kCheckNetworkReport)->checked = config.NetworkReport;
    FindMutable(kCheckFileCache)->checked = config.FileCache;

    DialogControl& volume = *FindMutable(kVolume);
    volume.rangeMin = -10000;
    volume.rangeMax = 0;
    volume.pageSize = 1000;
    // The range must be set first, since SetPosition clamps the saved volume into it.
    SetPosition(kVolume, config.SoundVolume);

    FindMutable(kCheckAntiAliasing)->enabled = antiAliasingSupported;

    DialogControl& delay = *FindMutable(kInputDelay);
    for (int n = 3; n <= 10; ++n) {
        wchar_t text[64];
        // Example: n = 5 gives "5 frames (83 ms)".
        std::swprintf(text, 64, L"%d frames (%d ms)", n, n * 1000 / 60);
        delay.items.push_back(text);
    }
    delay.items.push_back(L"ver1 compatible");
    // The "ver1 compatible" entry is index 8, which is InputDelay 11. InputDelay 5 selects index
    // 2; a value outside 3 to 11 leaves nothing selected.
    delay.selection = Selection(delay, config.InputDelay - 3);

    DialogControl& priority = *FindMutable(kThreadPriority);
    const std::wstring names =
        lang.GetSection(L"COMBO").GetString(L"ThreadPriority", L"描画最優先,描画優先,ロード優先");
    // Empty parts keep their places, so that the entries stay the priorities 0, 1 and 2.
    for (std::size_t from = 0; !names.empty() && priority.items.size() < 3;) {
        const std::size_t comma = names.find(L',', from);
        priority.items.push_back(
            names.substr(from, comma == std::wstring::npos ? std::wstring::npos : comma - from));
        if (comma == std::wstring::npos) break;
        from = comma + 1;
    }
    priority.selection = Selection(priority, config.ThreadPriority);

    // This runs last, so ini captions replace the captions Build set.
    for (const CaptionKey& k : kCaptionKeys)
        FindMutable(k.id)->caption = lang.GetSection(k.section).GetString(k.key, L"");

    // -1 never equals a Tick index (0 to kExplanationCount), so the first Tick always writes the
    // info text.
    lastExplanation = -1;
}

const DialogControl* CSettingsDialog::Find(int id) const {
    for (const DialogControl& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

DialogControl* CSettingsDialog::FindMutable(int id) {
    return const_cast<DialogControl*>(Find(id));
}

void CSettingsDialog::SetCheck(int id, bool checked) {
    DialogControl* c = FindMutable(id);
    // Disabled controls, such as the anti-aliasing box without support, and an ended dialog ignore
    // input.
    if (c == nullptr || !c->enabled || ended) return;
    if (c->kind == Kind::CheckBox) {
        c->checked = checked;
    } else if (c->kind == Kind::RadioButton && checked) {
        // The group runs from its first control to the next group start, in template order.
        std::size_t at = static_cast<std::size_t>(c - controls.data());
        std::size_t first = at;
        while (!controls[first].groupStart) --first;
        for (std::size_t i = first; i < controls.size() && controls[i].kind == Kind::RadioButton; ++i) {
            if (i != first && controls[i].groupStart) break;
            controls[i].checked = i == at;
        }
    }
}

void CSettingsDialog::Select(int id, int index) {
    DialogControl* c = FindMutable(id);
    if (c == nullptr || !c->enabled || ended || c->kind != Kind::DropDownList) return;
    // An out-of-range index clears the selection to -1.
    c->selection = Selection(*c, index);
}

void CSettingsDialog::SetPosition(int id, int position) {
    DialogControl* c = FindMutable(id);
    if (c == nullptr || !c->enabled || ended || c->kind != Kind::TrackBar) return;
    // Example: 500 becomes 0 and -12000 becomes -10000.
    c->position = position < c->rangeMin ? c->rangeMin : position > c->rangeMax ? c->rangeMax : position;
}

bool CSettingsDialog::Tick(int x, int y) {
    // kExplanationCount stands for "no control under the pointer" and clears the info text.
    int index = kExplanationCount;
    for (int i = 0; i < kExplanationCount; ++i) {
        const DialogControl* c = Find(kInfoKeys[static_cast<std::size_t>(i)].id);
        if (c->rect.Contains(x, y)) {
            index = i;
            break;
        }
    }
    // The view only needs to redraw when this returns true, which happens when the pointed control
    // changed.
    if (index == lastExplanation) return false;
    lastExplanation = index;
    FindMutable(kInfo)->caption =
        index < kExplanationCount ? explanations[static_cast<std::size_t>(index)] : L"";
    return true;
}

void CSettingsDialog::Command(int id) {
    if (ended) return;
    switch (id) {
        case kStart:
            // GAME START counts a play, saves and ends with 0. GAME END and Close also save, but
            // end with -1.
            ++config.PlayCount;
            Apply();
            End(0);
            break;
        case kEnd:
            Close();
            break;
        case kTest:
            // TEST plays at the slider's current position without applying or ending.
            if (testSound) testSound(Find(kVolume)->position);
            break;
        default:
            break;
    }
}

void CSettingsDialog::Close() {
    if (ended) return;
    Apply();
    End(-1);
}

void CSettingsDialog::End(int value) {
    ended = true;
    result = value;
}

void CSettingsDialog::Apply() {
    // Returns null when the list has no selection, which leaves that config size unchanged.
    const auto selected = [this](int id) -> const std::wstring* {
        const DialogControl* c = Find(id);
        return c->selection >= 0 ? &c->items[static_cast<std::size_t>(c->selection)] : nullptr;
    };
    if (const std::wstring* text = selected(kWindowSize)) {
        int width = 0, height = 0;
        if (ParseSize(*text, width, height)) config.Width = width, config.Height = height;
    }
    if (const std::wstring* text = selected(kBackBufferSize)) {
        int width = 0, height = 0;
        if (ParseSize(*text, width, height)) config.BackBufferWidth = width, config.BackBufferHeight = height;
    }
    config.FullScreen = !Find(kWindowMode)->checked;
    // When neither NORMAL nor HARD is checked, the level is 0 (EASY).
    config.CpuLevel = Find(kCpuNormal)->checked ? 1 : Find(kCpuHard)->checked ? 2 : 0;

    config.DrawPlayerProfileLine = !Find(kCheckProfileLine)->checked;
    const bool simplified = Find(kCheckShadow)->checked;
    // One box drives two fields: checked gives DrawShadow 1 with stage effects off, unchecked
    // gives 2 with them on.
    config.DrawShadow = simplified ? 1 : 2;
    config.drawStageEffects = !simplified;
    config.DrawSkip = Find(kCheckFPS)->checked ? 1 : 0;
    config.AntiAliasing = !Find(kCheckAntiAliasing)->checked;
    config.NetworkReport = Find(kCheckNetworkReport)->checked;
    config.FileCache = Find(kCheckFileCache)->checked;

    // Index back to frames: index 8 gives 11.
    if (Find(kInputDelay)->selection >= 0) config.InputDelay = Find(kInputDelay)->selection + 3;
    if (Find(kThreadPriority)->selection >= 0) config.ThreadPriority = Find(kThreadPriority)->selection;
    config.SoundVolume = Find(kVolume)->position;

    // Every Apply writes config.ini in the program folder, including the one from Close.
    config.Save(config.programFolder + L"config.ini");
}

}  // namespace game
