/*
 * Browses the replay folder and starts playback. The game thread keeps a stack of ReplayFolder
 * entries (cursor, scroll top, subpath), so nested folders and positions persist. Rows list sorted
 * subfolders, then sorted .rep files. The header of the file under the cursor is reread whenever
 * the cursor or folder changes, and Draw shows it in a panel. Confirming a file opens a play menu
 * or an error message; playing fills the match description and pushes the loading scene.
 * Continuous play stores files in the configured playlist, and Init takes the next one each time
 * it runs.
 */
#include "game/scenes/SceneVideoSelect.h"

#include <algorithm>

#include "framework/StringUtil.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/PauseMenu.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"
#include "platform/win32/Directory.h"

namespace game {

using namespace scenes;

namespace {

// Every replay path is this folder, then the entry's subpath, then a name.
constexpr const char* kReplayFolder = "replay/";

// Regions of "video_select/video_select_all.png".
constexpr RECT kBackground{0, 0, 640, 480};
constexpr RECT kCursorRow{640, 0, 1024, 26};
constexpr RECT kRow{640, 32, 1024, 58};
constexpr RECT kScrollBar{640, 64, 656, 384};
constexpr RECT kScrollThumb{656, 64, 672, 76};
constexpr RECT kPanel{0, 480, 216, 892};
// Where the list, the scroll bar and the information panel are on the screen.
constexpr int kListX = 16;
constexpr int kListY = 64;
constexpr int kScrollX = 404;
constexpr int kPanelX = 420;
constexpr int kPanelY = 56;

// A fresh match description for replay playback: mode 4, nothing recorded, every other field at
// its default.
BattleInfo PlaybackInfo(const std::string& path, int localSide, bool hideNames) {
    BattleInfo info;
    info.mode = 4;
    info.recordReplay = false;
    info.replayPath = path;
    info.localSide = localSide;
    info.hideNames = hideNames;
    return info;
}

}  // namespace

// The header must have its magic set, version 0x204 in its upper three bytes with any low byte,
// and both characters and the stage below 8. The unsigned casts also reject negative ids. 0x20401
// passes; 0x20500 fails.
bool IsPlayableHeader(const ReplayHeader& header) {
    return header.magic != 0 && (header.version & 0xffffff00u) == 0x20400u &&
           static_cast<std::uint32_t>(header.characterId[0]) < 8 &&
           static_cast<std::uint32_t>(header.characterId[1]) < 8 &&
           static_cast<std::uint32_t>(header.stageId) < 8;
}

// Keeps the cursor off the window's first and last rows where the list allows. It then pulls the
// window back so it never runs past the list's end or above row 0. With the cursor at 0 the result
// is 0.
int ScrollTop(int top, int cursor, int rows) {
    top = std::min(top, cursor - 1);
    top = std::max(top, cursor - (CSceneVideoSelect::kVisibleRows - 2));
    top = std::min(top, rows - CSceneVideoSelect::kVisibleRows);
    return std::max(top, 0);
}

// Takes entries off the front of the playlist until one loads in full, counting every entry
// removed, unreadable ones included, in *consumed. The first good one replaces the match
// description, keeping the current localSide and hideNames, and pushes the loading scene. An empty
// or exhausted playlist returns false.
bool CSceneVideoSelect::PlayNextReplay(int* consumed, GameThread* context) {
    *consumed = 0;
    std::vector<std::string>& playlist = CConfig::GetInstance().replayFiles;
    while (!playlist.empty()) {
        const std::string path = playlist.front();
        playlist.erase(playlist.begin());
        ++*consumed;
        ReplayHeader fileHeader;
        ReplayFile::SetHeaderDefaults(fileHeader);
        // A file that fails either the header check or the full load is dropped, and the next
        // entry is tried.
        if (ReplayFile::LoadHeader(path, fileHeader) != 0 || !IsPlayableHeader(fileHeader)) continue;
        std::vector<RoundRecord> rounds;
        if (ReplayFile::Load(path, fileHeader, rounds) != 0) continue;
        context->CountRecordedReplay();
        BattleInfo& info = context->GetBattleInfo();
        info = PlaybackInfo(path, info.localSide, info.hideNames);
        context->GetSceneManager()->PushScene(kLoadingScene);
        return true;
    }
    return false;
}

int CSceneVideoSelect::Init(GameThread* context) {
    std::vector<ReplayFolder>& stack = context->GetReplayFolders();
    int consumed = 0;
    if (PlayNextReplay(&consumed, context)) {
        // The browser cursor moves on by the entries used, so it follows the playlist down the
        // file list.
        if (!stack.empty()) stack.back().cursor += consumed;
        return 0;
    }
    // On a first visit the stack starts with a default entry.
    if (stack.empty()) stack.push_back(ReplayFolder{});
    // This is reached only when no playlist entry played, so a continuing playlist keeps its match
    // description.
    context->GetBattleInfo() = BattleInfo();
    context->ReleaseBattle();
    ScanReplays(kReplayFolder + stack.back().subpath);
    OpenReplay(stack.back().cursor, stack.back().subpath);

    font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    sheet = LoadPicture(L"video_select/video_select_all.png");
    for (int c = 0; c < kCharacterCount; ++c)
        for (int s = 0; s < 2; ++s) {
            wchar_t name[48];
            std::swprintf(name, 48, L"versus/character/chr_%02d_%02d.png", c, s);
            characterPictures[c][s] = LoadPicture(name);
        }
    for (int stage = 0; stage < kStageCount; ++stage)
        stagePictures[stage] = LoadPicture(NumberedName(L"field/%02d/versus.png", stage));
    const std::string question = ShiftJis(L"どうしますか？");
    const std::string cancel = ShiftJis(L"キャンセル");
    // Play menu: items 0 and 1 play the file alone, and items 2 and 3 play it and every file after
    // it in the folder. Items 1 and 3 hide the names. Item 4 only closes the menu.
    menus[kPlayMenu] = {question,
                        {ShiftJis(L"再生する"), ShiftJis(L"再生する(名前非表示)"),
                         ShiftJis(L"このファイルから下を連続再生する"),
                         ShiftJis(L"このファイルから下を連続再生する(名前非表示)"), cancel}};
    // The error message has one item; any confirm or cancel closes it.
    menus[kErrorMessage] = {ShiftJis(L"ファイルに異常があります"), {cancel}};
    shownCursor = stack.back().cursor;
    shownTop = stack.back().top;
    return 0;
}

void CSceneVideoSelect::ScanReplays(const std::string& path) {
    files.clear();
    folders.clear();
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((path + "*").c_str(), &found);
    // A folder that cannot be searched leaves both lists empty.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folders.push_back(name);
        else if (name.size() > 3 && name.ends_with(".rep"))
            files.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The host lists in no particular order; names begin with the date, so this is oldest first.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
}

void CSceneVideoSelect::OpenReplay(int index, const std::string& subpath) {
    // magic 0 marks that no header is loaded: Draw then hides the panel and IsPlayableHeader
    // refuses the row.
    header.magic = 0;
    // Rows after the folders are files: with 2 folders, row 3 is files[1].
    const int file = index - static_cast<int>(folders.size());
    if (file < 0 || file >= static_cast<int>(files.size())) return;
    if (ReplayFile::LoadHeader(kReplayFolder + subpath + files[static_cast<std::size_t>(file)], header) != 0)
        header.magic = 0;
}

void CSceneVideoSelect::Update(GameThread* context) {
    const bool up = frameCount >= 5 && Repeated(context, kPadUp, frameCount);
    const bool down = frameCount >= 5 && Repeated(context, kPadDown, frameCount);
    const bool confirm = Triggered(context, kPadRightWeapon);
    const bool cancel = Triggered(context, kPadDash);
    std::vector<ReplayFolder>& stack = context->GetReplayFolders();
    if (stack.empty()) {
        context->GetSceneManager()->PopScene();
        return;
    }
    const int cursorBefore = stack.back().cursor;
    bool folderChanged = false;
    if (menuState == kBrowsing) {
        UpdateBrowsing(context, up, down, confirm, cancel, folderChanged);
        // A cancel at the top folder emptied the stack and popped the scene, and stack.back()
        // below needs an entry.
        if (stack.empty()) return;
    } else {
        UpdateMenu(context, up, down, confirm, cancel);
    }
    ReplayFolder& top = stack.back();
    const int rows = GetRowCount();
    // The cursor is clamped after every move, so page steps may overshoot; with no rows it becomes
    // 0.
    top.cursor = std::clamp(top.cursor, 0, std::max(rows - 1, 0));
    top.top = ScrollTop(top.top, top.cursor, rows);
    // The header is reread only after a folder change or a cursor move.
    if (folderChanged || top.cursor != cursorBefore) OpenReplay(top.cursor, top.subpath);
    shownCursor = top.cursor;
    shownTop = top.top;
    ++frameCount;
}

// Handles one action per update, in this order: enter a folder, confirm a file, go up a level,
// then move.
void CSceneVideoSelect::UpdateBrowsing(GameThread* context, bool up, bool down, bool confirm, bool cancel,
                                       bool& folderChanged) {
    std::vector<ReplayFolder>& stack = context->GetReplayFolders();
    ReplayFolder& top = stack.back();
    const int rows = GetRowCount();
    const int folderCount = static_cast<int>(folders.size());
    // Entering a folder pushes a new stack entry at cursor 0 and top 0, then rescans.
    if (confirm && top.cursor < folderCount && rows > 0) {
        PlayCursorSound(context, GameThread::kCursorDecide);
        const std::string subpath = top.subpath + folders[static_cast<std::size_t>(top.cursor)] + "/";
        stack.push_back(ReplayFolder{0, 0, subpath});
        ScanReplays(kReplayFolder + subpath);
        folderChanged = true;
    } else if (confirm && top.cursor >= folderCount && top.cursor < rows) {
        // An unplayable header is refused at once. Otherwise the whole file is loaded, and only
        // whether the load succeeds decides between the play menu and the error message.
        if (!IsPlayableHeader(header)) {
            PlayCursorSound(context, GameThread::kCursorCancel);
            return;
        }
        PlayCursorSound(context, GameThread::kCursorDecide);
        ReplayHeader loaded;
        ReplayFile::SetHeaderDefaults(loaded);
        std::vector<RoundRecord> rounds;
        const std::string path =
            kReplayFolder + top.subpath + files[static_cast<std::size_t>(top.cursor - folderCount)];
        menuCursor = 0;
        menuState = ReplayFile::Load(path, loaded, rounds) == 0 ? kPlayMenu : kErrorMessage;
    } else if (cancel) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        // Cancel leaves the current folder; leaving the top folder ends the scene.
        stack.pop_back();
        if (stack.empty()) {
            context->GetSceneManager()->PopScene();
            return;
        }
        ScanReplays(kReplayFolder + stack.back().subpath);
        folderChanged = true;
    } else if (rows > 1) {
        int step = 0;
        // Left and right page by kPageRows and take precedence over single up and down steps.
        if (Repeated(context, kPadRight, frameCount)) step += kPageRows;
        if (Repeated(context, kPadLeft, frameCount)) step -= kPageRows;
        if (step == 0) step = (up ? -1 : 0) + (down ? 1 : 0);
        if (step != 0) {
            PlayCursorSound(context, GameThread::kCursorMove);
            top.cursor += step;
        }
    }
}

