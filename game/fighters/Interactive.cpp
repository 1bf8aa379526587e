#include "game/fighters/Interactive.h"

#include "game/fighters/FighterFlash.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/Character.h"
#include "game/fighters/Skin.h"
#include "game/match/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/HitFeedback.h"
#include "game/match/MatchEvents.h"
#include "vesk/core/Delegate.h"
#include "vesk/debug/GizmosSimulator.h"

ENGINE_DEFINE_COMPONENT(Interactive)

using engine::Vec3;

namespace {
constexpr float kGroundMass = 50;
constexpr float kAirMass = 1;
constexpr double kProbeInterval = 0.05; // seconds of real time between ground probes
constexpr float kFinishProbeLength = 1.0f;
constexpr float kGroundProbeLength = 0.5f;
constexpr float kProbeCutSlack = 1e-3f;     // metres either side of the short probe's end
constexpr engine::LayerMask kProbeMask = 1; // the default layer: floors and kill zones
constexpr float kWokeSpeed = 2.5f;          // the stand-up blend lasts 1 / 2.5 s
constexpr float kFellOutOfTheArena = -40.f; // metres: far below the kill zones of every arena
constexpr float kFeetSlack = 0.25f;         // how far below its feet an upright fighter's probe looks
constexpr float kRestDistance = 0.02f;      // hips moving less than this between probes are at rest
constexpr int kRestProbes = 60; // probes at rest (3 s) before lying still counts as lying on the floor

constexpr auto IsKillZone = [](const engine::Collider& c) { return c.object().CompareTag("Finish"); };
constexpr auto IsGround = [](const engine::Collider& c) { return c.object().CompareTag("Ground"); };
constexpr auto IsKillZoneOrGround = [](const engine::Collider& c) { return IsKillZone(c) || IsGround(c); };

engine::RigidBody* Hips(Character* c) {
    if (!c) return nullptr;
    const auto& bodies = c->rigidbodies();
    return bodies.empty() ? nullptr : bodies.front().get();
}
} // namespace

// --- Accessors ---------------------------------------------------------------------------------

Character* Interactive::character() const {
    return characterCache_.Get(object(), true);
}

engine::Object* Interactive::crown() const {
    Character* c = character();
    return c ? c->crown.get() : nullptr;
}

engine::Transform* Interactive::attackPointRight() const {
    Character* c = character();
    return c ? c->rightHand() : nullptr;
}

engine::Transform* Interactive::attackPointLeft() const {
    Character* c = character();
    return c ? c->leftHand() : nullptr;
}

engine::RigidBody* Interactive::body() {
    if (!_body) _body = GetComponent<engine::RigidBody>();
    return _body.get();
}

engine::CapsuleCollider* Interactive::col() const {
    Character* c = character();
    return c ? c->col.get() : nullptr;
}

AnimationController* Interactive::animationController() {
    if (!_animationController) _animationController = GetComponent<AnimationController>();
    return _animationController.get();
}

engine::Animator* Interactive::animator() {
    if (!_Animator) _Animator = object().GetComponentInChildren<engine::Animator>(true);
    return _Animator.get();
}

void Interactive::SetAnimatorEnabled(bool on) {
    if (engine::Animator* a = animator()) a->SetEnabled(on);
}

void Interactive::ChangeToIdle() {
    if (AnimationController* a = animationController())
        a->ChangeMovementAnimation(AnimationController::MovementState::Idle);
}

void Interactive::UpdateRank() {
    if (GameManager* gm = GameManager::instance.get()) gm->UpdateRank();
}

// --- Start-up ----------------------------------------------------------------------------------

void Interactive::Start() {
    attackHits_.reserve(16); // before the fight: an attack allocates nothing
    StartCoroutine(StartRoutine());
}

engine::Routine Interactive::StartRoutine() {
    co_await engine::WaitForSeconds(0.1);
    LoadRandomSkin();
    if (engine::Object* c = crown()) c->SetActive(false);
    BlockConstraints();
    SetGroundMass();
    FighterFlash::Prepare(object()); // dressed now: its flash copies are made before the fight
}

