// The scene ids: what the scene manager pushes and the scene factory makes of each.
#pragma once

namespace game {

enum SceneId : int {
    kTitleScene = 0,
    kCharacterSelectScene = 1,
    kStageSelectScene = 2,
    kNetworkScene = 3,
    kNetworkGameCenterScene = 4,
    kNetworkMatchingScene = 5,
    kNetworkCharacterSelectScene = 6,
    kNetworkErrorDialogScene = 7,
    kLoadingScene = 9,
    kBattleScene = 10,
    kPauseScene = 11,
    kVideoSelectScene = 12,
    kPauseVideoScene = 13,
    kEndingScene = 14,
    kContinueScene = 15,
};

}  // namespace game
