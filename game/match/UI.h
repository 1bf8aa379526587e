#pragma once
// The match HUD and end-of-match scorer.
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

class Interactive;

class UI : public Vesk::Singleton<UI> {
    ENGINE_COMPONENT(UI)
public:
    std::vector<engine::Ref<engine::Object>> victoryObjs;
    std::vector<engine::Ref<engine::Object>> defeatObjs;
    engine::Ref<engine::Object> playerGetScore;
    /// The kill counter, "KILL " and the player's kill count.
    engine::Ref<engine::ui::Text> mortalDisplayer;
    static constexpr const char* mortalLabel = "KILL ";
    /// A colour chosen for the name tags and the player's marker (nothing raises it yet).
    inline static engine::Event<engine::Color> onSelectedColor;

    /// Shows the victory objects and hides the defeat objects, or the reverse.
    void SetGame(bool isVictory);
    /// Hides the score indicator.
    void StopScoreTrigger();
    /// Shows the score indicator after a kill by the player.
    void TriggerScore();
    /// Scores the match: ranks the fighters (stable, best score first), restores every fighter's
    /// pose, pays the player's coins into the saved balance and marks the match finished.
    void CaculateScores(const std::vector<engine::Ref<Interactive>>& fighters);

    bool isFinished() const { return isFinished_; }
    /// Coins for a 0-based place in the final order: 25, 15, 10, 5, 5, then none.
    static int PlacementCoins(int place);
    /// Coins the player earned in the last scoring (placement + 3 per kill).
    int coinsEarned() const { return coinsEarned_; }
    /// The fighters in their final order (best score first), after CaculateScores.
    const std::vector<engine::Ref<Interactive>>& finalOrder() const { return finalOrder_; }

    /// Shows the player's kill count in the counter.
    void PlayerInteractive_OnMortalChanged(int killed);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("victoryObjs", victoryObjs);
        v("defeatObjs", defeatObjs);
        v("playerGetScore", playerGetScore);
        v("mortalDisplayer", mortalDisplayer);
    }

private:
    bool isFinished_ = false;
    int coinsEarned_ = 0;
    std::vector<engine::Ref<Interactive>> finalOrder_;
};
