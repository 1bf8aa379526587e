#include "game/fighters/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/AttackPoint.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/Crown.h"
#include "game/fighters/HumanoidRig.h"

ENGINE_DEFINE_COMPONENT(Character)

AnimationController* Character::animationController() {
    if (!animationController_) animationController_ = GetComponentInParent<AnimationController>(true);
    return animationController_.get();
}

engine::Transform* Character::leftHand() {
    if (!attackPoint_) {
        if (auto* p = GetComponentInChildren<AttackPoint>(true)) attackPoint_ = &p->transform();
    }
    return attackPoint_.get();
}

const std::vector<engine::Ref<engine::RigidBody>>& Character::rigidbodies() {
    // Asked several times a frame per fighter: with no lifetime ended since a body was seen alive,
    // that body still is, and the handles need no look-up.
    const uint64_t ended = engine::LifetimesEnded();
    if (ended == bodiesLiveAt_) return bodies_;
    for (const auto& b : bodies_)
        if (b) {
            bodiesLiveAt_ = ended;
            return bodies_;
        }
    bodies_.clear();
    for (engine::RigidBody* b : object().GetComponentsInChildren<engine::RigidBody>())
        bodies_.emplace_back(b);
    bodiesLiveAt_ = bodies_.empty() ? kUnchecked : ended;
    return bodies_;
}

const std::vector<engine::Transform*>& Character::RefreshBodyTransforms() {
    const uint64_t ended = engine::LifetimesEnded();
    const auto& bodies = rigidbodies();
    transforms_.clear();
    for (const auto& b : bodies)
        transforms_.push_back(b ? &b->transform() : nullptr);
    transformsAt_ = bodies.empty() ? kUnchecked : ended; // an empty list is searched again
    return transforms_;
}

void Character::Awake() {
    // The fighter's capsule and its own ragdoll overlap whenever the ragdoll is simulated (a
    // knocked-down fighter keeps its capsule on), and both live on the fighters' layer: bodies on
    // that layer must not collide with each other, or a hit would blow the ragdoll apart.
    if (!engine::Physics::GetIgnoreLayerCollision(HumanoidRig::kLayer, HumanoidRig::kLayer))
        engine::Physics::IgnoreLayerCollision(HumanoidRig::kLayer, HumanoidRig::kLayer);
}

void Character::Start() {
    for (engine::HingeJoint* j : object().GetComponentsInChildren<engine::HingeJoint>(true))
        j->SetEnablePreprocessing(false);
    LoadRagdoll();
    RandomSkin();
    SetRagdoll(false);
}

void Character::LoadRagdoll() {
    boneRots.clear();
    bonePos.clear();
    for (const auto& b : rigidbodies()) {
        if (!b) continue;
        bonePos.push_back(b->transform().localPosition());
        boneRots.push_back(b->transform().localRotation());
    }
}

void Character::RandomSkin() {
    if (!isRandomSkin_) return;
    for (CharacterPart* p : object().GetComponentsInChildren<CharacterPart>(true))
        p->RandomSkin();
}

void Character::SetRagdoll(bool active) {
    for (const auto& b : rigidbodies()) {
        if (!b) continue;
        if (active) {
            b->SetSimulated(true);
            b->SetIsKinematic(false);
        } else {
            b->SetIsKinematic(true);
            b->SetSimulated(false);
        }
    }
}

void Character::Attack(int id) {
    if (AnimationController* a = animationController()) a->Attack(id);
}

void Character::AttackCompleteCallback() {
    if (AnimationController* a = animationController())
        a->ChangeInteractiveAnimation(AnimationController::InteractableState::Default);
}

void Character::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.function == "Attack")
        Attack(e.intParameter);
    else if (e.function == "AttackCompleteCallback")
        AttackCompleteCallback();
}

void Character::ToggleRagdoll() {
    if (!isActiveAndEnabled()) return; // only while playing
    isActive_ = !isActive_;
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(!isActive_);
    SetRagdoll(isActive_);
}

void Character::AsignData() {
    if (Crown* c = GetComponentInChildren<Crown>(true)) crown = &c->object();
    col = GetComponentInChildren<engine::CapsuleCollider>(true);
}
