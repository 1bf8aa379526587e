// How a match feels, in figures.
//
// BM_HitThrow: how far a hit throws a standing fighter on flat ground. An enemy fighter from the
// game's prefab stands on a large "Ground" floor and is hit by an attacker facing it (what
// Interactive::Attack does once its probe found the victim), over ten seeds (the seed draws the
// hit's spin). Measured: the hips' horizontal travel from the hit until the fighter is upright
// again (`throw_m`), the peak rise of the hips over where they stood (`lift_m`) and how long the
// fighter stayed down (`down_s`) and how fast its hips still slid when the stand-up took the
// ragdoll over (`slide_mps`); for an attacker without kills and for one with four.
//
// BM_MatchFeel: 200 seeded headless matches (seeds 1..200, the four arenas in turn) played to
// their end by the match runner with the bot at the player's controls. Printed: the average
// kills per match of the player's bot and of all enemies together, the average match length in
// game seconds, how often the player was knocked down within its first 3 s, and how often anyone
// was. Then, for all matches: in how many the first knock-down within 3 s came from a hazard, from an
// enemy's hit or from the player's, and the kills split by killer and victim (the player's bot
// killing enemies, enemies killing the player, enemies killing enemies) and the deaths nobody is
// credited with (a fall without a hit before it).
#include "BenchMatch.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/Registration.h"
#include "game/control/Enemy.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameManager.h"
#include "game/match/MatchRunner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30; // the match's frame rate

struct Throw {
    double travel = 0, lift = 0, down = 0, slide = 0;
};

// One hit on a standing enemy by an attacker with `kills` kills, 1 m in front of it.
Throw HitOnce(uint64_t seed, int kills) {
    World world;
    Physics::ResetSettings();
    RegisterAllComponents();
    Random::InitState(seed);
    Object* floor = Object::Create("Floor");
    floor->tag = "Ground";
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});

    Object* victimRoot = Prefabs::Instantiate("EnemyFighter");
    victimRoot->transform().SetPosition({0, 0, 0});
    // No arena to roam: the brain stays out of it, the fighter only stands there.
    if (auto* brain = victimRoot->GetComponent<Enemy>()) brain->SetEnabled(false);
    auto* victim = victimRoot->GetComponent<Interactive>();

    Object* attackerRoot = Object::Create("Attacker");
    attackerRoot->transform().SetPosition({0, 0, -1});
    auto* attacker = attackerRoot->AddComponent<Interactive>();
    attacker->killed = kills;

    world.RunFrames(15, kFrame); // start-up routines, settled on the floor
    RigidBody* hips = victim->character()->rigidbodies().front().get();
    const Vec3 start = hips->transform().position();
    victim->BeingAttack(attacker);
    Throw t;
    const double t0 = Time::time();
    for (int f = 0; f < 30 * 20; ++f) {
        world.Frame(kFrame);
        const Vec3 p = hips->transform().position();
        t.lift = std::max(t.lift, static_cast<double>(p.y - start.y));
        // The hips' speed over the floor when the stand-up takes the ragdoll over.
        if (!hips->isKinematic()) {
            const Vec3 v = hips->velocity();
            t.slide = std::hypot(v.x, v.z);
        }
        if (victim->interactiveState == Interactive::InteractiveState::Default) break;
    }
    const Vec3 end = hips->transform().position();
    t.travel = std::hypot(end.x - start.x, end.z - start.z);
    t.down = Time::time() - t0;
    return t;
}

void BM_HitThrow(benchmark::State& state) {
    const int kills = static_cast<int>(state.range(0));
    std::vector<Throw> runs;
    for (auto _ : state) {
        runs.clear();
        for (uint64_t seed = 1; seed <= 10; ++seed)
            runs.push_back(HitOnce(seed, kills));
    }
    auto stat = [&](double Throw::*m, double& lo, double& hi) {
        double sum = 0;
        lo = 1e9;
        hi = -1e9;
        for (const Throw& r : runs) {
            sum += r.*m;
            lo = std::min(lo, r.*m);
            hi = std::max(hi, r.*m);
        }
        return sum / static_cast<double>(runs.size());
    };
    double tl, th, ll, lh, dl, dh;
    const double travel = stat(&Throw::travel, tl, th);
    const double lift = stat(&Throw::lift, ll, lh);
    const double down = stat(&Throw::down, dl, dh);
    double sl, sh;
    const double slide = stat(&Throw::slide, sl, sh);
    state.counters["throw_m"] = travel;
    state.counters["lift_m"] = lift;
    std::printf("kills=%d throw_m=%.2f lift_m=%.2f down_s=%.2f slide_mps=%.2f  (10 seeds: throw "
                "%.2f..%.2f, lift %.2f..%.2f, down %.2f..%.2f, slide %.2f..%.2f)\n",
                kills, travel, lift, down, slide, tl, th, ll, lh, dl, dh, sl, sh);
    std::fflush(stdout);
}
BENCHMARK(BM_HitThrow)->ArgName("kills")->Arg(0)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- 200 matches --------------------------------------------------------------------------------

struct MatchWatch {
    double start = -1;
    bool playerEarly = false, anyoneEarly = false;
    // What knocked down the first fighter down within 3 s: 0 none, 1 hazard, 2 enemy, 3 player.
    int earlyCause = 0;
    double earlyAt = -1; // game seconds into the match of that knock-down
    // Every fighter the match registered, and whether its death was counted yet.
    std::vector<engine::Ref<Interactive>> seen;
    std::vector<bool> deadCounted;
    int playerKillsEnemy = 0, enemyKillsPlayer = 0, enemyKillsEnemy = 0, uncredited = 0;
};

