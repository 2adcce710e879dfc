/*
 * Runs the network menu, with a local port, a typed address, a saved address list, the player name
 * and a back row. Init loads the atlas and reads network.ini. Update first polls a pending socket:
 * while it connects, dash cancels it; once connected, LogIn hands it to the game thread's network,
 * sends the login and pushes the game center scene; any other status shows a failure. Otherwise a
 * showing message holds back input until it times out, and then either the row menu or the open
 * row's editor takes the pad. selected, editing and cursor are shared between the editors and
 * Draw, which uses them to place highlights, cursors and dimming.
 */
#include "game/scenes/SceneNetwork.h"

#include <algorithm>
#include <cstdio>

#include "framework/EncryptedSocket.h"
#include "framework/IniFile.h"
#include "framework/StringUtil.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/NetworkEntry.h"
#include "game/scenes/SceneSupport.h"
#include "platform/winsock/WinSock.h"
#include "platform/winui/Clipboard.h"

namespace game {

using namespace scenes;

namespace {

constexpr int kDefaultPort = 5015;
constexpr int kMaxListEntries = 128;
constexpr D3DCOLOR kTextColor = 0xff70ffff;

// The connector used by the default constructor; the other constructor takes any opener with this
// signature.
gmlib::ISocket* OpenEncrypted(const char* host, std::uint16_t port) {
    return gmlib::CEncryptedSocket::Create(host, port);
}

std::wstring Wide(const std::string& text) {
    std::wstring wide;
    // A failed conversion yields an empty string, so Save then stores an empty value.
    if (gmlib::ToWide(text.c_str(), wide) != 0) wide.clear();
    return wide;
}

// -1 for `minus`, +1 for `plus`, each pressed this frame; `pressed` tells whether either was.
int PressedStep(const GameThread* context, std::uint32_t minus, std::uint32_t plus, bool& pressed) {
    const bool down = Triggered(context, minus);
    const bool up = Triggered(context, plus);
    pressed = down || up;
    // Pressing both at once returns 0 with `pressed` true, so callers play a sound and move
    // nothing.
    return (up ? 1 : 0) - (down ? 1 : 0);
}

void Save(GameThread* context, const wchar_t* section, const wchar_t* key, const std::string& value) {
    context->SaveNetworkSettings(section, key, Wide(value).c_str());
}

}  // namespace

CSceneNetwork::CSceneNetwork() : CSceneNetwork(OpenEncrypted) {}

CSceneNetwork::CSceneNetwork(Connector connector)
    : connector(std::move(connector)),
      addressText("127.000.000.001:05015"),
      name(CheckedName("")),
      font(dxlib::GraphicsFont::Create()) {
    char port[8];
    // The port is kept as five digits ("05015"), so each digit can be turned on its own.
    std::snprintf(port, sizeof port, "%05d", kDefaultPort);
    portText = port;
}

int CSceneNetwork::Init(GameThread*) {
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"network/");
    background = LoadPicture(L"network_all.png");
    files.Pop();
    ReadSettings();
    return 0;
}

void CSceneNetwork::ReadSettings() {
    gmlib::CIniFile ini;
    ini.Load(CConfig::GetInstance().programFolder + L"network.ini");

    int port = ini.GetSection(L"LOCALHOST").GetInt(L"port", kDefaultPort);
    // A port that would not fit five digits, such as 123456, falls back to the default.
    if (port < 0 || port > 99999) port = kDefaultPort;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", port);
    portText = digits;

    const std::string address =
        ShiftJis(ini.GetSection(L"LAST_INPUT_ADDRESS").GetString(L"address", L"127.0.0.1:5015").c_str());
    ToFixedAddress(address.c_str(), addressText);

    const gmlib::IIniFileSection& list = ini.GetSection(L"INPUT_ADDRESS_LIST");
    // Keys "0", "1", ... are read until the first missing one, so a gap ends the list; at most
    // kMaxListEntries entries are read.
    for (int n = 0; n < kMaxListEntries; ++n) {
        const std::wstring key = FormatWString(L"%d", n);
        if (!list.HasKey(key)) break;
        addressList.push_back(ShiftJis(list.GetString(key, L"").c_str()));
    }

    // The stored name is cut to kNameLength wide characters before the check.
    const std::wstring stored = ini.GetSection(L"USER").GetString(L"name", L"NO NAME").substr(0, kNameLength);
    // Checked before the conversion: a character the code page lacks would come out as "?".
    const bool ascii = std::all_of(stored.begin(), stored.end(), [](wchar_t c) { return c < 0x80; });
    // A name with any non-ASCII character is replaced by CheckedName of an empty string.
    name = CheckedName(ascii ? ShiftJis(stored.c_str()) : std::string());
}

