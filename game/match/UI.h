#pragma once
// The match HUD and end-of-match scorer: the kill counter, the score indicator with its power
// markers, the victory and defeat banners, the score table and coins of the game-over panel, and
// the move on to the next match scene.
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

class Interactive;
class ScoreItem;

class UI : public Vesk::Singleton<UI> {
    ENGINE_COMPONENT(UI)
public:
    /// A colour chosen for the name tags and the player's marker (nothing raises it).
    inline static engine::Event<engine::Color> onSelectedColor;

    engine::Ref<engine::ui::Button> restartBtn;
    engine::Ref<engine::ui::Button> nextLevelBtn;
    /// The game-over panel, shown once the match is scored.
    engine::Ref<engine::Object> gameoverUI;
    /// The score indicator, shown for two seconds of game time after each kill by the player.
    engine::Ref<engine::Object> playerGetScore;
    /// Parent of the score rows, and the row template.
    engine::Ref<engine::ui::RectTransform> scoreTableHolder;
    engine::Ref<ScoreItem> scoreItem;
    /// The kill counter, "KILL " and the player's kill count.
    engine::Ref<engine::ui::Text> mortalDisplayer;
    /// The coins earned in the match.
    engine::Ref<engine::ui::Text> coinResultText;
    /// One marker per kill, in display order.
    std::vector<engine::Ref<engine::Object>> playerPowers;
    std::vector<engine::Ref<engine::Object>> victoryObjs;
    std::vector<engine::Ref<engine::Object>> defeatObjs;
    /// The in-match controls (counter, joystick, action button): shown only while the match runs,
    /// not over the shop, the matchmaking screen or the game-over panel.
    engine::Ref<engine::Object> controls;

    static constexpr int maxLevel = 4;
    static constexpr const char* mortalLabel = "KILL ";
    /// The match scene chosen last; survives scene loads.
    inline static int lastLevel = -1;
    /// When set, MoveNext loads this scene every time (one arena for tests and benchmarks).
    inline static std::string pinnedScene;

    /// Shows the victory objects and hides the defeat objects, or the reverse.
    void SetGame(bool isVictory);
    /// Stops the indicator's hide timer and hides the indicator.
    void StopScoreTrigger();
    /// Shows the score indicator with one marker per kill, plays the score sound and hides it again
    /// two seconds of game time later (a later kill restarts the two seconds).
    void TriggerScore();
    /// Scores the match: ranks the fighters (stable, best score first), restores every fighter's
    /// pose, fills the score rows, pays the player's coins into the saved balance, hands the best
    /// three to the podium and shows the game-over panel.
    void CaculateScores(const std::vector<engine::Ref<Interactive>>& fighters);
    /// An interstitial ad step, then the next match scene: "Game_" + a number from 0 to 3 other
    /// than the last one.
    static void MoveNext();
    /// The scene number MoveNext draws next: 0..maxLevel-1, never lastLevel.
    static int NextLevel();
    void Restar() { MoveNext(); }

    bool isFinished() const { return isFinished_; }
    /// Coins for a 0-based place in the final order: 25, 15, 10, 5, 5, then none.
    static int PlacementCoins(int place);
    /// Coins the player earned in the last scoring (placement + 3 per kill).
    int coinsEarned() const { return coinsEarned_; }
    /// The player's 0-based place in the last scoring (-1 before it, or without a player).
    int playerPlace() const { return playerPlace_; }

    /// The table as the scoring sorted it, with every value as it was at that moment.
    struct Row {
        engine::Ref<Interactive> fighter;
        std::string name;
        int score = 0;
        int killed = 0;
        bool player = false;
    };
    const std::vector<Row>& table() const { return table_; }
    /// The name a fighter goes by in the table: "YOU" for the player, an enemy's user name (its
    /// object's name when it has no identity).
    static std::string TableName(Interactive& fighter);
    /// The fighters in their final order (best score first), after CaculateScores.
    std::vector<engine::Ref<Interactive>> finalOrder() const;
    /// The score rows made by the scoring, in place order.
    const std::vector<engine::Ref<ScoreItem>>& rows() const { return rows_; }

    /// Shows the player's kill count in the counter.
    void PlayerInteractive_OnMortalChanged(int killed);
    /// The player's catch timer (nothing shows it).
    void Player_OnCatchTimerChanged(float) {}

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("restartBtn", restartBtn);
        v("nextLevelBtn", nextLevelBtn);
        v("gameoverUI", gameoverUI);
        v("playerGetScore", playerGetScore);
        v("scoreTableHolder", scoreTableHolder);
        v("scoreItem", scoreItem);
        v("mortalDisplayer", mortalDisplayer);
        v("coinResultText", coinResultText);
        v("playerPowers", playerPowers);
        v("victoryObjs", victoryObjs);
        v("defeatObjs", defeatObjs);
        v("controls", controls);
    }

private:
    engine::Routine HideScoreLater();

    bool isFinished_ = false;
    int coinsEarned_ = 0;
    int playerPlace_ = -1;
    engine::RoutineHandle hideTimer_;
    std::vector<Row> table_;
    std::vector<engine::Ref<ScoreItem>> rows_;
};
