/*
 * Drives a roaming hazard: Start finds the zones and schedules the activation, and Update then
 * steers, strikes and picks the next destination. GetOverlap supplies the colliders for TryAttack
 * and is virtual, so a derived prop can change the strike volume while keeping the push logic. The
 * destination and the reused overlap list are the state these steps share.
 */
#include "game/arena/MapProps.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/arena/Rock.h"
#include "game/control/Zone.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchEvents.h"
#include "game/match/UI.h"
#include "vesk/core/Delegate.h"
#include "vesk/debug/GizmosSimulator.h"

ENGINE_DEFINE_COMPONENT(MapProps)
ENGINE_DEFINE_COMPONENT(Rock)

using engine::Vec3;

namespace {
constexpr float kStrikeVolumeFactor = 0.8f;
}

void MapProps::Start() {
    overlap_.reserve(32); // the strike probe fills it every frame once the prop is live
    zones.clear();
    for (Zone* z : engine::World::current().FindObjectsOfType<Zone>())
        zones.emplace_back(z);
    // Either reference may be null: without a sphere the base strike test finds nothing, and
    // without an agent no destination is passed on.
    sphereCollider = GetComponent<engine::SphereCollider>();
    navMeshAgent = GetComponent<engine::NavAgent>();
    startTime_ = engine::Time::time();
    Vesk::Delegate::ScheduleWithTimeScaled(*this, delayActive, [this] {
        isStart = true;
        MoveRandom();
    });
}

double MapProps::age() const {
    return engine::Time::time() - startTime_;
}

void MapProps::MoveRandom() {
    // A scene without zones is a set-up error; the prop then stays where it is.
    if (zones.empty()) return;
    Zone* zone = zones[size_t(engine::Random::Range(0, int(zones.size())))].get();
    // A zone that no longer exists leaves the old destination in place, so Update tries another
    // pick while the prop is still within reach.
    if (zone) destination = zone->GetRandomRadius();
}

void MapProps::Update() {
    if (!isStart || (UI::instance && UI::instance->isFinished())) return;
    if (engine::NavAgent* agent = navMeshAgent.get()) agent->SetDestination(destination);
    TryAttack();
    Vec3 here = transform().position(), there = destination;
    // Height is dropped so that the prop's raised centre does not count towards the distance to
    // its destination.
    here.y = there.y = 0;
    if (glm::length(here - there) <= reachDistance) MoveRandom();
}

const std::vector<engine::Collider*>& MapProps::GetOverlap() {
    overlap_.clear();
    if (!sphereCollider) return overlap_;
    // The length of a uniform scale of 1 is about 1.73, not 1, so a collider radius of 0.5 gives a
    // strike radius of about 0.69.
    const float r = sphereCollider->radius() * glm::length(transform().localScale()) * kStrikeVolumeFactor;
    const Vec3 at = transform().position();
    engine::Physics::OverlapSphereNonAlloc(at, r, overlap_, strikeLayers);
    if (auto* g = Vesk::GizmosSimulator::instance.get()) g->DrawSphere(at, r, engine::Color::Red(), 1.f);
    // This is the member list itself, and the next probe overwrites it, so callers must not keep
    // the reference.
    return overlap_;
}

void MapProps::TryAttack() {
    const std::vector<engine::Collider*>& colliders = GetOverlap();
    if (colliders.empty()) return;
    float forceY = 0, forceZ = 0;
    // Without a config both forces stay 0, yet fighters in range still receive the call with its
    // torque.
    if (GameConfig* cfg = GameConfig::instance()) {
        forceY = cfg->data.rockForceY;
        forceZ = cfg->data.rockForceZ;
    }
    const Vec3 f = transform().forward();
    const Vec3 here = transform().position();
    for (engine::Collider* c : colliders) {
        if (!c) continue;
        const Vec3 d = c->transform().position() - here;
        // NaN (a collider exactly at the prop's centre) compares false: in front, as beside it.
        const float side = glm::dot(glm::normalize(f), glm::normalize(d));
        const float s = side < 0 ? -1.f : 1.f;
        Interactive* fighter = c->object().GetComponentInParent<Interactive>();
        if (!fighter) continue;
        // Read before the push, since the hit is counted only if the push itself takes the fighter
        // out of Default. A fighter with two colliders inside is pushed twice, but counts once if
        // the first push already changed its state.
        const bool upright = fighter->interactiveState == Interactive::InteractiveState::Default;
        fighter->AddForceExternal(f * forceZ * s + Vec3(0, 1, 0) * forceY, strikeTorque);
        if (upright && fighter->interactiveState != Interactive::InteractiveState::Default)
            MatchEvents::HazardHit(age());
    }
}