void CSceneNetwork::ShowMessage(int which) {
    message = which;
    // Resetting the count restarts the message's display time.
    messageFrames = 0;
}

void CSceneNetwork::Update(GameThread* context) {
    // Both counters advance every frame, even while a message holds back input.
    ++frameCount;
    ++messageFrames;
    // Read before any branch so every editor sees this frame's presses.
    const bool confirm = Triggered(context, kPadRightWeapon);
    const bool paste = Triggered(context, kPadLeftWeapon);

    // A socket is held only while a connection is pending; LogIn and cancellation release it.
    if (!socket.IsEmpty()) {
        socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
        switch (socket->GetStatus()) {
            case gmlib::SocketStatus::Connecting:
                if (Triggered(context, kPadDash)) {
                    PlayCursorSound(context, GameThread::kCursorCancel);
                    ShowMessage(kNoMessage);
                    socket.Release();
                }
                return;
            case gmlib::SocketStatus::Connected:
                LogIn(context);
                return;
            // Any other status counts as a failure; the message just set then makes the check
            // below return.
            default:
                ShowMessage(kConnectFailed);
                socket.Release();
                break;
        }
    }
    // A message blocks all menu input until kMessageFrames frames have passed.
    if (message != kNoMessage) {
        if (messageFrames >= kMessageFrames) message = kNoMessage;
        return;
    }
    if (!editing) {
        UpdateMenu(context, confirm);
        return;
    }
    switch (selected) {
        case kLocalRow:
            UpdateLocalRow(context, confirm);
            break;
        case kAddressRow:
            UpdateAddressRow(context, confirm, paste);
            break;
        case kListRow:
            UpdateListRow(context, confirm);
            break;
        case kNameRow:
            UpdateNameRow(context, confirm);
            break;
        default:
            // The back row counts cursor up as frames and leaves at kLeaveFrames; Draw uses the
            // same count to animate the button.
            if (++cursor == kLeaveFrames) context->GetSceneManager()->PopScene();
            break;
    }
}

void CSceneNetwork::LogIn(GameThread* context) {
    socket->SetReceiveTimeout(kReceiveTimeout);
    context->GetNetwork().SetClientGameCenter(gmlib::smart_ptr<CClientGameCenter>(new CClientGameCenter));

    MatchServerProtocol::C2S_Login login;
    login.version = MatchServerProtocol::kProtocolVersion;
    // Copies exactly kNameLength characters, so name must hold at least that many.
    std::copy_n(name.begin(), kNameLength, login.name.begin());
    login.controlType = CConfig::GetInstance().twinStick ? 1 : 0;
    // The network state is reset and the socket installed under the lock, since the input thread
    // reads them too.
    context->Lock();
    // The message serial in it is the input thread's too.
    context->GetNetwork().GetNetworkState() = ClientNetworkState{};
    context->GetNetwork().SetSocket(socket);
    // The network now holds the socket; releasing it here stops Update from polling it.
    socket.Release();
    context->GetNetwork().SendWithSerial(login);
    context->Unlock();

    ShowMessage(kConnecting);
    context->GetSceneManager()->PushScene(kNetworkGameCenterScene);
}

