/*
 * Runs the versus screen shown while a match loads. Init settles the match description, with a
 * fresh seed and the configured rounds in arcade and practice. It checks that both sides'
 * characters can be created, creates the battle, copies what the screen shows into the shown*
 * fields, then loads the pictures, jingle and topic and starts the battle's loading. Update runs
 * once per frame: it uploads pending resources within a budget and waits for the minimum frames
 * and the loading's end. It then begins the match and, once the match info says loading is done
 * and start is allowed, swaps itself for the Battle scene; a spectator first steps through the
 * queued watch frames. Draw reads only frameCount and the fields Init filled, bringing elements in
 * at fixed frames.
 */
#include "game/scenes/SceneLoading.h"

#include <cmath>

#include "framework/Random.h"
#include "framework/StringUtil.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/app/SceneManager.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/ReplayFile.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Direct3D.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"
#include "platform/win32/Time.h"

namespace game {

using namespace scenes;

namespace {

// Regions of "versus/versus_all.png".
constexpr RECT kBackground{0, 0, 640, 480};
constexpr RECT kBanner{0, 512, 640, 544};
// Stage name strips are stacked 32 pixels apart from y 546: stage 2 takes y 610 to 642.
RECT StageNameStrip(int stage) {
    return RECT{0, 546 + 32 * stage, 384, 578 + 32 * stage};
}
// Name placeholders: side 0, side 1, side 1 in replay playback.
constexpr RECT kNamePlaceholder[3] = {{640, 0, 832, 32}, {640, 32, 832, 64}, {640, 64, 832, 96}};
// Information rows are 24 pixels tall from y 96: row 3 takes y 168 to 192.
RECT InformationRow(int row) {
    return RECT{640, 96 + 24 * row, 960, 120 + 24 * row};
}
// Takes the place of information row 1 when one round wins the match.
constexpr RECT kOneRoundRow{640, 192, 960, 216};
constexpr RECT kLoadingStrip{640, 224, 896, 256};
// Where each side's figure and character name stand: beside the side's player name (placed at
// (299, 22) and (155, 168)), side 0 at the top right, side 1 at the left.
constexpr POINT kFigureAt[2] = {{496, 8}, {16, 120}};
constexpr POINT kCharacterNameAt[2] = {{299, 58}, {155, 204}};
// The stage's picture and name strip under side 1's name, clear of the information rows.
constexpr POINT kStagePictureAt{160, 250};
constexpr int kStageNameY = 380;
constexpr int kBannerY = 448;
constexpr POINT kLoadingAt{4, 4};

// Slides in from x 640 toward 0, shrinking by 8% a frame: at `start` it is 640, ten frames later
// 640 * 0.92^10 ≈ 278. Callers only pass frames at or after `start`.
int SlideX(int frame, int start) {
    return static_cast<int>(640.0 * std::pow(0.92, frame - start));
}

}  // namespace

std::string ChooseTopic(const std::string& text, std::uint32_t number) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitString(text, '\n')) {
        std::string trimmed = TrimString(line);
        if (!trimmed.empty()) lines.push_back(std::move(trimmed));
    }
    // Text with no non-blank line yields an empty topic, which Draw skips.
    if (lines.empty()) return {};
    // With three kept lines and number 7, this picks lines[1].
    return lines[number % lines.size()];
}

bool FlickerShown(int frame, int start) {
    // The start frame itself stays hidden: for start 30 the element shows on frames 12, 16, 20,
    // 23, 26 and 28, then from 31 on.
    if (frame > start) return true;
    for (int before : {18, 14, 10, 7, 4, 2})
        if (frame == start - before) return true;
    return false;
}

CSceneLoading::~CSceneLoading() = default;

