/*
 * Runs matches unattended: it steps the world frame by frame while a ScreenBot clicks through the
 * screens, and turns a scored or timed-out match into a MatchResult. PlayLoop recognises a new
 * match scene by its changed UI instance, takes fresh baselines there, waits for the scoring or
 * the timeout, reports through the callback and then waits for the next arena. Play is a single
 * round of that loop, while EnterMatch steps frames just until the fight is running. Game time
 * measures a match; real time bounds the waits in which the game clock may stand still.
 */
#include "game/match/MatchRunner.h"

#include "engine/ads/TestAdNetwork.h"
#include "game/shop/DialogCollect.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/control/InputManager.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/MatchManager.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "game/shop/ShopManager.h"

namespace {

float FrameSeconds() {
    // A target rate of zero or below falls back to 30, which also keeps the division valid: 60
    // gives steps of 1/60 s, 0 gives 1/30 s.
    const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 30;
    return 1.f / static_cast<float>(fps);
}

ScreenBot* MakeBot() {
    return ScreenBot::Spawn();
}

// The result of the match scene that is loaded now.
MatchResult Collect(double gameSeconds, long frames, int balanceAtStart, int collected) {
    MatchResult r;
    r.scene = engine::SceneManager::GetActiveScene().name();
    r.gameSeconds = gameSeconds;
    r.frames = frames;
    UI* ui = UI::instance.get();
    GameManager* gm = GameManager::instance.get();
    const bool finished = ui && ui->isFinished();
    // Without a GameManager there is no outcome to read, so even a scored match is reported as
    // "timeout".
    if (!finished || !gm)
        r.outcome = "timeout";
    else
        r.outcome = gm->outcome() == GameManager::Outcome::Victory ? "won" : "lost";
    if (finished) {
        for (const auto& row : ui->table())
            r.table.push_back({row.name, row.score, row.killed, row.player});
        r.coins = ui->coinsEarned();
    } else if (gm) {
        // Not scored: rank who took part the way the scoring does.
        auto order = gm->scores;
        // The sort is stable, so fighters with equal scores keep the order they had in the
        // manager's list. It works on a copy and leaves that list as it was.
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a->score > b->score; });
        for (auto& f : order)
            if (f) {
                const bool player = f->template GetComponent<PlayerInteractive>() != nullptr;
                r.table.push_back({UI::TableName(*f), f->score, f->killed, player});
            }
    }
    // Turns the zero-based row into a 1-based place: the player in row 2 is third. Without a
    // player row the place stays 0.
    for (size_t i = 0; i < r.table.size(); ++i)
        if (r.table[i].player) r.place = static_cast<int>(i) + 1;
    const auto& record = ShopManager::Data::instance();
    r.balance = record.currency();
    r.collected = collected;
    // Taking the payout off the balance gives what was left after shopping. Starting with 100,
    // collecting 50 and ending at 55 with 25 earned gives 100 + 50 - (55 - 25) = 120 spent. An
    // unscored match has earned 0.
    r.spent = balanceAtStart + collected - (r.balance - r.coins);
    r.character = record.selectedCharacter;
    return r;
}

/// The match systems the loaded scene lacks, by name ("" when it has them all).
std::string MissingMatchSystems() {
    std::string missing;
    auto need = [&](bool present, const char* what) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    engine::World& world = engine::World::current();
    need(GameManager::instance != nullptr, "GameManager");
    need(UI::instance != nullptr, "UI");
    need(MatchManager::instance != nullptr, "MatchManager");
    need(!world.FindObjectsOfType<InputManager>().empty(), "InputManager");
    need(!world.FindObjectsOfType<PlayerInteractive>().empty(), "a player's fighter");
    return missing;
}

} // namespace

