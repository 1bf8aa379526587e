/*
 * Runs the match HUD, scores the finished match and leads on to the next arena. During the fight,
 * events update the labels and TriggerScore flashes the score popup. CaculateScores then freezes
 * the fighters' values in table_, builds the visible rows, pays the player and raises isFinished_,
 * which hides the controls in Update and tells the match runner and the screen bot that the result
 * is there. MoveNext leaves the scene, from a button or from the runner.
 */
#include "game/match/UI.h"

#include <algorithm>
#include <string>

#include "ads/FAdsK.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/control/Player.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameConfig.h"
#include "game/match/Identity.h"
#include "game/match/ResultManager.h"
#include "game/match/ScoreItem.h"
#include "game/shop/ShopManagerData.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT(UI)

void UI::OnEnable() {
    // These events are static and do not belong to this component, so OnDisable has to remove the
    // same handlers; otherwise they would still be called after the HUD is gone.
    Player::onCatchTimerChanged.Add(this, &UI::Player_OnCatchTimerChanged);
    PlayerInteractive::onMortalChanged.Add(this, &UI::PlayerInteractive_OnMortalChanged);
}

void UI::OnDisable() {
    Player::onCatchTimerChanged.Remove(this, &UI::Player_OnCatchTimerChanged);
    PlayerInteractive::onMortalChanged.Remove(this, &UI::PlayerInteractive_OnMortalChanged);
}

void UI::Start() {
    if (restartBtn) restartBtn->onClick.Add([] { MoveNext(); });
    if (nextLevelBtn) nextLevelBtn->onClick.Add([] { MoveNext(); });
}

void UI::Update() {
    // The controls belong to the running match: the shop and the matchmaking screen hold the time
    // scale at 0, and the game-over panel follows the scoring.
    if (controls) {
        const bool show = engine::Time::timeScale() > 0 && !isFinished_;
        if (controls->activeSelf() != show) controls->SetActive(show);
    }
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
    if (hideTimer_) StopCoroutine(hideTimer_);
    hideTimer_ = {};
    if (playerGetScore) playerGetScore->SetActive(false);
}

engine::Routine UI::HideScoreLater() {
    co_await engine::WaitForSeconds(2.0);
    // The coroutine is about to end, so its handle is dropped and a later TriggerScore does not
    // try to stop it.
    hideTimer_ = {};
    if (playerGetScore) playerGetScore->SetActive(false);
}

void UI::TriggerScore() {
    // A pending hide is cancelled so that a new score gets its full two seconds: scoring at 0 s
    // and again at 1.5 s hides the popup at 3.5 s, not at 2 s.
    if (hideTimer_) StopCoroutine(hideTimer_);
    hideTimer_ = {};
    if (playerGetScore) {
        // Switched off and on again so that a popup still on display starts afresh.
        playerGetScore->SetActive(false);
        playerGetScore->SetActive(true);
    }
    for (auto& marker : playerPowers)
        if (marker) marker->SetActive(false);
    const Interactive* me = Player::instance ? Player::instance->GetComponent<PlayerInteractive>() : nullptr;
    const int kills = me ? me->killed : 0;
    // Lights as many markers as the player has kills: with 2 kills, markers 0 and 1. Kills beyond
    // the number of markers change nothing.
    for (size_t i = 0; i < playerPowers.size(); ++i)
        if (playerPowers[i]) playerPowers[i]->SetActive(static_cast<int>(i) < kills);
    Vesk::Audio::Play(Vesk::AudioList::Score);
    if (object().activeInHierarchy()) hideTimer_ = StartCoroutine(HideScoreLater());
}

std::vector<engine::Ref<Interactive>> UI::finalOrder() const {
    std::vector<engine::Ref<Interactive>> out;
    // Follows the order of the scored table, so the list is empty until CaculateScores has run.
    out.reserve(table_.size());
    for (auto& r : table_)
        out.push_back(r.fighter);
    return out;
}

std::string UI::TableName(Interactive& fighter) {
    // The player is checked first; an enemy shows its identity's username, and a fighter without
    // an identity falls back to its object's name.
    if (fighter.GetComponent<PlayerInteractive>()) return "YOU";
    const auto* enemy = dynamic_cast<EnemyInteractive*>(&fighter);
    const Identity* id = enemy ? enemy->identity() : nullptr;
    return id ? id->data().username : fighter.object().name;
}

