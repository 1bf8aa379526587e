#include "game/match/UI.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/shop/ShopManagerData.h"

ENGINE_DEFINE_COMPONENT(UI)

void UI::OnEnable() {
    PlayerInteractive::onMortalChanged.Add(this, &UI::PlayerInteractive_OnMortalChanged);
}

void UI::OnDisable() {
    PlayerInteractive::onMortalChanged.Remove(this, &UI::PlayerInteractive_OnMortalChanged);
}

void UI::PlayerInteractive_OnMortalChanged(int killed) {
    if (mortalDisplayer) mortalDisplayer->text = mortalLabel + std::to_string(killed);
}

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
    for (auto& f : finalOrder_)
        if (f) f->RestorePose();
    int place = -1, kills = 0;
    for (size_t p = 0; p < finalOrder_.size(); ++p)
        if (finalOrder_[p] && finalOrder_[p]->GetComponent<PlayerInteractive>()) {
            place = static_cast<int>(p);
            kills += finalOrder_[p]->killed;
        }
    coinsEarned_ = (place >= 0 ? PlacementCoins(place) : 0) + 3 * kills;
    auto& shop = ShopManager::Data::instance();
    shop.currency(shop.currency() + coinsEarned_);
    isFinished_ = true;
}

int UI::PlacementCoins(int place) {
    static const int kCoins[] = {25, 15, 10, 5, 5};
    return place >= 0 && place < 5 ? kCoins[place] : 0;
}
