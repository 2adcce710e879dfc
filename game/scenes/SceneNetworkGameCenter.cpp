/*
 * Runs the lobby from the input side: each frame ReadInputs samples the pad, and Update hands the
 * result to the hidden-menu scroll, to Move or to Confirm. Lobby state, current table, scroll row,
 * queue position and the pending-request flag live in the shared ClientNetworkState, and the
 * server's replies change them from elsewhere. A request sets requestPending, and while it is set
 * every input is dropped. The menu texts are built once in Init, indexed by lobby state, and Draw
 * reads them.
 */
#include "game/scenes/SceneNetworkGameCenter.h"

#include <algorithm>

#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneNetworkGameCenterLayout.h"
#include "game/scenes/SceneSupport.h"

namespace game {

using namespace scenes;
namespace P = MatchServerProtocol;

// Zero when no game center has arrived yet, so callers can treat an empty center as an empty list.
int CSceneNetworkGameCenter::TableCount(const GameThread* context) {
    const gmlib::smart_ptr<CClientGameCenter> center = context->GetNetwork().GetClientGameCenter();
    return center.IsEmpty() ? 0 : static_cast<int>(center->tables.size());
}

// The watch entry sits at index 1 of the open menu and index 2 of the queued menu, so it is
// checked by state and index, not by the switch in Confirm.
bool CSceneNetworkGameCenter::IsWatchOption(int lobbyState, int option) {
    return (lobbyState == kMenuOpen && option == 1) || (lobbyState == kQueued && option == 2);
}

int CSceneNetworkGameCenter::Init(GameThread* context) {
    context->ReleaseBattle();
    // Sent on every entry, including returns from practice and from matches.
    context->GetNetwork().SendWithSerial(P::C2S_Ready{});
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"gamecenter/");
    backgroundTexture = LoadPicture(L"gamecenter_all.png");
    files.Pop();
    font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());

    // Titles and options are stored as Shift-JIS strings, ready for the font.
    menuTitles[kMenuOpen] = ShiftJis(L"どうしますか？");
    menuOptions[kMenuOpen] = {ShiftJis(L"対戦のために筐体に並ぶ"), ShiftJis(L"試合を観戦する"),
                              ShiftJis(L"キャンセル")};
    menuTitles[kQueued] = ShiftJis(L"対戦待ちしています");
    menuOptions[kQueued] = {ShiftJis(L"メニューを隠す"), ShiftJis(L"筐体から離れる"),
                            ShiftJis(L"並びながら試合を観戦する"),
                            ShiftJis(L"対戦相手を待ちながら練習モードで遊ぶ")};
    menuTitles[kWatching] = ShiftJis(L"次の試合が始まるのを待っています");
    menuOptions[kWatching] = {ShiftJis(L"メニューを隠す"), ShiftJis(L"観戦をやめる")};
    menuTitles[kWatchingQueued] = ShiftJis(L"対戦待ちしながら、観戦できる試合を待っています");
    // Watching while queued shares the watching menu: hide, or stop watching.
    menuOptions[kWatchingQueued] = menuOptions[kWatching];

    menuCursor = 0;
    menuHidden = false;
    // Resets the whole match description and marks it as mode 2, so settings left from practice or
    // an earlier match do not carry over.
    context->GetBattleInfo() = BattleInfo();
    context->GetBattleInfo().mode = 2;
    context->GetNetwork().SetRelayPhase(0);
    ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    state.firstRowShown =
        gamecenter::ClampAroundTable(state.firstRowShown, state.currentTable, TableCount(context));
    return 0;
}

CSceneNetworkGameCenter::Inputs CSceneNetworkGameCenter::ReadInputs(const GameThread* context) const {
    Inputs in;
    // During the lockout every flag stays false.
    if (frameCount < kLockoutFrames) return in;
    in.confirm = Triggered(context, kPadRightWeapon);
    in.back = Triggered(context, kPadDash);
    in.up = Repeated(context, kPadUp, frameCount);
    in.down = Repeated(context, kPadDown, frameCount);
    return in;
}

void CSceneNetworkGameCenter::Update(GameThread* context) {
    // Inputs are sampled before the frame count rises, so the lockout and key repeat see the count
    // of this frame.
    Inputs in = ReadInputs(context);
    ++frameCount;
    ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    // While the server has not answered, every input is dropped, back included.
    if (state.requestPending) in = Inputs();

    // Back leaves only while browsing; it drops the connection by handing the network an empty
    // socket and then returns to the network scene.
    if (in.back && state.lobbyState == kBrowsing) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        context->GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>());
        context->GetSceneManager()->PopScene();
        return;
    }
    // The mirror picture is loaded the first time the mirror flag is seen, and kept afterwards.
    if (mirrorTexture.IsEmpty() && state.mirror) {
        FileLoader& files = FileLoader::GetInstance();
        files.Push(L"gamecenter/");
        mirrorTexture = LoadPicture(L"mirror_info.png");
        files.Pop();
    }
    const int tables = TableCount(context);
    // With no tables, or in mirror mode, the lobby takes no input beyond back.
    if (tables == 0 || state.mirror) return;
    if (menuHidden) {
        UpdateHiddenMenu(context, in, tables);
    } else if (!in.confirm) {
        Move(context, in, tables);
    } else {
        Confirm(context);
    }
}

