/*
 * Hooks an enemy into the base fighter's cycle: the start routine finds its Enemy and Identity,
 * KnockDown stops the one and hides the other through OnBeingAttack, and OnGroundEntered undoes
 * both.
 */
#include "game/fighters/EnemyInteractive.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "game/control/Enemy.h"
#include "game/match/GameManager.h"
#include "game/match/Identity.h"

ENGINE_DEFINE_COMPONENT(EnemyInteractive)

void EnemyInteractive::SetIdentity(Identity* i) {
    identity_ = i;
}

engine::Routine EnemyInteractive::StartRoutine() {
    // The base routine waits and dresses the fighter first, so registration comes after that.
    co_await Interactive::StartRoutine();
    enemy = GetComponent<Enemy>();
    identity_ = object().GetComponentInChildren<Identity>(true);
    if (GameManager::instance) GameManager::instance->RegisterToFight(this);
}

void EnemyInteractive::OnBeingAttack() {
    if (enemy) enemy->StopMoving();
    if (identity_) identity_->object().SetActive(false);
}

void EnemyInteractive::OnGroundEntered() {
    Interactive::OnGroundEntered();
    if (enemy) enemy->ResumeMoving();
    if (identity_) identity_->object().SetActive(true);
}

void EnemyInteractive::SetGroundMass() {
    Interactive::SetGroundMass();
    // ReleasePhysic has just cleared this flag when the stand-up gets here.
    if (engine::RigidBody* b = body()) b->SetIsKinematic(true);
}
