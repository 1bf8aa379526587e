// Animator evaluation cost: 200 humanoids per frame, in a mix of states (idle, walking, attacking
// over and over, lively idles blended between two clips), each with its own cross-fades.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "game/fighters/HumanoidRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

Animator* BuildHumanoid(int index) {
    Object* top = Object::Create(std::string(HumanoidRig::kCharacterName));
    top->transform().SetLocalPosition({float(index % 20), 0, float(index / 20)});
    std::vector<Object*> bones;
    for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
        const auto& info = HumanoidRig::kBones[b];
        Object* parent = info.parent < 0 ? top : bones[info.parent];
        Object* bone = Object::Create(std::string(info.name), parent);
        bone->transform().SetLocalPosition(HumanoidRig::kStandPositions[b]);
        bones.push_back(bone);
    }
    Object::Create(std::string(HumanoidRig::kAttackPointName), bones[HumanoidRig::LowerArmR])
        ->transform()
        .SetLocalPosition(HumanoidRig::kAttackPointPosition);
    Animator* a = top->AddComponent<Animator>();
    a->controller = "animation/Humanoid.controller.json";
    switch (index % 4) {
    case 0:
        break; // idle
    case 1:
        a->SetBool("Walking", true);
        break;
    case 2:
        a->SetBool("Attacking", true); // attacks again and again
        a->SetInteger("AttackId", index % 8 < 4 ? 0 : 1);
        break;
    case 3:
        a->SetTrigger("Locomotion");
        a->SetFloat("L_Blend", float(index % 7) + 0.5f); // always two clips blended
        break;
    }
    return a;
}

void BM_AnimatorEvaluate200Humanoids(benchmark::State& state) {
    World world;
    constexpr int kCount = 200;
    constexpr float kDt = 1.f / 60;
    std::vector<Animator*> animators;
    for (int i = 0; i < kCount; ++i)
        animators.push_back(BuildHumanoid(i));
    // Warm up: bind, and let every animator reach its state.
    for (int f = 0; f < 60; ++f)
        for (Animator* a : animators)
            a->Evaluate(kDt);
    int blended = 0, walking = 0;
    for (Animator* a : animators) {
        blended += a->currentStateName() == "Locomotion";
        walking += a->currentStateName() == "Walk";
    }
    if (blended != kCount / 4 || walking != kCount / 4 ||
        animators[0]->boundBones() != HumanoidRig::BoneCount) {
        state.SkipWithError("the humanoids did not reach their states");
        return;
    }

    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (Animator* a : animators)
            a->Evaluate(kDt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        benchmark::ClobberMemory();
    }
    const double us = seconds * 1e6 / double(frames) / kCount;
    state.counters["us_per_animator"] = us;
    std::printf("animators=%d us_per_animator=%.2f\n", kCount, us);
}
// One fixed run, so that the figure is printed once.
BENCHMARK(BM_AnimatorEvaluate200Humanoids)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
