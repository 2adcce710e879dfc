// Scene 4: the lobby of network play. It lists the server's tables, lets the player queue at one,
// watch its match, leave, stop watching or play practice while waiting, and sends each choice to the
// server. The server's answers come back through the network step, which also takes the player on to
// character select and the battle; this scene only pushes practice or pops itself (back to the
// network scene, giving up the connection).
#pragma once

#include <string>
#include <vector>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

class CClientGameTable;

class CSceneNetworkGameCenter : public gmlib::IScene {
public:
    // Inputs are ignored for this many first frames.
    static constexpr int kLockoutFrames = 5;

    // Lets go of a battle left from a match, sends the ready message, resets the match description
    // to a network one and brings the current table into view. Returns 0.
    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }
    int GetMenuCursor() const { return menuCursor; }
    bool IsMenuHidden() const { return menuHidden; }
    bool HasMirrorPicture() const { return !mirrorTexture.IsEmpty(); }

private:
    struct Inputs {
        bool confirm = false;
        bool back = false;
        bool up = false;
        bool down = false;
    };
    Inputs ReadInputs(const GameThread* context) const;
    void UpdateHiddenMenu(GameThread* context, const Inputs& in, int tables);
    void Move(GameThread* context, const Inputs& in, int tables);
    void Confirm(GameThread* context);
    void StartPractice(GameThread* context);
    static int TableCount(const GameThread* context);
    // The menu options that ask to watch the current table's match.
    static bool IsWatchOption(int lobbyState, int option);
    // The current table, or empty when the list holds none there.
    gmlib::smart_ptr<CClientGameTable> CurrentTable(GameThread* context) const;
    bool CurrentTableWatchable(GameThread* context) const;

    void DrawRow(dxlib::Graphics2D& g, GameThread* context, int row, int table) const;
    void DrawScrolling(dxlib::Graphics2D& g, int tables, int firstRow) const;
    void DrawMenu(dxlib::Graphics2D& g, GameThread* context) const;

    int frameCount = 0;
    int menuCursor = 0;
    bool menuHidden = false;
    gmlib::smart_ptr<dxlib::Texture> backgroundTexture;
    gmlib::smart_ptr<dxlib::Texture> mirrorTexture;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    // By lobby state; entry 0 (browsing) has no menu.
    std::string menuTitles[6];
    std::vector<std::string> menuOptions[6];
};

}  // namespace game
