// Cost of the game's own fighters: N fighters built from the character templates (root body,
// Interactive with its ground probe, animator, 11-body ragdoll) on a floor, through whole frames and
// through physics steps alone. The physics steps are compared with the same fighters reduced to
// their capsules, measured in the same run: upright ragdolls are out of the physics world, so the
// ratio shows what they still cost.
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/Interactive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Arena {
    std::vector<Interactive*> fighters;
    std::vector<Object*> capsules;
};

void Floor() {
    Object* floor = Object::Create("Floor");
    floor->tag = "Ground";
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({80, 1, 80});
}

Vec3 Spot(int i, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return {(i % side - side * 0.5f) * 1.3f, 0, (i / side - side * 0.5f) * 1.3f};
}

// Fighters as in a match: the first one's root is dynamic (the player), the others kinematic.
Arena Fighters(int n) {
    Arena a;
    const auto& looks = CharacterLooks();
    for (int i = 0; i < n; ++i) {
        Object* root = Object::Create("Fighter" + std::to_string(i));
        root->layer = HumanoidRig::kLayer;
        root->transform().SetPosition(Spot(i, n));
        auto* body = root->AddComponent<RigidBody>();
        body->SetIsKinematic(i > 0);
        a.fighters.push_back(root->AddComponent<Interactive>());
        root->AddComponent<AnimationController>();
        Prefabs::Instantiate(looks[i % looks.size()].prefabName, root);
    }
    return a;
}

// The same roots with nothing but the capsule.
void Capsules(int n) {
    for (int i = 0; i < n; ++i) {
        Object* root = Object::Create("Capsule" + std::to_string(i));
        root->layer = HumanoidRig::kLayer;
        root->transform().SetPosition(Spot(i, n));
        root->AddComponent<RigidBody>()->SetIsKinematic(i > 0);
        Object* top = Object::Create("Character", root);
        top->layer = HumanoidRig::kLayer;
        auto* c = top->AddComponent<CapsuleCollider>();
        c->SetRadius(0.26f);
        c->SetHeight(1.8f);
        c->SetCenter({0, 0.9f, 0});
    }
}

double PhysicsSteps(int steps) {
    PhysicsSystem& ps = PhysicsSystem::Get();
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < steps; ++s)
        ps.Step(0.02f);
    return Ms(std::chrono::steady_clock::now() - t0) / steps;
}

void BM_Fighters(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool down = state.range(1) != 0;
    double frameMs = 0, stepMs = 0, capsuleMs = 0;
    for (auto _ : state) {
        {
            World w;
            Physics::ResetSettings();
            Random::InitState(1);
            RegisterCharacterTemplates();
            Floor();
            Arena a = Fighters(n);
            w.RunFrames(30, 1.f / 60); // start-up routines
            if (down)
                for (size_t i = 0; i < a.fighters.size(); i += 4)
                    a.fighters[i]->AddForceExternal({0, 40, 60});
            w.RunFrames(10, 1.f / 60);
            const int frames = 120;
            const auto t0 = std::chrono::steady_clock::now();
            w.RunFrames(frames, 1.f / 60);
            frameMs = Ms(std::chrono::steady_clock::now() - t0) / frames;
            stepMs = PhysicsSteps(100);
        }
        {
            World w;
            Physics::ResetSettings();
            Physics::IgnoreLayerCollision(HumanoidRig::kLayer, HumanoidRig::kLayer);
            Floor();
            Capsules(n);
            w.RunFrames(30, 1.f / 60);
            capsuleMs = PhysicsSteps(100);
        }
        state.SetIterationTime(frameMs / 1000.0);
    }
    state.counters["frame_ms"] = frameMs;
    state.counters["step_ms"] = stepMs;
    state.counters["capsules_step_ms"] = capsuleMs;
    std::printf("fighters=%d state=%s frame_ms=%.3f step_ms=%.3f capsules_step_ms=%.3f\n", n,
                down ? "quarter-down" : "upright", frameMs, stepMs, capsuleMs);
    std::fflush(stdout);
}

BENCHMARK(BM_Fighters)
    ->ArgsProduct({{10, 50, 100}, {0, 1}})
    ->ArgNames({"fighters", "down"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