int CSceneLoading::Init(GameThread* context) {
    BattleInfo& info = context->GetBattleInfo();
    // Update hands over only when both flags are true; offline it sets loadingDone itself once the
    // match begins.
    info.loadingDone = false;
    info.startAllowed = false;
    // The other modes keep the seed and rounds already in the info.
    if (info.mode == kArcadeMode || info.mode == kPracticeMode) {
        info.seed = static_cast<int>(timeGetTime());
        info.roundsToWin = CConfig::GetInstance().roundsToWin;
    }
    // These modes need no start signal; network and watch modes leave startAllowed false here.
    if (info.mode == kArcadeMode || info.mode == kPracticeMode || info.mode == kPlaybackMode)
        info.startAllowed = true;

    // Any earlier battle is released before a new one is created.
    context->ReleaseBattle();
    CheckCharacters(context);
    // A battle is created only when CheckCharacters found no unplayable side.
    if (unplayableSide < 0) context->SetBattle(gmlib::smart_ptr<IBattle>(CreateBattle(info)));
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty() && info.mode == kWatchMode) battle->SetBgmEnabled(false);

    // What the screen shows: the battle's own description (a replay's, names hidden or not) when
    // there is one.
    const BattleInfo& shown = battle.IsEmpty() ? info : *battle->GetBattleInfo();
    for (int side = 0; side < 2; ++side) {
        // With an unplayable side, shownCharacter keeps what CheckCharacters set, which in
        // playback comes from the replay header.
        if (unplayableSide < 0) shownCharacter[side] = CheckedIndex(shown.characterId[side], kCharacterCount);
        shownName[side] = shown.playerName[side];
    }
    shownStage = CheckedIndex(shown.stageId, kStageCount);
    shownRoundsToWin = shown.roundsToWin;
    // The mode comes from the scene's own info, not from the battle's description.
    shownMode = info.mode;

    LoadPictures(context);
    // The loading starts only after the versus pictures are loaded.
    if (!battle.IsEmpty()) battle->StartLoading();
    return 0;
}

void CSceneLoading::CheckCharacters(GameThread* context) {
    const BattleInfo& info = context->GetBattleInfo();
    int numbers[2] = {info.characterId[0], info.characterId[1]};
    // Playback checks the replay's characters, not those in the match info.
    if (info.mode == kPlaybackMode) {
        ReplayHeader header;
        ReplayFile::SetHeaderDefaults(header);
        // An unreadable file makes no battle; the first Update then goes back.
        if (ReplayFile::LoadHeader(info.replayPath, header) != 0) return;
        numbers[0] = header.characterId[0];
        numbers[1] = header.characterId[1];
    }
    // Side 0 is checked first; when it fails, side 1 is neither checked nor given a shownCharacter
    // and keeps 0.
    for (int side = 0; side < 2; ++side) {
        shownCharacter[side] = CheckedIndex(numbers[side], kCharacterCount);
        // The created player is only tested for emptiness and then discarded.
        if (CreatePlayer(numbers[side], side).IsEmpty()) {
            unplayableSide = side;
            unplayableLine =
                FormatString("%dP: character %02d cannot be played yet", side + 1, numbers[side]);
            return;
        }
    }
}

void CSceneLoading::LoadPictures(GameThread* context) {
    FileLoader& files = FileLoader::GetInstance();
    // Each Push is paired with a Pop, so each load resolves its file name against one folder only.
    files.Push(L"versus/");
    sheet = LoadPicture(L"versus_all.png");
    jingle = gmlib::smart_ptr<dxlib::ISoundBuffer>(
        dxlib::DirectSound::GetInstance()->LoadSound(&files, L"jingle_vs.wav"));
    if (!jingle.IsEmpty()) jingle->Play(0);
    // Playback shows no topic.
    if (context->GetBattleInfo().mode != kPlaybackMode) {
        std::string text;
        if (files.ReadText(text, L"topic.txt") == 0) {
            // Seeding by an array that holds the millisecond clock picks a different line from run
            // to run.
            gmlib::CRandomMT random(0);
            const std::uint32_t key[2] = {0, timeGetTime()};
            random.InitByArray(key, 2);
            topic = ChooseTopic(text, random.Next32());
        }
    }
    files.Pop();
    // Stage 3 reads from "field/03/".
    files.Push(NumberedName(L"field/%02d/", shownStage));
    stagePicture = LoadPicture(L"versus.png", 0xFF000000);
    files.Pop();
    for (int side = 0; side < 2; ++side) {
        files.Push(L"versus/character/");
        wchar_t name[32];
        // Character 5 on side 1 loads "chr_05_01.png"; each side has its own picture.
        std::swprintf(name, 32, L"chr_%02d_%02d.png", shownCharacter[side], side);
        characterPictures[side] = LoadPicture(name);
        files.Pop();
    }
    font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
}

