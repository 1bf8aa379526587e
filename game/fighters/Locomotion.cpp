/*
 * Steers the animator's blend value through timed actions taken from the configuration's shared
 * records. StartAction gathers the records, ResetAction picks one, and UpdateAction times each
 * action, then either starts the Blend coroutine or picks a new record. The timer doubles as a
 * lock: it is far below zero while Blend runs, and Blend sets it back to zero at its end.
 */
#include "game/fighters/Locomotion.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/fighters/LocomotionData.h"
#include "game/match/GameConfig.h"

#include <algorithm>

ENGINE_DEFINE_COMPONENT(Locomotion)

using engine::Animator;

Animator* Locomotion::animator() const {
    return GetComponent<Animator>();
}

void Locomotion::OnEnable() {
    StartAction();
}
void Locomotion::Start() {
    StartAction();
}
void Locomotion::Update() {
    UpdateAction();
}

void Locomotion::StartAction() {
    StopAllCoroutines(); // a fade left over from before is not resumed
    // Both OnEnable and Start come through here, so without the clear each record would be listed
    // twice.
    locomotionDatas.clear();
    if (GameConfig* config = GameConfig::instance())
        for (LocomotionData& record : config->characterData.locomotionDatas)
            locomotionDatas.push_back(&record);
    if (locomotionDatas.empty()) {
        // Null makes UpdateAction return at once.
        locomotionData = nullptr;
        if (!reported) {
            reported = true;
            engine::Log::Error(
                "GameConfig: characterData.locomotionDatas holds no records; the lively idle of '" +
                object().name + "' stays still");
        }
        return;
    }
    locomotionData = locomotionDatas[engine::Random::Range(0, static_cast<int>(locomotionDatas.size()))];
    if (Animator* a = animator()) {
        // Display characters stand in a paused world (the shop stops game time): their clips play
        // on real time, while the sequence itself keeps to game time.
        a->updateMode = Animator::UpdateMode::UnscaledTime;
        a->SetTrigger("Locomotion");
        a->SetFloat(blendVar, static_cast<float>(locomotionData->GetAction().blendVar));
    }
    ResetAction();
}

void Locomotion::ResetAction() {
    if (locomotionDatas.empty()) return;
    locomotionData = locomotionDatas[engine::Random::Range(0, static_cast<int>(locomotionDatas.size()))];
    // The index lives in the shared record, wherever its last player left it, so it is rewound
    // before GetAction is read.
    locomotionData->currentIndex = 0;
    // A record without actions ends at each update and leads back here, so the flag keeps the
    // error to one line.
    if (locomotionData->scheduledActions.empty() && !reported) {
        reported = true;
        engine::Log::Error("GameConfig: a record of characterData.locomotionDatas has no scheduledActions");
    }
    timer = 0;
    currentBlend = static_cast<float>(locomotionData->GetAction().blendVar);
}

void Locomotion::UpdateAction() {
    if (!locomotionData) return;
    timer += engine::Time::deltaTime();
    if (locomotionData->GetAction().duration > timer) return;
    // Taken before MoveNext, because Blend needs the value of the action being left as its start.
    currentBlend = static_cast<float>(locomotionData->GetAction().blendVar);
    if (locomotionData->MoveNext()) {
        timer = -9999; // no action ends during the fade
        StartCoroutine(Blend());
    } else {
        ResetAction();
    }
}

engine::Routine Locomotion::Blend() {
    float t = 0;
    // Both ends are copied up front, so a move of the shared index during the fade does not shift
    // the target.
    const float oldVar = currentBlend;
    const float newVar = static_cast<float>(locomotionData->GetAction().blendVar);
    while (t < 1) {
        t += engine::Time::deltaTime();
        // A fade from 0 to 2 gives 0.5 at t = 0.25; the min stops the last step from overshooting
        // newVar.
        if (Animator* a = animator()) a->SetFloat(blendVar, oldVar + (newVar - oldVar) * std::min(t, 1.f));
        co_await engine::WaitForEndOfFrame{};
    }
    currentBlend = newVar;
    timer = 0; // the new action's duration counts from the end of the fade
}
