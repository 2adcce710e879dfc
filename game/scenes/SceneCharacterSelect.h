// Scene 1: the local player picks a character against a 15-second countdown. In arcade mode the
// opponent and the stage follow the arcade ladder of the settings; in practice mode the player then
// picks the second character and a stage from a grid of ten cells (eight stages, two random ones).
// When the choice is complete the screen fades out and the scene pushes Loading (9).
#pragma once

#include <vector>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

class CSceneCharacterSelect : public gmlib::IScene {
public:
    static constexpr int kTimerFrames = 900;
    static constexpr int kFinishFrames = 120;
    static constexpr int kStageCells = 10;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    // The stage of a grid cell: 0..7, or -1 for the two random cells.
    static int StageOfCell(int cell);

    int GetPhase() const { return phase; }
    int GetCursor(int side) const { return cursor[side]; }
    int GetChosenFrames(int side) const { return chosenFrames[side]; }
    int GetStageCell() const { return stageCell; }
    int GetTimer() const { return timer; }
    int GetFinishFrames() const { return finishFrames; }
    int GetFrameCount() const { return frameCount; }

private:
    void LoadStand(int side);
    void Confirm(GameThread* context, int side);
    void Finish(GameThread* context);
    void DrawIcons(dxlib::Graphics2D& g) const;
    void DrawStageGrid(dxlib::Graphics2D& g) const;

    int phase = 0;  // 0 side 0 picks, 1 side 1 picks (practice), 2 stage grid (practice)
    int cursor[2] = {0, 0};
    int chosenFrames[2] = {-1, -1};
    bool practice = false;
    int stageCell = 0;
    int stageChosenFrames = -1;
    int characterCount = 8;
    gmlib::smart_ptr<dxlib::Texture> backgroundTexture;
    gmlib::smart_ptr<dxlib::Texture> circleLargeTexture;
    gmlib::smart_ptr<dxlib::Texture> circleSmallTexture;
    gmlib::smart_ptr<dxlib::Texture> standTexture[2];
    std::vector<gmlib::smart_ptr<dxlib::Texture>> stagePictures;
    int moveFrames[2] = {0, 0};
    int stageMoveFrames = 0;
    int frameCount = 0;
    int timer = kTimerFrames;
    int finishFrames = -1;
    gmlib::smart_ptr<dxlib::ISoundBuffer> music;
};

}  // namespace game