void CSceneNetwork::Connect(const char* host, int port) {
    // The socket's status is polled from the next Update on.
    socket = gmlib::smart_ptr<gmlib::ISocket>(connector(host, static_cast<std::uint16_t>(port)));
    ShowMessage(kConnecting);
    CloseRow();
}

void CSceneNetwork::CloseRow() {
    editing = false;
}

void CSceneNetwork::UpdateMenu(GameThread* context, bool confirm) {
    // frameCount is already 1 on the first Update, so confirm takes effect only from the fifth
    // frame.
    if (confirm && frameCount >= 5) {
        // The list row does not open on an empty list, so UpdateListRow can index addressList.
        if (selected == kListRow && addressList.empty()) return;
        PlayCursorSound(context,
                        selected == kBackRow ? GameThread::kCursorCancel : GameThread::kCursorDecide);
        editing = true;
        cursor = 0;
    } else if (Triggered(context, kPadDash)) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        selected = kBackRow;
        editing = true;
        cursor = 0;
    } else {
        bool pressed = false;
        const int step = PressedStep(context, kPadUp, kPadDown, pressed);
        if (!pressed) return;
        PlayCursorSound(context, GameThread::kCursorMove);
        // Wraps: from row 0, up goes to row kRowCount - 1.
        selected = (selected + step + kRowCount) % kRowCount;
    }
}

bool CSceneNetwork::EditDigits(GameThread* context, std::string& text, int position, int digits) {
    bool pressed = false;
    // Up turns the digit forward and down turns it back; without a turn, left and right move the
    // cursor.
    const int turn = PressedStep(context, kPadDown, kPadUp, pressed);
    if (pressed) {
        PlayCursorSound(context, GameThread::kCursorMove);
        text[static_cast<std::size_t>(position)] = TurnDigit(text[static_cast<std::size_t>(position)], turn);
        return true;
    }
    return MoveCursor(context, digits);
}

bool CSceneNetwork::MoveCursor(GameThread* context, int positions) {
    bool pressed = false;
    const int move = PressedStep(context, kPadLeft, kPadRight, pressed);
    if (!pressed) return false;
    PlayCursorSound(context, GameThread::kCursorMove);
    // With five positions, left from 0 goes to 4.
    cursor = (cursor + move + positions) % positions;
    return true;
}

void CSceneNetwork::UpdateLocalRow(GameThread* context, bool confirm) {
    if (confirm) {
        PlayCursorSound(context, GameThread::kCursorDecide);
        // A port of 0 counts as invalid.
        const int port = ValidPort(portText);
        if (port == 0) {
            ShowMessage(kBadAddress);
            return;
        }
        // to_string drops the leading zeros: "05015" is saved as 5015.
        Save(context, L"LOCALHOST", L"port", std::to_string(port));
        Connect("127.0.0.1", port);
    } else if (Triggered(context, kPadDash)) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        CloseRow();
    } else {
        EditDigits(context, portText, cursor, 5);
    }
}

void CSceneNetwork::UpdateAddressRow(GameThread* context, bool confirm, bool paste) {
    if (confirm) {
        PlayCursorSound(context, GameThread::kCursorDecide);
        int f[5] = {};
        std::sscanf(addressText.c_str(), "%d.%d.%d.%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4]);
        char dotted[20];
        std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", f[0], f[1], f[2], f[3]);
        if (f[4] < 1 || f[4] > 65535 || inet_addr(dotted) == INADDR_NONE) {
            ShowMessage(kBadAddress);
            return;
        }
        char saved[32];
        std::snprintf(saved, sizeof saved, "%s:%d", dotted, f[4]);
        // The stored address is this normalized form.
        Save(context, L"LAST_INPUT_ADDRESS", L"address", saved);
        Connect(dotted, f[4]);
    } else if (paste) {
        Paste();
    } else if (Triggered(context, kPadDash)) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        CloseRow();
    } else {
        EditDigits(context, addressText, AddressDigitPosition(cursor), kAddressDigits);
    }
}

