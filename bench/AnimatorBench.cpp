// Animator evaluation cost: 200 of the game's own fighters per frame (character templates: bones
// with their bodies and colliders, the crown, hat and hand objects below them), driven through
// AnimationController as the fighters' code drives it, in a match's mix of states: idling, walking,
// attacking again and again (cross-fades into and out of every attack), stopping and starting to
// walk (cross-fades between idle and walk), and a few lively idles blending two clips. The
// animators run in one pass, as the frame loop runs them. Between frames, as in a match, the
// walking fighters' roots move and every bone's world pose is read, so each frame the animator
// writes into clean transforms.
//
// BM_AnimatorEvaluate200Humanoids: caches warm from the previous frame.
// BM_AnimatorEvaluate200HumanoidsCold: caches flushed between frames, as physics, navigation and
// the fighters' logic do in a match between two animator passes.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kCount = 200;
constexpr float kDt = 1.f / 30; // the match's frame rate

enum class Role { Idle, Walk, Attack, StopAndGo, Lively };

Role RoleOf(int index) {
    if (index % 10 == 9) return Role::Lively; // display-style idles are rare in a match
    switch (index % 4) {
    case 0:
        return Role::Idle;
    case 1:
        return Role::Walk;
    case 2:
        return Role::Attack;
    default:
        return Role::StopAndGo;
    }
}

struct Fighter {
    Role role;
    Object* root;
    AnimationController* control;
    Animator* animator;
    std::vector<Transform*> bones;
};

Object* FindBelow(Object& o, const std::string& name) {
    if (o.name == name) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (Object* found = FindBelow(*o.child(i), name)) return found;
    return nullptr;
}

using MS = AnimationController::MovementState;
using IS = AnimationController::InteractableState;

Fighter BuildFighter(int index) {
    const auto& looks = CharacterLooks();
    Fighter f;
    f.role = RoleOf(index);
    f.root = Object::Create("Fighter" + std::to_string(index));
    f.root->layer = HumanoidRig::kLayer;
    f.root->transform().SetPosition({float(index % 20), 0, float(index / 20)});
    f.control = f.root->AddComponent<AnimationController>();
    Object* top = Prefabs::Instantiate(looks[index % looks.size()].prefabName, f.root);
    f.animator = top->GetComponent<Animator>();
    for (int b = 0; b < HumanoidRig::BoneCount; ++b)
        if (Object* o = FindBelow(*top, std::string(HumanoidRig::kBones[b].name)))
            f.bones.push_back(&o->transform());
    if (f.role == Role::Lively) {
        f.animator->SetTrigger("Locomotion");
        f.animator->SetFloat("L_Blend", float(index % 7) + 0.5f); // always two clips blended
    }
    return f;
}

// What the fighters' code asks of the animation every frame.
void Drive(Fighter& f, long frame) {
    switch (f.role) {
    case Role::Idle:
        f.control->ChangeMovementAnimation(MS::Idle);
        break;
    case Role::Walk:
        f.control->ChangeMovementAnimation(MS::Walk);
        break;
    case Role::Attack:
        if (f.control->interactiveState == IS::Default) f.control->ChangeInteractiveAnimation(IS::Attack);
        break;
    case Role::StopAndGo:
        f.control->ChangeMovementAnimation((frame / 40) % 2 ? MS::Walk : MS::Idle);
        break;
    case Role::Lively:
        break;
    }
}

// What the rest of a match does to the fighters between two animator passes.
void Between(std::vector<Fighter>& fighters, float& sink) {
    for (Fighter& f : fighters) {
        for (Transform* b : f.bones)
            sink += b->position().y;
        if (f.control->movementState == MS::Walk)
            f.root->transform().SetPosition(f.root->transform().position() + Vec3(0, 0, 0.05f));
    }
}

void FlushCaches(std::vector<char>& junk) {
    for (size_t i = 0; i < junk.size(); i += 64)
        junk[i] = static_cast<char>(junk[i] + 1);
    benchmark::DoNotOptimize(junk.data());
}

void Run(benchmark::State& state, bool cold) {
    World world;
    Random::InitState(1);
    RegisterCharacterTemplates();
    std::vector<Fighter> fighters;
    for (int i = 0; i < kCount; ++i)
        fighters.push_back(BuildFighter(i));
    world.time().deltaTime = world.time().unscaledDeltaTime = kDt;
    float sink = 0;
    long frame = 0;
    auto step = [&] {
        for (Fighter& f : fighters)
            Drive(f, frame);
        Animator::EvaluateAll(world);
        ++frame;
    };
    // Warm up: bind, and let every animator reach its state.
    for (int f = 0; f < 30; ++f) {
        step();
        Between(fighters, sink);
    }
    int lively = 0, walking = 0, expectedLively = 0, expectedWalking = 0;
    for (const Fighter& f : fighters) {
        lively += f.animator->currentStateName() == "Locomotion";
        walking += f.animator->currentStateName() == "Walk";
        expectedLively += f.role == Role::Lively;
        expectedWalking += f.role == Role::Walk;
    }
    if (lively != expectedLively || walking < expectedWalking ||
        fighters[0].animator->boundBones() != HumanoidRig::BoneCount) {
        state.SkipWithError("the fighters did not reach their states");
        return;
    }

    std::vector<char> junk(cold ? 64u << 20 : 0);
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        Between(fighters, sink);
        if (cold) FlushCaches(junk);
        const auto t0 = std::chrono::steady_clock::now();
        step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sink);
    const double us = seconds * 1e6 / double(frames) / kCount;
    state.counters["us_per_animator"] = us;
    std::printf("animators=%d%s us_per_animator=%.2f\n", kCount, cold ? " cold" : "", us);
}

void BM_AnimatorEvaluate200Humanoids(benchmark::State& state) {
    Run(state, false);
}
void BM_AnimatorEvaluate200HumanoidsCold(benchmark::State& state) {
    Run(state, true);
}
// Fixed runs, so that each figure is printed once.
BENCHMARK(BM_AnimatorEvaluate200Humanoids)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_AnimatorEvaluate200HumanoidsCold)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
