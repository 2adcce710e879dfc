// Scene 12: the replay browser. It lists the folders and ".rep" files below "replay/", shows the
// players, characters, stage and version of the file under the cursor, and plays one file or every
// file from the cursor to the end of the folder, with or without the names. The folder stack and the
// playlist live in the game thread and the settings, so that the browser, made anew after each
// replay, goes on with the playlist or comes back where it was.
#pragma once

#include <string>
#include <vector>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "game/battle/ReplayFile.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

struct ReplayFolder;

// A header the game can play: magic set, version 2.04.xx, characters and stage below 8.
bool IsPlayableHeader(const ReplayHeader& header);

// The window of visible rows for `cursor` in a list of `rows`: one row of margin above and below.
int ScrollTop(int top, int cursor, int rows);

class CSceneVideoSelect : public gmlib::IScene {
public:
    static constexpr int kVisibleRows = 12;
    static constexpr int kPageRows = 12;
    static constexpr int kRowHeight = 26;
    enum MenuState { kBrowsing = 0, kPlayMenu = 1, kErrorMessage = 2 };

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;
    // Refills the folders and files from the folder `path` ("replay/" + a subpath ending in "/"),
    // each sorted by name in byte order.
    virtual void ScanReplays(const std::string& path);
    // Loads the header of row `index` of the folder "replay/" + `subpath`; magic 0 when there is none.
    virtual void OpenReplay(int index, const std::string& subpath);
    // Starts the first playable file of the playlist, taking the files it passes (`consumed` counts
    // them). False when the playlist ran out.
    static bool PlayNextReplay(int* consumed, GameThread* context);

    const std::vector<std::string>& GetFolders() const { return folders; }
    const std::vector<std::string>& GetFiles() const { return files; }
    const ReplayHeader& GetHeader() const { return header; }
    int GetMenuState() const { return menuState; }
    int GetMenuCursor() const { return menuCursor; }
    int GetRowCount() const { return static_cast<int>(folders.size() + files.size()); }

private:
    void UpdateBrowsing(GameThread* context, bool up, bool down, bool confirm, bool cancel,
                        bool& folderChanged);
    void UpdateMenu(GameThread* context, bool up, bool down, bool confirm, bool cancel);
    void PlayFromMenu(GameThread* context, ReplayFolder& top);
    void DrawInformation(dxlib::Graphics2D& g, bool namesHidden) const;

    int frameCount = 0;
    std::vector<std::string> folders;
    ReplayHeader header;
    std::vector<std::string> files;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    gmlib::smart_ptr<dxlib::Texture> sheet;
    gmlib::smart_ptr<dxlib::Texture> characterPictures[8][2];
    gmlib::smart_ptr<dxlib::Texture> stagePictures[8];
    struct Menu {
        std::string title;
        std::vector<std::string> items;
    };
    Menu menus[3];
    int menuState = kBrowsing;
    int menuCursor = 0;
    // A copy of the top folder entry for drawing.
    int shownCursor = 0;
    int shownTop = 0;
};

}  // namespace game
