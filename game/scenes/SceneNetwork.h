// Scene 3: the first screen of network play. The player picks a server (the local one by port, a
// typed or pasted address, or an entry of the address list) and a user name; the scene connects,
// hands the connection to the game thread, logs in and pushes the game center (4). "network.ini"
// keeps the port, the last typed address and the name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "framework/Socket.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

class CSceneNetwork : public gmlib::IScene {
public:
    enum Row { kLocalRow = 0, kAddressRow = 1, kListRow = 2, kNameRow = 3, kBackRow = 4, kRowCount = 5 };
    enum Message { kNoMessage = -1, kConnecting = 0, kConnectFailed = 1, kBadAddress = 2, kBadClipboard = 4 };
    static constexpr int kMessageFrames = 120;
    static constexpr int kLeaveFrames = 9;
    static constexpr std::uint32_t kReceiveTimeout = 7000;

    // Opens a connection to host and port (the encrypted socket; tests hand in their own).
    using Connector = std::function<gmlib::ISocket*(const char* host, std::uint16_t port)>;

    CSceneNetwork();
    explicit CSceneNetwork(Connector connector);

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetSelectedRow() const { return selected; }
    bool IsEditing() const { return editing; }
    int GetCursor() const { return cursor; }
    int GetListIndex() const { return listIndex; }
    int GetMessage() const { return message; }
    const std::string& GetPortText() const { return portText; }
    const std::string& GetAddressText() const { return addressText; }
    const std::vector<std::string>& GetAddressList() const { return addressList; }
    const std::string& GetName() const { return name; }
    bool IsConnecting() const { return !socket.IsEmpty(); }

private:
    void ReadSettings();
    void ShowMessage(int which);
    void UpdateSocket(GameThread* context);
    void LogIn(GameThread* context);
    void Connect(const char* host, int port);
    void UpdateMenu(GameThread* context, bool confirm);
    void UpdateLocalRow(GameThread* context, bool confirm);
    void UpdateAddressRow(GameThread* context, bool confirm, bool paste);
    void UpdateListRow(GameThread* context, bool confirm);
    void UpdateNameRow(GameThread* context, bool confirm);
    // Up and Down turn the digit at `position` of `text`; else Left and Right move the cursor over
    // `digits`. True when the row used the frame.
    bool EditDigits(GameThread* context, std::string& text, int position, int digits);
    // Left and Right move the cursor over `positions`, wrapping.
    bool MoveCursor(GameThread* context, int positions);
    void Paste();
    void CloseRow();
    void DrawTexts(dxlib::Graphics2D& g) const;
    void DrawMessage(dxlib::Graphics2D& g) const;

    Connector connector;
    int frameCount = 0;
    int selected = kLocalRow;
    bool editing = false;
    int cursor = 0;
    int listIndex = 0;
    int message = kNoMessage;
    int messageFrames = kMessageFrames;
    std::string portText;
    std::string addressText;
    std::vector<std::string> addressList;
    std::string name;
    gmlib::smart_ptr<dxlib::Texture> background;
    gmlib::smart_ptr<gmlib::ISocket> socket;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
};

}  // namespace game
