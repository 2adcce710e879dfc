// Scene 10: runs the match that the Loading scene created. Each frame it takes the pair of pad words
// for the mode (offline the input history's entry "InputDelay" frames old, a network player the
// newest, a spectator the watch frames, replay playback the newest with slow motion), steps the
// battle, handles the buttons the scene owns, and at the end of the match chooses the next scene.
#pragma once

#include "framework/Scene.h"

namespace game {

class IBattle;

// The offline input delay: "InputDelay" with 11 taken as 3.
int OfflineInputDelay(int inputDelay);
// The winner word of a network match's result: 0 side 0 won more rounds, 1 side 1, 2 even.
int MatchWinner(int wins0, int wins1);

class CSceneBattle : public gmlib::IScene {
public:
    static constexpr int kMaxSlowSpeed = 6;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }
    bool IsReplayPaused() const { return replayPaused; }
    int GetSlowSpeed() const { return slowSpeed; }

private:
    // The first part of a frame: false when the scene left for a pause.
    bool StepBattle(GameThread* context, IBattle& battle);
    void StepWatched(GameThread* context, IBattle& battle);
    bool StepReplay(GameThread* context, IBattle& battle);
    bool StepOffline(GameThread* context, IBattle& battle);
    // The second part: the end of the match.
    void EndNetworkMatch(GameThread* context, IBattle& battle);
    void EndArcadeMatch(GameThread* context, IBattle& battle);

    int frameCount = 0;
    bool resultSent = false;
    bool replayPaused = false;
    int slowSpeed = 0;
};

}  // namespace game