void Interactive::LoadRandomSkin() {
    std::vector<engine::Object*> skins;
    for (size_t i = 0; i < object().childCount(); ++i) {
        engine::Object* child = object().child(i);
        if (child->GetComponent<Skin>()) skins.push_back(child);
    }
    if (skins.empty()) return;
    for (engine::Object* s : skins)
        s->SetActive(false);
    const int keep = engine::Random::Range(0, static_cast<int>(skins.size()));
    for (int i = static_cast<int>(skins.size()) - 1; i >= 0; --i) {
        if (i == keep)
            skins[i]->SetActive(true);
        else
            engine::Object::Destroy(skins[i]);
    }
}

// --- Root-body modes ---------------------------------------------------------------------------

void Interactive::BlockConstraints() {
    if (engine::RigidBody* b = body()) b->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
}

void Interactive::ReleaseConstraints() {
    if (engine::RigidBody* b = body()) b->SetConstraints(engine::RigidbodyConstraints::None);
}

void Interactive::BlockPhysic() {
    if (engine::RigidBody* b = body()) {
        b->SetUseGravity(false);
        b->SetVelocity(Vec3(0));
    }
    if (engine::CapsuleCollider* c = col()) c->SetEnabled(false);
}

void Interactive::ReleasePhysic() {
    if (engine::RigidBody* b = body()) b->SetUseGravity(true);
    if (engine::CapsuleCollider* c = col()) c->SetEnabled(true);
    if (engine::RigidBody* b = body()) b->SetIsKinematic(false);
}

void Interactive::SetGroundMass() {
    if (engine::RigidBody* b = body()) b->SetMass(kGroundMass);
}

void Interactive::SetAirMass() {
    if (engine::RigidBody* b = body()) b->SetMass(kAirMass);
}

void Interactive::OnGroundEntered() {
    transform().SetRotation(engine::math::Identity());
}

// --- Attacking and being hit -------------------------------------------------------------------

bool Interactive::Attack(int id) {
    engine::Transform* point = id == 0 ? attackPointRight() : attackPointLeft();
    if (!point) return false;
    const Vec3 p = point->position();
    const float radius = attackRadius();
    engine::Physics::OverlapSphereNonAlloc(p, radius, attackHits_);
    const std::vector<engine::Collider*>& found = attackHits_;
    if (auto* g = Vesk::GizmosSimulator::instance.get())
        g->DrawWireSphere(p, radius, engine::Color::Yellow(), 1.f);
    for (engine::Collider* c : found) {
        engine::Object& o = c->object();
        if (o.CompareTag("Finish") && interactiveState != InteractiveState::Death) Die();
        Interactive* victim = o.GetComponentInParent<Interactive>(true);
        if (victim && victim != this && victim->interactiveState == InteractiveState::Default) {
            score += scorePerAttack;
            OnAttackEnemy();
            victim->BeingAttack(this);
            HitFeedback::OnHit(*this, *victim, p);
            return true;
        }
    }
    return false;
}

Vec3 Interactive::KnockDown(float torque) {
    MatchEvents::Counts().knockdowns += 1;
    Character* ch = character();
    if (ch) ch->SetRagdoll(true);
    score -= 1;
    SetAnimatorEnabled(false);
    OnBeingAttack();
    interactiveState = InteractiveState::BeingAttack;
    ReleasePhysic();
    ReleaseConstraints();
    SetAirMass();
    if (engine::RigidBody* b = body()) b->SetVelocity(Vec3(0));
    const Vec3 spin = engine::Random::InsideUnitSphere() * torque;
    if (engine::RigidBody* hips = Hips(ch)) hips->object().SetParent(nullptr, true);
    return spin;
}

void Interactive::PushAll(const Vec3& spin, const Vec3& force) {
    const Vec3 at = transform().position() + Vec3(0, 1, 0);
    if (Character* ch = character()) {
        for (const auto& b : ch->rigidbodies()) {
            if (!b) continue;
            b->AddTorque(spin, engine::ForceMode::Force);
            b->AddForceAtPosition(force, at, engine::ForceMode::Force);
        }
    }
    if (engine::RigidBody* b = body()) {
        b->AddTorque(spin, engine::ForceMode::Force);
        b->AddForceAtPosition(force, at, engine::ForceMode::Force);
    }
}

