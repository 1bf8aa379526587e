#include "game/match/MatchRunner.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/control/InputManager.h"
#include "game/control/PlayerBot.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/Identity.h"
#include "game/match/MatchStart.h"
#include "game/match/UI.h"

namespace {

std::string NameOf(Interactive& f) {
    if (f.GetComponent<PlayerInteractive>()) return "YOU";
    if (auto* e = dynamic_cast<EnemyInteractive*>(&f))
        if (Identity* id = e->identity(); id && !id->data().username.empty()) return id->data().username;
    return f.object().name;
}

} // namespace

std::string MatchRunner::NextArena(int& lastLevel) {
    int n;
    do
        n = engine::Random::Range(0, 4);
    while (n == lastLevel);
    lastLevel = n;
    return "Game_" + std::to_string(n);
}

bool MatchRunner::Play(const std::string& scene, MatchResult& r, double timeoutSeconds) {
    r = MatchResult{};
    r.scene = scene;
    if (!engine::SceneManager::LoadSceneNow(scene)) return false;
    // A scene without the match systems would run until the guard and pass for a timeout.
    std::string missing;
    auto need = [&](bool present, const char* what) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    engine::World& current = engine::World::current();
    need(GameManager::instance != nullptr, "GameManager");
    need(UI::instance != nullptr, "UI");
    need(!current.FindObjectsOfType<MatchStart>().empty(), "MatchStart");
    need(!current.FindObjectsOfType<InputManager>().empty(), "InputManager");
    need(!current.FindObjectsOfType<PlayerInteractive>().empty(), "a player's fighter");
    if (!missing.empty()) {
        engine::Log::Error("scene \"" + scene + "\" is not a match scene: it has no " + missing);
        return false;
    }
    engine::World& world = engine::World::current();
    engine::Time::SetTimeScale(1); // no shop or matchmaking screen: the match starts at once
    engine::Object::Create("Bot")->AddComponent<PlayerBot>();
    const double start = engine::Time::time();
    for (;;) {
        const int fps =
            engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 30;
        world.Frame(1.f / static_cast<float>(fps));
        ++r.frames;
        if (UI::instance && UI::instance->isFinished()) break;
        if (engine::Time::time() - start >= timeoutSeconds) break;
        if (engine::Application::quitRequested()) break; // a signal: the caller saves and stops
    }
    r.gameSeconds = engine::Time::time() - start;
    GameManager* gm = GameManager::instance.get();
    const bool finished = UI::instance && UI::instance->isFinished();
    if (!finished || !gm)
        r.outcome = "timeout";
    else
        r.outcome = gm->outcome() == GameManager::Outcome::Victory ? "won" : "lost";
    std::vector<engine::Ref<Interactive>> order;
    if (finished) {
        order = UI::instance->finalOrder();
        r.coins = UI::instance->coinsEarned();
    } else if (gm) {
        // Not scored: rank who took part the way the scoring does.
        order = gm->scores;
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a->score > b->score; });
    }
    for (auto& f : order)
        if (f)
            r.table.push_back(
                {NameOf(*f), f->score, f->killed, f->GetComponent<PlayerInteractive>() != nullptr});
    return true;
}
