#include "game/fighters/PlayerAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "game/control/CameraController.h"
#include "game/fighters/Character.h"
#include "game/fighters/Locomotion.h"
#include "game/match/HitFeedback.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT(PlayerAnimation)

using namespace engine;

void PlayerAnimation::OnAttack(bool result) {
    if (result)
        HitFeedback::PlayHitSound(Vesk::AudioList::AttackSuccess);
    else
        Vesk::Audio::Play(Vesk::AudioList::AttackFailed);
}

void PlayerAnimation::LoadCharacter(Character* character) {
    if (!character) return;
    // Every character already here goes at the end of the frame, also a copy loaded earlier in
    // this same frame, so that exactly one remains.
    for (Character* old : object().GetComponentsInChildren<Character>(true))
        if (!old->object().destroyQueued()) {
            old->object().SetActive(false); // not drawn in this frame beside the new one
            Object::Destroy(&old->object());
        }

    Object* copy = Object::Instantiate(character->object(), &object());
    copy->transform().SetLocalPosition(Vec3(0));
    copy->transform().SetLocalRotation(math::Identity());
    copy->transform().SetLocalScale(Vec3(1));
    if (auto* locomotion = copy->GetComponent<Locomotion>()) {
        locomotion->SetEnabled(false); // no lively idle from this frame on
        Object::Destroy(locomotion);
    }
    Character* rig = copy->GetComponent<Character>();
    if (rig) rig->SetIsRandomSkin(false);
    if (auto* animator = copy->GetComponent<Animator>()) {
        animator->SetEnabled(true);
        // The shop's lively idle played on real time and left its trigger set as the copy was
        // enabled; a fighter's clips keep to game time, in step with its physics.
        animator->updateMode = Animator::UpdateMode::Normal;
        animator->ResetTrigger("Locomotion");
        animator->SetTrigger("Select");
    }
    if (rig)
        if (CameraController* camera = CameraController::instance.get()) {
            const auto& bodies = rig->rigidbodies();
            if (!bodies.empty() && bodies.front()) camera->RegisterTarget(&bodies.front()->transform());
        }
}
