// The command decision: one frame's pad word into the next motion.
#include "game/battle/Battle.h"
#include "game/characters/CommandDecision.h"
#include "game/characters/PlayerBase.h"

namespace game {

namespace {

// The pad words an endless match keeps.
constexpr std::size_t kEndlessHistory = 600;

}  // namespace

void CPlayerBase::ProcessInput(IBattle* battle, std::uint32_t pad, bool inputFlag) {
    RecordPad(battle, pad);
    CommandDecision decision(*this, battle, inputFlag, &yawTurns);
    PlayOutcome(decision.Decide());
}

void CPlayerBase::RecordPad(IBattle* battle, std::uint32_t pad) {
    padHistory.push_front(pad);
    if (battle->IsEndlessMode() && padHistory.size() > kEndlessHistory) padHistory.pop_back();
}

void CPlayerBase::PlayOutcome(const MotionOutcome& outcome) {
    // The pose starts from a root that carries the model scale.
    PlayerFigure* figure_ = GetFigure();
    if (figure_ != nullptr && figure_->GetFrameCount() != 0) figure_->ResetPose();
    if (outcome.continues)
        AdvanceMotion(static_cast<int>(outcome.step));
    else
        SetMotion(outcome.motion, outcome.time, outcome.fade);
    if (figure_ != nullptr && figure_->GetFrameCount() != 0) {
        dxlib::Matrix scale;
        dxlib::MatrixScaling(&scale, modelScale, modelScale, modelScale);
        figure_->UpdateCombinedMatrices(&scale);
    }
}

}  // namespace game