void Interactive::BeingAttack(Interactive* obj) {
    // The same steps as a hazard's hit, with the attacker remembered for the kill credit.
    attacker = obj;
    const Vec3 spin = KnockDown(15);
    float forceY = 5, forceZ = 75;
    if (GameConfig* cfg = GameConfig::instance()) {
        forceY = cfg->data.forceY;
        forceZ = cfg->data.forceZ;
    }
    const Vec3 forward = obj ? obj->transform().forward() : transform().forward();
    const Vec3 base = forward * forceZ + Vec3(0, 1, 0) * forceY;
    const Vec3 bonus = base * static_cast<float>((obj ? obj->killed : 0) * 15) / 100.f;
    PushAll(spin, base + bonus);
}

void Interactive::AddForceExternal(const Vec3& force, float torque) {
    if (interactiveState != InteractiveState::Default) return;
    OnExternalForce();
    const Vec3 spin = KnockDown(torque);
    PushAll(spin, force);
}

// --- Death and kill credit ---------------------------------------------------------------------

void Interactive::Die() {
    if (interactiveState == InteractiveState::Death) return;
    interactiveState = InteractiveState::Death;
    MatchEvents::Counts().deaths += 1;
    score -= deathPenalty;
    if (Interactive* killer = attacker.get()) {
        killer->OnKilledAnEnemy(score);
        HitFeedback::OnKill(*killer, *this);
    }
    if (Character* ch = character()) ch->SetRagdoll(true);
    BlockConstraints();
    OnDeath();
}

void Interactive::OnDeath() {
    Vesk::Delegate::Schedule(*this, 0.016f, [this] {
        if (engine::CapsuleCollider* c = col()) c->SetEnabled(false);
        if (GameManager* gm = GameManager::instance.get()) gm->UnRegisterToFight(this);
        // The match's end may already have put this fighter away; then there is nothing to do.
        if (!object().activeInHierarchy()) return;
        Vesk::Delegate::Schedule(*this, 1.f, [this] {
            RestorePose();
            object().SetActive(false);
        });
    });
}

void Interactive::OnKilledAnEnemy(int mortal) {
    transform().SetLocalScale(transform().localScale() + Vec3(0.02f));
    score += std::max(mortal, 0) + scorePerKill;
    killed += 1;
    UpdateRank();
}

// --- Recovery ----------------------------------------------------------------------------------

void Interactive::GroundProbe() {
    const double now = engine::Time::realtimeSinceStartup();
    if (now <= lastPhysicUpdate) return;
    Character* ch = character();
    engine::Transform* hips = ch ? ch->hipsTransform() : nullptr;
    if (!hips) return;
    const Vec3 origin = hips->position();
    const Vec3 down(0, -1, 0);
    if (auto* g = Vesk::GizmosSimulator::instance.get())
        g->DrawRay(origin, down * kGroundProbeLength, engine::Color::Black(), 1.f);
    if (interactiveState != InteractiveState::Death && origin.y < kFellOutOfTheArena) {
        // Thrown past every kill zone's edge: nothing below will ever stop the fall.
        Die();
        contactAmount = 0;
    } else if (interactiveState == InteractiveState::Death) {
        // Already dead (Die() would do nothing) and not lying to stand up: the rays change nothing.
        contactAmount = 0;
    } else if (interactiveState == InteractiveState::Default || isWalkingUp) {
        // Contacts count only while lying knocked down: all that matters is a kill zone below.
        // Standing, the hips are about a metre above the feet (more once kills have grown the
        // fighter): the probe reaches at least to just below the feet, so that a fighter standing on
        // a kill zone dies there.
        const float feet = origin.y - transform().position().y + kFeetSlack;
        const float reach = std::max(kFinishProbeLength, feet);
        if (engine::Physics::RaycastIf(origin, down, reach, kProbeMask, IsKillZone)) Die();
        contactAmount = 0;
    } else {
        // Lying knocked down: a kill zone below kills, a floor close below counts a contact. Any
        // other nearest collider resets the count, as none does.
        auto far =
            engine::Physics::RaycastIf(origin, down, kFinishProbeLength, kProbeMask, IsKillZoneOrGround);
        if (far && IsKillZone(*far->collider)) {
            Die();
            contactAmount = 0;
        } else {
            // The short probe is the long one cut at kGroundProbeLength: the same nearest hit when
            // that lies clearly inside it, none when it lies clearly beyond or there is none. A hit
            // close to the cut, where rounding may decide, asks the world again.
            std::optional<engine::RaycastHit> hit;
            if (far && std::abs(far->distance - kGroundProbeLength) <= kProbeCutSlack)
                hit = engine::Physics::Raycast(origin, down, kGroundProbeLength, kProbeMask);
            else if (far && far->distance < kGroundProbeLength)
                hit = far;
            // A body can come to rest where the short probe finds no floor: hanging over a floor's
            // edge, on a prop or a step, on a slope, or on the floor with its hips held high by its
            // own limbs. A fighter that cannot be hit while down would lie there for ever, so once
            // the hips have lain still for a while, lying still counts as lying on the floor,
            // whatever holds them up (a kill zone below has already killed above).
            const bool resting = glm::length(origin - restPosition) <= kRestDistance;
            restPosition = origin;
            restProbes = resting ? restProbes + 1 : 0;
            const bool propped = restProbes >= kRestProbes;
            if ((hit && hit->collider && IsGround(*hit->collider)) || propped) {
                contactAmount += 1;
                if (contactAmount >= contactReq) WokeUp();
            } else {
                contactAmount = 0;
            }
        }
    }
    lastPhysicUpdate = engine::Time::realtimeSinceStartup() + kProbeInterval;
}