void CSceneVideoSelect::UpdateMenu(GameThread* context, bool up, bool down, bool confirm, bool cancel) {
    // Items 0 to 3 of the play menu start playback. Confirming item 4, confirming the error
    // message, or pressing cancel all return to browsing.
    if (confirm && menuState == kPlayMenu && menuCursor < 4) {
        PlayFromMenu(context, context->GetReplayFolders().back());
    } else if (confirm || cancel) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        menuState = kBrowsing;
        menuCursor = 0;
    } else {
        const int count = static_cast<int>(menus[menuState].items.size());
        const int next = std::clamp(menuCursor + (up ? -1 : 0) + (down ? 1 : 0), 0, count - 1);
        if (next != menuCursor) {
            menuCursor = next;
            PlayCursorSound(context, GameThread::kCursorMove);
        }
    }
}

void CSceneVideoSelect::PlayFromMenu(GameThread* context, ReplayFolder& top) {
    const auto file = static_cast<std::size_t>(top.cursor - static_cast<int>(folders.size()));
    BattleInfo& info = context->GetBattleInfo();
    // Single play starts on side 0, and hideNames follows item 1.
    if (menuCursor <= 1) {
        info = PlaybackInfo(kReplayFolder + top.subpath + files[file], 0, menuCursor == 1);
        context->GetSceneManager()->PushScene(kLoadingScene);
        return;
    }
    std::vector<std::string>& playlist = CConfig::GetInstance().replayFiles;
    playlist.clear();
    // The playlist runs from the chosen file to the end of the folder, in sorted order.
    for (std::size_t i = file; i < files.size(); ++i)
        playlist.push_back(kReplayFolder + top.subpath + files[i]);
    // localSide and hideNames are set before PlayNextReplay, which carries them into each
    // playback's description.
    info = BattleInfo();
    info.hideNames = menuCursor == 3;
    info.localSide = 0;
    int consumed = 0;
    // If no file in the playlist loads, only the cancel sound plays and the menu stays open.
    if (!PlayNextReplay(&consumed, context)) PlayCursorSound(context, GameThread::kCursorCancel);
}

