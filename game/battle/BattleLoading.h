// The battle's loading thread: fills the main battle and its mirror with the battle's assets, the
// stage, the two characters, the weapon tables and the sounds, pausing between the steps so that the
// game thread keeps drawing the loading screen, and stopping at the first pause after a stop request.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "framework/Thread.h"
#include "game/stages/FieldServices.h"

namespace game {

class CBattle;

// Where the battle reads its files; the application installs it. Without it every load of the
// battle comes back empty.
class IBattleFiles {
public:
    virtual ~IBattleFiles() = default;
    // A loader of the loading thread's own over the program's folder.
    virtual std::unique_ptr<IFieldFileLoader> OpenLoader() = 0;
    // The game's shared loader, used on the game thread (round voices, talk files); may be null.
    virtual IFieldFileLoader* GetSharedLoader() = 0;
};
void SetBattleFiles(IBattleFiles* files);
IBattleFiles* GetBattleFiles();

// Tests: called on the loading thread at each pause (1 to BattleLoading::kPauseCount) before its
// stop check. An empty function removes it.
using LoadingPauseHook = std::function<void(CBattle& battle, int pause)>;
void SetLoadingPauseHookForTests(LoadingPauseHook hook);

class BattleLoading final : public gmlib::CThread {
public:
    // After the assets, the stage, each character, the jingles, the music, the battle sounds.
    static constexpr int kPauseCount = 7;

    explicit BattleLoading(CBattle& battle);
    ~BattleLoading() override;
    BattleLoading(const BattleLoading&) = delete;
    BattleLoading& operator=(const BattleLoading&) = delete;

    // True once the body returned at a pause because a stop was asked.
    bool IsCancelled() const { return cancelled; }
    // True once the body made no stage or no character for a side, or one that did not load (a
    // box named its file): the match cannot be played.
    bool IsIncomplete() const { return incomplete; }

protected:
    void Run() override;

private:
    // The pause between two steps; false when the loading is to end here.
    bool Pause(int number);
    void Load(IFieldFileLoader& loader);

    CBattle& battle;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> incomplete{false};
};

}  // namespace game
