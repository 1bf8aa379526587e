/*
 * Adds the player's feedback to the base fighter by overriding its hooks. A hit hides the marker
 * and stops steering, and entering the ground undoes both. Update watches for a fall and reports
 * it to the animation controller and the camera. The player reference is filled in late in the
 * start-up routine, so hooks that run earlier find it null and skip the steering calls.
 */
#include "game/fighters/PlayerInteractive.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/control/CameraController.h"
#include "game/control/HapticsManager.h"
#include "game/control/Player.h"
#include "game/fighters/AnimationController.h"
#include "game/match/GameManager.h"
#include "game/match/HitFeedback.h"
#include "game/match/UI.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT(PlayerInteractive)

using Vesk::Audio;
using Vesk::AudioList;

engine::Routine PlayerInteractive::StartRoutine() {
    // Awaited first, so the fighter registers with the match only once the base set-up is done.
    co_await Interactive::StartRoutine();
    if (GameManager::instance) GameManager::instance->RegisterToFight(this);
    player = GetComponent<Player>();
    // Gives listeners the current count without waiting for a first kill.
    if (onMortalChanged.HasSubscribers()) onMortalChanged.Invoke(killed);
}

void PlayerInteractive::OnEnable() {
    // OnDisable removes the same object and method pair, so colour choices reach the marker only
    // while this component is enabled.
    UI::onSelectedColor.Add(this, &PlayerInteractive::UI_OnSelectedColor);
}
void PlayerInteractive::OnDisable() {
    UI::onSelectedColor.Remove(this, &PlayerInteractive::UI_OnSelectedColor);
}

void PlayerInteractive::UI_OnSelectedColor(engine::Color color) {
    if (!identity) return;
    if (auto* r = identity->GetComponent<engine::MeshRenderer>())
        if (engine::Material* m = r->material()) m->color = color;
}

void PlayerInteractive::OnAttackEnemy() {
    HapticsManager::PulseIfPresent();
}

void PlayerInteractive::OnBeingAttack() {
    HitFeedback::PlayHitSound(AudioList::Hit);
    HapticsManager::PulseIfPresent();
    if (identity) identity->SetActive(false);
    if (player) player->StopMoving();
}

void PlayerInteractive::OnGroundEntered() {
    Interactive::OnGroundEntered();
    if (player) player->ResumeMoving();
    if (identity) identity->SetActive(true);
}

void PlayerInteractive::OnExternalForce() {
    Audio::Play(AudioList::ExternalHit);
    HapticsManager::PulseIfPresent();
}

void PlayerInteractive::OnKilledAnEnemy(int mortal) {
    Interactive::OnKilledAnEnemy(mortal);
    // Read after the base call, so listeners get the count as the base left it.
    if (onMortalChanged.HasSubscribers()) onMortalChanged.Invoke(killed);
    if (UI::instance) UI::instance->TriggerScore();
}

void PlayerInteractive::Update() {
    // Upright, dropping, and no floor close below: the fighter has walked off an edge. (Knocked
    // down, its ragdoll flails by itself.)
    bool falling = false;
    // The ray starts 0.3 above the root and reaches 2.5 down, so a floor up to 2.2 below the root
    // still counts as ground. The speed test comes first and spares the ray while the fighter
    // stands or walks.
    if (interactiveState == InteractiveState::Default)
        if (engine::RigidBody* b = body(); b && !b->isKinematic() && b->velocity().y < -1.5f)
            falling = !engine::Physics::Raycast(transform().position() + engine::Vec3(0, 0.3f, 0),
                                                engine::Vec3(0, -1, 0), 2.5f, engine::LayerMask(1));
    // BeingAttack leaves falling at false, so a knock-down in mid-fall ends the falling state,
    // while death holds whatever was last set.
    if (interactiveState == InteractiveState::Death) falling = fallingOff_; // keep flailing
    // Only a change goes further, so the calls below run once at each end of a fall.
    if (falling == fallingOff_) return;
    fallingOff_ = falling;
    if (AnimationController* a = animationController()) a->SetFalling(falling);
    if (CameraController* c = CameraController::instance.get()) c->SetTargetFalling(falling);
}

void PlayerInteractive::OnDeath() {
    Interactive::OnDeath();
    if (CameraController::instance) CameraController::instance->RegisterTarget(nullptr);
}