void CSceneLoading::Update(GameThread* context) {
    BattleInfo& info = context->GetBattleInfo();
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (battle.IsEmpty()) {
        // No battle: a character that cannot be played (offline the line shows for a while; online
        // the server's loading time-out ends the seat), or a replay that could not be read.
        const bool online = info.mode == kNetworkMode || info.mode == kWatchMode;
        // With no battle, an unreadable replay (unplayableSide still -1) leaves at once. Offline,
        // an unplayable side leaves on the call where frameCount is 119, the 120th frame. Online
        // it never leaves here.
        if (unplayableSide < 0 || (!online && frameCount + 1 >= kUnplayableFrames))
            context->GetSceneManager()->PopScene();
        ++frameCount;
        return;
    }
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!loaded) {
        // Uploading at most kUploadBudget bytes a frame spreads the uploads over the versus
        // screen.
        if (device) device->UploadPendingResources(kUploadBudget);
        // A loading that ended incomplete is abandoned; returning here skips the frame count.
        if (!battle->IsLoading() && battle->IsLoadIncomplete()) {
            Abandon(context);
            return;
        }
        // Even a quick loading keeps the screen up for kMinimumFrames frames.
        if (frameCount >= kMinimumFrames && !battle->IsLoading()) {
            loaded = true;
            battle->BeginMatch();
            // Nothing waits to upload when the battle's first frame is drawn.
            if (device)
                while (device->UploadPendingResources(~0u) != 0) {
                }
            // Network mode leaves loadingDone false after reporting, so the scene keeps waiting
            // for the flag.
            if (info.mode == kNetworkMode) {
                context->GetNetwork().SendWithSerial(MatchServerProtocol::C2S_LoadingDone{});
            } else {
                info.loadingDone = true;
                context->ClearInputQueue();  // what was pressed on the versus screen is not played
            }
        }
    }
    // Checked every frame once loaded. A spectator stays here, catching up, until the queue is
    // empty.
    if (loaded && info.loadingDone && info.startAllowed) {
        if (info.mode == kWatchMode)
            CatchUp(context, *battle);
        else
            Replace(context);
    }
    ++frameCount;
}

void CSceneLoading::CatchUp(GameThread* context, IBattle& battle) {
    std::deque<WatchFrame>& frames = context->GetNetwork().GetWatchFrames();
    const DWORD start = timeGetTime();
    // Steps frames in batches of 10 and checks the clock between batches, so each Update spends
    // about 10 ms. The unsigned DWORD difference stays correct across the clock's wrap.
    while (!frames.empty() && timeGetTime() - start < 10) {
        for (int i = 0; i < 10 && !frames.empty(); ++i) {
            battle.Step(frames.front().pad0, frames.front().pad1);
            frames.pop_front();
        }
    }
    // While frames remain, the next Update continues the catch-up.
    if (frames.empty()) Replace(context);
}

void CSceneLoading::Abandon(GameThread* context) {
    // The mode is read before ReleaseBattle.
    const int mode = context->GetBattleInfo().mode;
    context->ReleaseBattle();
    if (mode == kNetworkMode || mode == kWatchMode)
        context->GetNetwork().LoseConnection();
    else if (mode == kPlaybackMode)
        context->GetSceneManager()->PopScene();
    else
        PopScenesDownTo(*context->GetSceneManager(), kTitleScene);
}

void CSceneLoading::Replace(GameThread* context) {
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    // Popping first and then pushing puts the Battle scene in the loading scene's place on the
    // stack.
    scenes->PopScene();
    scenes->PushScene(kBattleScene);
}

