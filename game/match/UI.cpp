#include "game/match/UI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/fighters/Interactive.h"

ENGINE_DEFINE_COMPONENT(UI)

void UI::SetGame(bool isVictory) {
    for (auto& o : victoryObjs)
        if (o) o->SetActive(isVictory);
    for (auto& o : defeatObjs)
        if (o) o->SetActive(!isVictory);
}

void UI::StopScoreTrigger() {
    if (playerGetScore) playerGetScore->SetActive(false);
}

void UI::TriggerScore() {
    if (playerGetScore) {
        playerGetScore->SetActive(false);
        playerGetScore->SetActive(true);
    }
}

void UI::CaculateScores(const std::vector<engine::Ref<Interactive>>& fighters) {
    engine::Log::Info("Cacl score!");
    finalOrder_ = fighters;
    std::stable_sort(finalOrder_.begin(), finalOrder_.end(), [](const auto& a, const auto& b) {
        const int sa = a ? a->score : 0, sb = b ? b->score : 0;
        return sa > sb;
    });
    isFinished_ = true;
}