bool MatchRunner::PlayLoop(const std::string& startScene, int rounds,
                           const std::function<void(const MatchResult&)>& onRound, double timeoutSeconds,
                           const std::function<void()>& onFrame) {
    if (!engine::SceneManager::LoadSceneNow(startScene)) return false;
    engine::World& world = engine::World::current();
    // Spawned once, after the first load succeeded; its object survives scene loads, so the same
    // bot serves all rounds.
    ScreenBot* bot = MakeBot();
    engine::Ref<UI> seen;
    double sceneTime = 0, sceneRealTime = engine::Time::realtimeSinceStartup();
    long frames = 0;
    int balanceAtStart = 0, played = 0;
    std::int64_t collectedAtStart = DialogCollect::collectedCoins;
    // Not reset when a match scene opens, so that ads shown between two results are counted as
    // well.
    int adsAtLastResult = engine::ads::TestAdNetwork::fullScreenShown();
    bool recorded = false;
    // With `rounds` at 0 or below the scene is loaded but no frame runs, and the call succeeds.
    while (played < rounds) {
        if (engine::Application::quitRequested()) return true; // a signal: the caller saves and stops
        world.Frame(FrameSeconds());
        ++frames;
        if (onFrame) onFrame();
        UI* ui = UI::instance.get();
        if (ui && seen.get() != ui) {
            // A new match scene: its shop has just opened.
            seen = ui;
            if (const std::string missing = MissingMatchSystems(); !missing.empty()) {
                // It would run until the guard and pass for a timeout.
                engine::Log::Error("scene \"" + engine::SceneManager::GetActiveScene().name() +
                                   "\" is not a match scene: it has no " + missing);
                return false;
            }
            sceneTime = engine::Time::time();
            sceneRealTime = engine::Time::realtimeSinceStartup();
            // The frame that has just run already showed this scene's UI, so it counts as the
            // first.
            frames = 1;
            balanceAtStart = ShopManager::Data::instance().currency();
            collectedAtStart = DialogCollect::collectedCoins;
            recorded = false;
        }
        // Real time since the current match scene was first seen, or since the loop began while
        // there has been none.
        const double realInScene = engine::Time::realtimeSinceStartup() - sceneRealTime;
        if (!ui) {
            if (realInScene > 60) {
                engine::Log::Error("MatchRunner: no match scene after 60 s in '" +
                                   engine::SceneManager::GetActiveScene().name() + "'");
                return false;
            }
            continue;
        }
        // Once a result is taken, the same scene is not scored again; the flag falls when a
        // different UI appears. With the default timeout of 300 s the wait below may last until
        // 660 real seconds after the scene opened.
        if (recorded) {
            // Waiting for the next arena: a screen that never lets go would otherwise loop for ever.
            if (realInScene > 2 * timeoutSeconds + 60) {
                engine::Log::Error("MatchRunner: no next arena after the result of '" +
                                   engine::SceneManager::GetActiveScene().name() + "'");
                return false;
            }
            continue;
        }
        const double gameSeconds = engine::Time::time() - sceneTime;
        const bool timedOut = gameSeconds >= timeoutSeconds;
        if (!ui->isFinished() && !timedOut) {
            // The shop and matchmaking hold the time scale at 0, where game time cannot reach the
            // timeout, so real time limits this wait.
            if (engine::Time::timeScale() == 0 && realInScene > 60) {
                engine::Log::Error("MatchRunner: the match in '" +
                                   engine::SceneManager::GetActiveScene().name() +
                                   "' did not start within 60 s");
                return false;
            }
            continue;
        }
        recorded = true;
        ++played;
        if (played == rounds) bot->pressNext = false; // stay on the last result screen
        MatchResult result = Collect(gameSeconds, frames, balanceAtStart,
                                     int(DialogCollect::collectedCoins - collectedAtStart));
        // Ads since the previous result: one shown on the way to this arena belongs to this match,
        // not to the one before.
        result.ads = engine::ads::TestAdNetwork::fullScreenShown() - adsAtLastResult;
        adsAtLastResult = engine::ads::TestAdNetwork::fullScreenShown();
        if (onRound) onRound(result);
        if (timedOut && !ui->isFinished() && played < rounds) UI::MoveNext(); // no result screen to click
    }
    engine::Object::Destroy(&bot->object());
    return true;
}

bool MatchRunner::Play(const std::string& scene, MatchResult& result, double timeoutSeconds) {
    result = MatchResult{};
    bool got = false;
    const bool ok = PlayLoop(
        scene, 1,
        [&](const MatchResult& r) {
            result = r;
            got = true;
        },
        timeoutSeconds);
    // PlayLoop also returns true on a quit request, possibly before a match was scored; `got`
    // tells that case apart.
    return ok && got;
}

bool MatchRunner::EnterMatch(double realSeconds) {
    engine::World& world = engine::World::current();
    ScreenBot* bot = MakeBot();
    // With shopping off the bot heads for the highest-numbered owned character and presses play
    // instead of trying to buy.
    bot->shopping = false;
    bot->pressNext = false;
    // The deadline is in real time because game time stands still in the shop. With zero or
    // negative `realSeconds` no frame runs and the result is false.
    const double until = engine::Time::realtimeSinceStartup() + realSeconds;
    bool running = false;
    while (!running && engine::Time::realtimeSinceStartup() < until) {
        world.Frame(FrameSeconds());
        // The fight counts as running when time moves and both the matchmaking and the shop roots
        // are hidden. If either manager or its root is missing, this stays false until the
        // deadline.
        running = engine::Time::timeScale() > 0 && MatchManager::instance && MatchManager::instance->root &&
                  !MatchManager::instance->root->activeSelf() && ShopManager::instance &&
                  ShopManager::instance->root && !ShopManager::instance->root->activeSelf();
    }
    // Removed at once rather than later, so that the bot makes no further clicks in the frames the
    // caller runs next.
    engine::Object::DestroyImmediate(&bot->object());
    return running;
}
