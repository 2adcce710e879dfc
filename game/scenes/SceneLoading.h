// Scene 9: the versus screen while a match loads. Init creates the battle and starts its loading
// thread; Update waits at least 300 frames and for the loading's end, begins the match and hands over
// to the Battle scene. In network play it reports the loading's end and waits for the server's start;
// a spectator fast-forwards through the frames already sent.
//
// A side whose character number has no class in the program starts no loading: the screen names the
// side and the number, and offline the scene returns after 120 frames. A loading that leaves the stage
// or a character out begins no match (Abandon).
#pragma once

#include <cstdint>
#include <string>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/GraphicsFont.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace game {

class IBattle;

// The topic of the versus screen: the lines of `text` (split at LF, trimmed, empty ones dropped),
// the one at `number` mod their count; empty when there is none.
std::string ChooseTopic(const std::string& text, std::uint32_t number);

// The flicker-in of the versus screen: an element with start frame `start` shows on frames start - 18,
// - 14, - 10, - 7, - 4, - 2 and on every frame after `start`.
bool FlickerShown(int frame, int start);

class CSceneLoading : public gmlib::IScene {
public:
    static constexpr int kMinimumFrames = 300;
    // How long an unplayable character's line shows before the scene goes back (offline).
    static constexpr int kUnplayableFrames = 120;
    // Bytes of textures and buffers uploaded per versus-screen frame.
    static constexpr unsigned kUploadBudget = 2u << 20;

    ~CSceneLoading() override;
    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }
    bool IsLoaded() const { return loaded; }
    const std::string& GetTopic() const { return topic; }
    // The second information row says that one round wins the match (the match's own rounds: a
    // replay's in playback).
    bool ShowsOneRoundRow() const { return shownRoundsToWin == 1; }
    // The side whose character cannot be played yet (-1: both can) and the line that says so.
    int GetUnplayableSide() const { return unplayableSide; }
    const std::string& GetUnplayableLine() const { return unplayableLine; }

private:
    void CheckCharacters(GameThread* context);
    void LoadPictures(GameThread* context);
    void CatchUp(GameThread* context, IBattle& battle);
    // A match whose stage or character did not load (a box has named the file) does not start: back
    // to the title, to the replay browser in playback, out of the network as on a lost connection.
    void Abandon(GameThread* context);
    void Replace(GameThread* context);

    int frameCount = 0;
    bool loaded = false;
    gmlib::smart_ptr<dxlib::Texture> characterPictures[2];
    gmlib::smart_ptr<dxlib::Texture> sheet;
    gmlib::smart_ptr<dxlib::Texture> stagePicture;
    gmlib::smart_ptr<dxlib::ISoundBuffer> jingle;
    std::string topic;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    int unplayableSide = -1;
    std::string unplayableLine;
    // What the screen shows: the match's characters, stage, names, rounds and mode.
    int shownCharacter[2] = {0, 0};
    int shownStage = 0;
    std::string shownName[2];
    int shownRoundsToWin = 2;
    int shownMode = 0;
};

}  // namespace game