void CSceneNetwork::Paste() {
    if (!OpenClipboard(nullptr)) return;
    if (HANDLE data = GetClipboardData(CF_TEXT); data != nullptr) {
        // The text is copied before GlobalUnlock, so it outlives the lock.
        const std::string text(static_cast<const char*>(GlobalLock(data)));
        GlobalUnlock(data);
        if (text.size() >= 9 && text.size() <= 255 && !ToFixedAddress(text.c_str(), addressText))
            ShowMessage(kBadClipboard);
    }
    CloseClipboard();
}

void CSceneNetwork::UpdateListRow(GameThread* context, bool confirm) {
    if (confirm) {
        PlayCursorSound(context, GameThread::kCursorDecide);
        std::string host;
        int port = 0;
        // Each entry is split into host and port; an entry that does not split shows kBadAddress.
        if (!SplitListEntry(addressList[static_cast<std::size_t>(listIndex)], host, port)) {
            ShowMessage(kBadAddress);
            return;
        }
        Connect(host.c_str(), port);
    } else if (Triggered(context, kPadDash)) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        CloseRow();
    } else {
        bool pressed = false;
        const int step = PressedStep(context, kPadDown, kPadUp, pressed);
        if (!pressed) return;
        PlayCursorSound(context, GameThread::kCursorMove);
        const int n = static_cast<int>(addressList.size());
        // The double modulo keeps a negative step in range: with 3 entries, index 0 and step -1
        // give ((-1 % 3) + 3) % 3 = 2.
        if (n > 0) listIndex = ((listIndex + step) % n + n) % n;
    }
}

void CSceneNetwork::UpdateNameRow(GameThread* context, bool confirm) {
    if (confirm) {
        PlayCursorSound(context, GameThread::kCursorDecide);
        CloseRow();
        // The name is checked again and saved trimmed; the row closes first.
        name = CheckedName(name);
        Save(context, L"USER", L"name", TrimmedName(name));
        return;
    }
    const auto at = static_cast<std::size_t>(cursor);
    if (Triggered(context, kPadDash)) {
        // Dash blanks the character under the cursor and keeps the row open.
        name[at] = ' ';
        return;
    }
    auto repeats = [context](std::uint32_t mask) {
        const std::uint32_t held = context->GetButtonHoldFrames(mask);
        // Fires on the first held frame, then on frames 20, 25, 30 and so on while the button is
        // held.
        return held == 1 || (held >= 20 && held % 5 == 0);
    };
    // Up steps the character forward and down steps it back; holding both cancels out.
    const int step = (repeats(kPadUp) ? 1 : 0) - (repeats(kPadDown) ? 1 : 0);
    if (step != 0) {
        PlayCursorSound(context, GameThread::kCursorMove);
        name[at] = StepNameCharacter(name[at], step);
        return;
    }
    MoveCursor(context, static_cast<int>(kNameLength));
}