void CSceneVideoSelect::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* s = sheet.get();
    g.DrawTextureRect(s, 0, 0, kBackground, 0);
    const int rows = GetRowCount();
    const int folderCount = static_cast<int>(folders.size());
    for (int row = shownTop; row < std::min(rows, shownTop + kVisibleRows); ++row) {
        const int y = kListY + (row - shownTop) * kRowHeight;
        g.DrawTextureRect(s, kListX, y, row == shownCursor ? kCursorRow : kRow, 0);
        const std::string text = row < folderCount ? "[" + folders[static_cast<std::size_t>(row)] + "]"
                                                   : files[static_cast<std::size_t>(row - folderCount)];
        DrawShadowedText(g, font, text, kListX + 8, y + 3, 8.0f, 20.0f, 0xffffffff, 0xff000000, 1);
    }
    if (rows > kVisibleRows) {
        g.DrawTextureRect(s, kScrollX, kListY, kScrollBar, 0);
        // The bar is 320 tall and the thumb 12, leaving 308 of travel. The thumb sits at 308 when
        // the window shows the last row, and otherwise at shownTop * 308 / rows, e.g. 77 for top
        // 10 of 40 rows.
        const int thumb = shownTop == rows - kVisibleRows ? 308 : shownTop * 308 / rows;
        g.DrawTextureRect(s, kScrollX, kListY + thumb, kScrollThumb, 0);
    }
    // Highlighting item 1 or 3 of the play menu previews the panel with the names hidden.
    const bool namesHidden = menuState == kPlayMenu && (menuCursor == 1 || menuCursor == 3);
    if (shownCursor >= folderCount && shownCursor < rows && header.magic != 0)
        DrawInformation(g, namesHidden);
    if (menuState != kBrowsing) {
        const Menu& menu = menus[menuState];
        DrawMenuBand(g, font, menu.title, menu.items, menuCursor, [](int) { return false; });
    }
}