void BM_MatchFeel(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    // The matches pay their coins into the saved shop record: keep those files out of the way.
    bench::UseScratchSaves();
    struct Arena {
        int matches = 0, playerKills = 0, enemyKills = 0, won = 0, playerEarly = 0, anyoneEarly = 0;
        double seconds = 0;
    };
    int causes[4] = {0, 0, 0, 0};
    double earlyAtSum = 0;
    int playerKillsEnemy = 0, enemyKillsPlayer = 0, enemyKillsEnemy = 0, uncredited = 0;
    Arena total, arenas[4];
    for (auto _ : state) {
        total = {};
        for (auto& a : arenas)
            a = {};
        for (int& c : causes)
            c = 0;
        earlyAtSum = 0;
        playerKillsEnemy = enemyKillsPlayer = enemyKillsEnemy = uncredited = 0;
        for (int seed = 1; seed <= matches; ++seed) {
            World world;
            Physics::ResetSettings();
            RegisterAllComponents();
            Random::InitState(static_cast<uint64_t>(seed));
            MatchWatch watch;
            // After every frame: was anyone down (or dead) within the first 3 s of game time?
            world.AddHook(HookPhase::FrameEnd, 1000, [&watch] {
                GameManager* gm = GameManager::instance.get();
                if (!gm || gm->scores.empty()) return;
                if (watch.start < 0) watch.start = Time::time();
                for (auto& f : gm->scores)
                    if (f && std::find(watch.seen.begin(), watch.seen.end(), f.get()) == watch.seen.end()) {
                        watch.seen.emplace_back(f.get());
                        watch.deadCounted.push_back(false);
                    }
                for (size_t i = 0; i < watch.seen.size(); ++i) {
                    Interactive* f = watch.seen[i].get();
                    if (!f || watch.deadCounted[i] ||
                        f->interactiveState != Interactive::InteractiveState::Death)
                        continue;
                    watch.deadCounted[i] = true;
                    const Interactive* killer = f->lastAttacker();
                    const bool victimIsPlayer = f->GetComponent<Player>() != nullptr;
                    if (!killer)
                        watch.uncredited += 1;
                    else if (killer->GetComponent<Player>())
                        watch.playerKillsEnemy += 1;
                    else
                        (victimIsPlayer ? watch.enemyKillsPlayer : watch.enemyKillsEnemy) += 1;
                }
                const double age = Time::time() - watch.start;
                if (age > 3.0) return;
                for (auto& f : gm->scores) {
                    if (!f || f->interactiveState == Interactive::InteractiveState::Default) continue;
                    watch.anyoneEarly = true;
                    if (f->GetComponent<Player>()) watch.playerEarly = true;
                    if (watch.earlyCause == 0) {
                        const Interactive* by = f->lastAttacker();
                        watch.earlyCause = !by ? 1 : by->GetComponent<Player>() ? 3 : 2;
                        watch.earlyAt = age;
                    }
                }
            });
            const int arena = (seed - 1) % 4;
            MatchResult r;
            if (!MatchRunner::Play("Game_" + std::to_string(arena), r)) {
                state.SkipWithError("an arena did not load");
                return;
            }
            causes[watch.earlyCause] += 1;
            if (watch.earlyCause) earlyAtSum += watch.earlyAt;
            playerKillsEnemy += watch.playerKillsEnemy;
            enemyKillsPlayer += watch.enemyKillsPlayer;
            enemyKillsEnemy += watch.enemyKillsEnemy;
            uncredited += watch.uncredited;
            for (Arena* a : {&total, &arenas[arena]}) {
                a->matches += 1;
                a->seconds += r.gameSeconds;
                a->won += r.outcome == "won";
                a->playerEarly += watch.playerEarly;
                a->anyoneEarly += watch.anyoneEarly;
                for (const MatchRow& row : r.table)
                    (row.player ? a->playerKills : a->enemyKills) += row.kills;
            }
        }
    }
    auto print = [](const char* name, const Arena& a) {
        const double n = std::max(a.matches, 1);
        std::printf("%-7s matches=%d player_kills=%.2f enemy_kills=%.2f match_s=%.1f won=%.0f%% "
                    "player_down_3s=%.1f%% anyone_down_3s=%.1f%%\n",
                    name, a.matches, a.playerKills / n, a.enemyKills / n, a.seconds / n, 100.0 * a.won / n,
                    100.0 * a.playerEarly / n, 100.0 * a.anyoneEarly / n);
    };
    print("all", total);
    for (int i = 0; i < 4; ++i)
        print(("Game_" + std::to_string(i)).c_str(), arenas[i]);
    const double n = std::max(total.matches, 1);
    const int early = causes[1] + causes[2] + causes[3];
    std::printf("down_3s_by: hazard=%.1f%% enemy=%.1f%% player=%.1f%% (first knock-down at %.2f s on "
                "average)\n",
                100.0 * causes[1] / n, 100.0 * causes[2] / n, 100.0 * causes[3] / n,
                early ? earlyAtSum / early : 0.0);
    std::printf("kills_by_victim: player_kills_enemy=%.2f enemy_kills_player=%.2f enemy_kills_enemy=%.2f "
                "uncredited_deaths=%.2f (per match)\n",
                playerKillsEnemy / n, enemyKillsPlayer / n, enemyKillsEnemy / n, uncredited / n);
    std::fflush(stdout);
    state.counters["player_kills"] = total.playerKills / n;
    state.counters["enemy_kills"] = total.enemyKills / n;
    state.counters["match_s"] = total.seconds / n;
    state.counters["player_down_3s"] = total.playerEarly / n;
}
BENCHMARK(BM_MatchFeel)->ArgName("matches")->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