void CSceneLoading::Draw(GameThread*) {
    const int f = frameCount;
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* s = sheet.get();
    g.DrawTextureRect(s, 0, 0, kBackground, 0);

    // Side 0's figure and name come in at frame 60 and side 1's at frame 90.
    const int characterStart[2] = {60, 90};
    for (int side = 0; side < 2; ++side) {
        if (!FlickerShown(f, characterStart[side])) continue;
        const dxlib::Texture* picture = characterPictures[side].get();
        g.DrawTextureRect(picture, kFigureAt[side].x, kFigureAt[side].y, kVersusFigure, 0);
        g.DrawTextureRect(picture, kCharacterNameAt[side].x, kCharacterNameAt[side].y, kVersusName, 0);
    }
    // The banner slides in from frame 30 and the stage name from frame 120.
    if (f >= 30) g.DrawTextureRect(s, SlideX(f, 30), kBannerY, kBanner, 0);
    if (f >= 120) g.DrawTextureRect(s, SlideX(f, 120), kStageNameY, StageNameStrip(shownStage), 0);

    if (FlickerShown(f, 30)) {
        const POINT nameAt[2] = {{299, 22}, {155, 168}};
        for (int side = 0; side < 2; ++side) {
            if (shownName[side].empty()) {
                // An empty name shows a placeholder strip: strip 0 for side 0, strip 1 for side 1,
                // or strip 2 for side 1 in playback.
                const int strip = side == 0 ? 0 : (shownMode == kPlaybackMode ? 2 : 1);
                g.DrawTextureRect(s, nameAt[side].x, nameAt[side].y, kNamePlaceholder[strip], 0);
            } else {
                DrawShadowedText(g, font, shownName[side], nameAt[side].x, nameAt[side].y, 16.0f, 24.0f,
                                 0xffffffff, 0xff000000, 1);
            }
        }
    }
    for (int row = 0; row < 4; ++row) {
        // The rows come in at frames 105, 120, 135 and 150.
        if (!FlickerShown(f, 105 + 15 * row)) continue;
        const RECT source = row == 1 && ShowsOneRoundRow() ? kOneRoundRow : InformationRow(row);
        g.DrawTextureRect(s, 384, 288 + 24 * row, source, 0);
    }
    // The stage picture comes in at frame 180.
    if (FlickerShown(f, 180))
        g.DrawTexture(stagePicture.get(), kStagePictureAt.x, kStagePictureAt.y, 213, 123, 0, 0, 213, 123, 0);
    if (!topic.empty()) {
        // The glyph width shrinks so the topic fits in 640 pixels: an 80-byte topic gets 8, and
        // widths never exceed 12.
        const float w = std::min(12.0f, 640.0f / static_cast<float>(topic.size()));
        g.primitiveColor = 0xff70ffff;
        g.DrawText(font, w, 24.0f, 320, 428, topic.c_str(), dxlib::kAnchorCenterX);
    }
    // The unplayable line replaces the pulsing loading strip.
    if (!unplayableLine.empty()) {
        g.primitiveColor = 0xc0000000;
        g.FillRect(0, 228, 640, 40);
        DrawShadowedText(g, font, unplayableLine, 320, 236, 12.0f, 24.0f, 0xffff8080, 0xff000000, 1,
                         dxlib::kAnchorCenterX);
    } else {
        // The alpha pulses once every 120 frames: at f % 120 = 0 the wave is 0.5, and it peaks
        // near 30.
        const double wave = (std::sin(2.0 * 3.14159265358979 * (f % 120) / 119.0) + 1.0) / 2.0;
        g.textureColor = static_cast<D3DCOLOR>(static_cast<int>(255.0 * wave)) << 24 | 0xffffff;
        g.DrawTextureRect(s, kLoadingAt.x, kLoadingAt.y, kLoadingStrip, 0);
        // The texture colour is reset to opaque white so later draws are not faded.
        g.textureColor = 0xffffffff;
    }
    if (f < 16) {
        // Fades from black over the first 16 frames: at f = 8 the alpha is 255 - 127 = 128.
        g.primitiveColor = static_cast<D3DCOLOR>(255 - f * 255 / 16) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

}  // namespace game