void Interactive::WokeUp() {
    restProbes = 0;
    object().SetActive(true);
    StartCoroutine(WakeUp());
}

engine::Routine Interactive::WakeUp() {
    contactAmount = 0;
    isWalkingUp = true;
    float t = 0;
    co_await engine::WaitForSeconds(0.1);
    // A fighter that died meanwhile leaves through its departure; standing it up would make a
    // dead fighter a target again (and let it die and pay the penalty twice).
    if (interactiveState == InteractiveState::Death) {
        isWalkingUp = false;
        co_return;
    }

    Character* ch = character();
    engine::RigidBody* hips = Hips(ch);
    if (hips && ch) {
        transform().SetPosition(hips->transform().position());
        hips->object().SetParent(&ch->object(), true);
    }
    if (ch) ch->SetRagdoll(false);
    if (engine::RigidBody* b = body()) b->SetIsKinematic(true);
    BlockPhysic();
    BlockConstraints();
    const engine::Quat sr = transform().rotation();
    const engine::Quat tr = engine::math::Identity();
    co_await engine::WaitForEndOfFrame();

    while (t < 1) {
        if (interactiveState == InteractiveState::Death) {
            isWalkingUp = false;
            co_return;
        }
        t += engine::Time::deltaTime() * kWokeSpeed;
        ch = character();
        if (ch) {
            GameConfig* cfg = GameConfig::instance();
            const float k = cfg ? cfg->data.wakeUpCurve.Evaluate(t) : engine::math::Clamp01(t);
            const auto& bodies = ch->bodyTransforms();
            const size_t n = std::min({bodies.size(), ch->bonePos.size(), ch->boneRots.size()});
            for (size_t i = 0; i < n; ++i) {
                if (!bodies[i]) continue;
                engine::Transform& bt = *bodies[i];
                bt.SetLocalPosition(engine::math::Lerp(bt.localPosition(), ch->bonePos[i], k));
                bt.SetLocalRotation(engine::math::Slerp(bt.localRotation(), ch->boneRots[i], k));
            }
        }
        transform().SetRotation(engine::math::Slerp(sr, tr, engine::math::Clamp01(t)));
        co_await engine::WaitForEndOfFrame();
    }

    ChangeToIdle();
    OnGroundEntered();
    ReleasePhysic();
    SetGroundMass();
    co_await engine::WaitForSeconds(0.1);
    if (interactiveState == InteractiveState::Death) {
        isWalkingUp = false;
        co_return;
    }
    interactiveState = InteractiveState::Default;
    UpdateRank();
    SetAnimatorEnabled(true);
    isWalkingUp = false;
}

void Interactive::RestorePose() {
    Character* ch = character();
    if (engine::RigidBody* hips = Hips(ch)) {
        transform().SetPosition(hips->transform().position());
        hips->object().SetParent(&ch->object(), true);
    }
    BlockPhysic();
    BlockConstraints();
    if (ch) ch->SetRagdoll(false);
    SetAnimatorEnabled(true);
    ChangeToIdle();
    OnGroundEntered();
    ReleasePhysic();
    SetGroundMass();
    interactiveState = InteractiveState::Default;
    UpdateRank();
    isWalkingUp = false;
    transform().SetRotation(engine::math::Identity());
}