void CSceneVideoSelect::DrawInformation(dxlib::Graphics2D& g, bool namesHidden) const {
    g.DrawTextureRect(sheet.get(), kPanelX, kPanelY, kPanel, 0);
    // A loaded header names characters and a stage within 0..7.
    const int stage = CheckedIndex(header.stageId, kStageCount);
    g.DrawTexture(stagePictures[stage].get(), kPanelX + 4, kPanelY + 8, 208, 120, 0, 0, 213, 123, 0);
    // Each side's figure under the stage, and its character's name under its player's name.
    const int characterNameY[2] = {370, 432};
    for (int side = 0; side < 2; ++side) {
        const int character = CheckedIndex(header.characterId[side], kCharacterCount);
        const dxlib::Texture* picture = characterPictures[character][side].get();
        const RECT& figure = kVersusFigure;
        // The 128 x 256 figure is drawn at 50 x 100, with the two sides 108 pixels apart.
        g.DrawTexture(picture, kPanelX + 20 + 108 * side, kPanelY + 136, 50, 100, figure.left, figure.top,
                      figure.right - figure.left, figure.bottom - figure.top, 0);
        g.DrawTextureRect(picture, kPanelX + 12, characterNameY[side], kVersusName, 0);
    }
    const std::string version =
        FormatString("Version %x.%02x", (header.version >> 16) & 0xff, (header.version >> 8) & 0xff);
    const bool current = (header.version & 0xffffff00u) == 0x20400u;
    DrawShadowedText(g, font, version, kPanelX + 8, 300, 12.0f, 24.0f, current ? 0xffffffff : 0xff808080,
                     0xff000000, 1);
    const int nameY[2] = {344, 406};
    for (int side = 0; side < 2; ++side) {
        const std::string name = ReplayFile::GetPlayerName(header, side);
        // An empty name, or hidden names, shows Player1 or Player2 in red instead.
        const bool placeholder = name.empty() || namesHidden;
        if (placeholder)
            DrawShadowedText(g, font, side == 0 ? "Player1" : "Player2", 480, nameY[side], 12.0f, 24.0f,
                             0xffff8080, 0xff602020, 2);
        else
            DrawShadowedText(g, font, name, 480, nameY[side], 12.0f, 24.0f, 0xffffffff, 0xff606060, 2);
    }
}

}  // namespace game