void CSceneNetwork::Draw(GameThread*) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* atlas = background.get();
    g.DrawTextureRect(atlas, 0, 0, RECT{0, 0, 640, 480}, 0);
    // Row highlights are 80 pixels apart: row 2 is drawn at y 256 from atlas y 640 to 720.
    if (selected != kBackRow)
        g.DrawTextureRect(atlas, 0, 96 + 80 * selected,
                          RECT{0, 480 + 80 * selected, 640, 560 + 80 * selected}, 0);

    if (editing) {
        // The cursor cycles through three atlas frames, each held for 10 frames.
        const int frame = (frameCount / 10) % 3;
        const RECT cursorFrame{7 + 32 * frame, 807, 25 + 32 * frame, 841};
        if (selected == kLocalRow) g.DrawTextureRect(atlas, 360 + 16 * cursor, 137, cursorFrame, 0);
        if (selected == kAddressRow)
            g.DrawTextureRect(atlas, 152 + 16 * AddressDigitPosition(cursor), 217, cursorFrame, 0);
        if (selected == kNameRow) g.DrawTextureRect(atlas, 224 + 16 * cursor, 377, cursorFrame, 0);
        if (selected == kListRow) g.DrawTextureRect(atlas, 104, 281, RECT{464, 832, 896, 896}, 0);
    }

    int backY = 192;
    // The back button's strip is at y 192, or 144 when selected. While leaving it moves from 96
    // (cursor 0 to 2) to 48 (3 to 5) to 0 (6 on).
    if (selected == kBackRow) backY = editing ? 96 - 48 * std::min(cursor / 3, 2) : 144;
    g.DrawTextureRect(atlas, 5, 475, RECT{641, backY, 824, backY + 48}, dxlib::kAnchorBottom);

    DrawTexts(g);
    if (editing) {
        g.primitiveColor = 0x80000000;
        // Dims everything above and below the selected row's 80-pixel band: for row 1, y 0 to 176
        // and from 256 down.
        g.FillRect(0, 0, 640, 96 + 80 * selected);
        g.FillRect(0, 176 + 80 * selected, 640, 480 - (176 + 80 * selected));
    }
    DrawMessage(g);
}

void CSceneNetwork::DrawTexts(dxlib::Graphics2D& g) const {
    g.primitiveColor = kTextColor;
    g.DrawText(font, 16, 24, 200, 141, ("localhost:" + portText).c_str(), 0);
    g.DrawText(font, 16, 24, 152, 221, addressText.c_str(), 0);
    g.DrawText(font, 16, 24, 224, 381, name.c_str(), 0);
    // Centred on the screen as the other rows' texts are.
    static const std::string kNoList = "No list";
    const std::string& entry =
        addressList.empty() ? kNoList : addressList[static_cast<std::size_t>(listIndex)];
    // An empty entry has no width to share out: nothing is drawn for it.
    if (entry.empty()) return;
    // The glyph width shrinks so the entry fits in 416 pixels: a 52-character entry gets 8, and
    // widths never exceed 16.
    const float width = std::min(416.0f / static_cast<float>(entry.size()), 16.0f);
    g.DrawText(font, width, 24, 320, 301, entry.c_str(), dxlib::kAnchorCenterX);
}

void CSceneNetwork::DrawMessage(dxlib::Graphics2D& g) const {
    const dxlib::Texture* atlas = background.get();
    const RECT box{0, 848, 448, 912};
    const int center = dxlib::kAnchorCenterX | dxlib::kAnchorCenterY;
    g.primitiveColor = kTextColor;
    if (message == kBadClipboard) {
        g.DrawTextureRect(atlas, 320, 240, box, center);
        g.DrawText(font, 12, 20, 320, 230, ShiftJis(L"クリップボードの書式が").c_str(), center);
        g.DrawText(font, 12, 20, 320, 250, ShiftJis(L"数.数.数.数:数 になっていません").c_str(), center);
    } else if (message >= kConnecting) {
        g.DrawTextureRect(atlas, 320, 240, box, center);
        // The text blinks off during the sixth 10-frame slot of every 60 frames.
        if ((messageFrames / 10) % 6 != 5)
            g.DrawTextureRect(atlas, 320, 240, RECT{640, 240 + 32 * message, 1024, 272 + 32 * message},
                              center);
    } else if (editing && selected == kAddressRow) {
        g.DrawTextureRect(atlas, 320, 292, box, center);
        g.DrawText(font, 12, 20, 320, 282, ShiftJis(L"Left Weaponボタンで").c_str(), center);
        g.DrawText(font, 12, 20, 320, 302, ShiftJis(L"クリップボードから貼り付けられます").c_str(), center);
    }
}

}  // namespace game