void CSceneNetworkGameCenter::UpdateHiddenMenu(GameThread* context, const Inputs& in, int tables) {
    ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    if (in.confirm || in.back) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        menuHidden = false;
        // Closing the hidden menu brings the current table back into view, since scrolling may
        // have moved it off screen.
        state.firstRowShown = gamecenter::ClampAroundTable(state.firstRowShown, state.currentTable, tables);
        return;
    }
    const int step = (in.down ? 1 : 0) - (in.up ? 1 : 0);
    // Scrolling by hand moves only the view, never the current table; the sound plays only when
    // the row changes.
    const int row = gamecenter::ClampScroll(state.firstRowShown + step, tables);
    if (row != state.firstRowShown) {
        state.firstRowShown = row;
        PlayCursorSound(context, GameThread::kCursorMove);
    }
}

void CSceneNetworkGameCenter::Move(GameThread* context, const Inputs& in, int tables) {
    const int step = (in.down ? 1 : 0) - (in.up ? 1 : 0);
    if (step == 0) return;
    ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    if (state.lobbyState == kBrowsing) {
        const int table = state.currentTable + step;
        // Browsing stops at both ends of the list instead of wrapping.
        if (table < 0 || table >= tables) return;
        state.currentTable = table;
        PlayCursorSound(context, GameThread::kCursorMove);
        state.firstRowShown = gamecenter::ClampAroundTable(state.firstRowShown, table, tables);
        return;
    }
    // Guards the menu arrays, which have 6 entries, against a lobby state outside the known menus.
    if (state.lobbyState < 0 || state.lobbyState > kWatchingQueued) return;
    const int options = static_cast<int>(menuOptions[state.lobbyState].size());
    // The menu cursor also stops at both ends: with 3 options it stays within 0..2.
    const int cursor = std::clamp(menuCursor + step, 0, std::max(options - 1, 0));
    if (cursor != menuCursor) {
        menuCursor = cursor;
        PlayCursorSound(context, GameThread::kCursorMove);
    }
}

void CSceneNetworkGameCenter::Confirm(GameThread* context) {
    ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    const auto table = static_cast<std::uint32_t>(state.currentTable);
    // Every request resets the menu cursor, sends the message with a serial and sets
    // requestPending; inputs stay blocked until something else clears the flag.
    auto request = [&](auto message, GameThread::CursorSound sound) {
        PlayCursorSound(context, sound);
        menuCursor = 0;
        context->GetNetwork().SendWithSerial(message);
        state.requestPending = true;
    };
    auto hide = [&] {
        PlayCursorSound(context, GameThread::kCursorCancel);
        menuHidden = true;
    };

    // A watch option refused for a table that does not allow watching only plays the cancel sound;
    // the state does not change.
    if (IsWatchOption(state.lobbyState, menuCursor)) {
        if (CurrentTableWatchable(context))
            request(P::C2S_Watch{.table = table}, GameThread::kCursorDecide);
        else
            PlayCursorSound(context, GameThread::kCursorCancel);
        return;
    }
    switch (state.lobbyState) {
        case kBrowsing:
            PlayCursorSound(context, GameThread::kCursorDecide);
            menuCursor = 0;
            state.lobbyState = kMenuOpen;
            break;
        // Option 1 (watch) was handled above, so only join (0) and cancel (2) remain here.
        case kMenuOpen:
            if (menuCursor == 0) {
                request(P::C2S_JoinTable{.table = table}, GameThread::kCursorDecide);
            } else if (menuCursor == 2) {
                PlayCursorSound(context, GameThread::kCursorCancel);
                menuCursor = 0;
                state.lobbyState = kBrowsing;
            }
            break;
        case kQueued:
            if (menuCursor == 0) {
                hide();
            } else if (menuCursor == 1) {
                request(P::C2S_LeaveTable{}, GameThread::kCursorCancel);
                // The queue place is forgotten as soon as the leave request is sent, without
                // waiting for the server.
                state.queuePosition = -1;
            } else if (menuCursor == 3) {
                StartPractice(context);
            }
            break;
        case kWatching:
        case kWatchingQueued:
            if (menuCursor == 0) {
                hide();
            } else if (menuCursor == 1) {
                // Watching while queued keeps the place in the queue.
                if (state.lobbyState == kWatching) state.queuePosition = -1;
                request(P::C2S_StopWatching{}, GameThread::kCursorCancel);
            }
            break;
        default:
            break;
    }
}

// Practice gets a fresh mode-1 description: the CPU level and twin-stick flags come from the
// config, and the player takes side 0.
void CSceneNetworkGameCenter::StartPractice(GameThread* context) {
    PlayCursorSound(context, GameThread::kCursorDecide);
    const CConfig& config = CConfig::GetInstance();
    BattleInfo& info = context->GetBattleInfo();
    info = BattleInfo();
    info.mode = 1;
    info.cpuLevel = config.CpuLevel;
    info.inputFlag[0] = config.twinStick ? 1 : 0;
    info.inputFlag[1] = config.twinStick ? 1 : 0;
    info.localSide = 0;
    // The client stays queued: when its turn comes, the network step takes it to character select.
    context->GetSceneManager()->PushScene(kCharacterSelectScene);
}

// Looks up the current table by its number in the center, which can fail for a number the server
// has not described.
gmlib::smart_ptr<CClientGameTable> CSceneNetworkGameCenter::CurrentTable(GameThread* context) const {
    const gmlib::smart_ptr<CClientGameCenter> center = context->GetNetwork().GetClientGameCenter();
    if (center.IsEmpty()) return {};
    return center->FindTable(context->GetNetwork().GetNetworkState().currentTable);
}

// False both for a missing table and for one that forbids watching.
bool CSceneNetworkGameCenter::CurrentTableWatchable(GameThread* context) const {
    const gmlib::smart_ptr<CClientGameTable> table = CurrentTable(context);
    return !table.IsEmpty() && table->watchingAllowed;
}

}  // namespace game