void UI::CaculateScores(const std::vector<engine::Ref<Interactive>>& fighters) {
    // Meant to run once per match, since each call adds a payout to the saved balance and
    // instantiates further rows.
    engine::Log::Info("Cacl score!");
    std::vector<engine::Ref<Interactive>> order;
    for (auto& f : fighters)
        if (f) order.push_back(f);
    // Highest score first, with ties in their incoming order: scores 5, 9, 5 become 9, then the
    // first 5, then the second.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a->score > b->score; });
    // The table keeps the values it was sorted by: whatever the arena does after this moment
    // (a hit landing in the same frame) changes neither the order nor the numbers shown.
    table_.clear();
    for (auto& f : order)
        table_.push_back({f, "", f->score, f->killed, f->GetComponent<PlayerInteractive>() != nullptr});
    for (auto& f : order)
        f->RestorePose();

    GameConfig* config = GameConfig::instance();
    int kills = 0;
    playerPlace_ = -1;
    rows_.clear();
    for (size_t p = 0; p < table_.size(); ++p) {
        Row& row = table_[p];
        engine::TexturePtr flag;
        if (row.player) {
            row.name = TableName(*row.fighter);
            if (config && !config->playerData.flags.empty()) flag = config->playerData.flags.front();
            kills += row.killed;
            playerPlace_ = static_cast<int>(p);
        } else {
            row.name = TableName(*row.fighter);
            const auto* enemy = dynamic_cast<EnemyInteractive*>(row.fighter.get());
            if (const Identity* id = enemy ? enemy->identity() : nullptr) flag = id->data().flag;
        }
        // Without a row template or a holder nothing is drawn and rows_ stays empty, but the table
        // and the payout are still worked out.
        if (scoreItem && scoreTableHolder) {
            engine::Object* copy =
                engine::Object::Instantiate(scoreItem->object(), &scoreTableHolder->object());
            copy->SetActive(true);
            ScoreItem* item = copy->GetComponent<ScoreItem>();
            item->LoadScore(row.name, std::to_string(row.score), flag, row.player);
            rows_.emplace_back(item);
        }
    }
    // Placement pays by zero-based place and each of the player's kills adds 3: second place with
    // 4 kills earns 15 + 12 = 27. Without a player row both parts are 0.
    coinsEarned_ = (playerPlace_ >= 0 ? PlacementCoins(playerPlace_) : 0) + 3 * kills;
    auto& shop = ShopManager::Data::instance();
    shop.currency(shop.currency() + coinsEarned_);
    if (coinResultText) coinResultText->text = std::to_string(coinsEarned_);
    isFinished_ = true;
    // The podium takes exactly three rows and three fighters; with fewer of either it is skipped
    // and just the game-over panel appears.
    if (ResultManager::instance && rows_.size() >= 3 && order.size() >= 3) {
        std::vector<engine::Ref<ScoreItem>> top(rows_.begin(), rows_.begin() + 3);
        std::vector<engine::Ref<Interactive>> best(order.begin(), order.begin() + 3);
        ResultManager::instance->ShowResult(top, best);
    }
    if (gameoverUI) gameoverUI->SetActive(true);
}

int UI::PlacementCoins(int place) {
    static const int kCoins[] = {25, 15, 10, 5, 5};
    // Places outside the list, such as 5 or -1, earn nothing.
    return place >= 0 && place < 5 ? kCoins[place] : 0;
}

int UI::NextLevel() {
    int n;
    // Draws again until the number differs from lastLevel, so the same arena does not come twice
    // in a row. This needs more than one level to choose from, or the loop would not end.
    do
        n = engine::Random::Range(0, maxLevel);
    while (n == lastLevel);
    return n;
}

void UI::MoveNext() {
    FAdsK::ShowAds();
    if (!pinnedScene.empty()) {
        // Records a pinned arena as the last level, so that a later random draw avoids it:
        // "Game_3" sets 3 if maxLevel is above 3. A name that matches no number leaves lastLevel
        // unchanged.
        for (int k = 0; k < maxLevel; ++k)
            if (pinnedScene == "Game_" + std::to_string(k)) lastLevel = k;
        engine::SceneManager::LoadScene(pinnedScene);
        return;
    }
    const int n = NextLevel();
    lastLevel = n;
    engine::SceneManager::LoadScene("Game_" + std::to_string(n));
}
