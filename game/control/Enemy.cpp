#include "game/control/Enemy.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/control/Zone.h"
#include "game/fighters/EnemyAnimation.h"
#include "game/fighters/Interactive.h"
#include "game/match/UI.h"
#include "vesk/debug/GizmosSimulator.h"

#include <array>
#include <cmath>
#include <cstdint>

ENGINE_DEFINE_COMPONENT(Enemy)

using engine::Vec3;
using Movement = AnimationController::MovementState;
using Interaction = AnimationController::InteractableState;

namespace {

constexpr float kStrikeRadius = 0.1f;
constexpr float kStrikeLength = 1.0f;
constexpr engine::LayerMask kStrikeLayers = engine::LayerMask(-5); // every layer but 2
constexpr float kStillDistance = 0.1f;
constexpr int kStillFrames = 15;
constexpr float kGroundProbeRadius = 1.f;
// A stranded fighter's floor test: a ray from a little above its feet to a little below them.
constexpr float kFeetProbeUp = 0.3f;
constexpr float kFeetProbeDown = 0.3f;
// How far a fighter stranded on the floor at the navmesh's border may step back onto it.
constexpr float kStepBackDistance = 1.f;

float FlatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

engine::NavAgent* Enemy::navMeshAgent() {
    if (!navMeshAgent_) navMeshAgent_ = GetComponent<engine::NavAgent>();
    return navMeshAgent_.get();
}

EnemyAnimation* Enemy::enemyAnimation() {
    if (!enemyAnimation_) enemyAnimation_ = GetComponentInChildren<EnemyAnimation>();
    return enemyAnimation_.get();
}

bool Enemy::AgentReady() {
    engine::NavAgent* agent = navMeshAgent();
    return agent && agent->enabled() && agent->isOnNavMesh();
}

void Enemy::Start() {
    zones.clear();
    for (Zone* z : engine::World::current().FindObjectsOfType<Zone>())
        zones.emplace_back(z);
    MoveRandom();
}

void Enemy::MoveRandom() {
    if (state == State::BeingAttack || !AgentReady()) return;
    // A scene without zones (a set-up error) leaves the enemy where it is rather than failing.
    if (zones.empty()) return;
    Zone* zone = zones[size_t(engine::Random::Range(0, int(zones.size())))].get();
    if (!zone) return;
    targetPostion = zone->GetRandomRadius();
    navMeshAgent()->SetDestination(targetPostion);
    if (EnemyAnimation* anim = enemyAnimation()) anim->ChangeMovementAnimation(Movement::Walk);
}

void Enemy::MoveToTarget(const Vec3& target) {
    if (!AgentReady()) return;
    targetPostion = target;
    navMeshAgent()->SetDestination(targetPostion);
    if (EnemyAnimation* anim = enemyAnimation()) anim->ChangeMovementAnimation(Movement::Walk);
}

void Enemy::AttackNearby() {
    if (EnemyAnimation* anim = enemyAnimation()) anim->ChangeInteractiveAnimation(Interaction::Attack);
}

void Enemy::FallenDown() {
    if (auto* body = GetComponent<engine::RigidBody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

bool Enemy::StrandedOffMesh() {
    engine::NavAgent* agent = navMeshAgent();
    return state == State::Moving && agent && agent->enabled() && !agent->isOnNavMesh();
}

void Enemy::StepBackOrFall(const Vec3& position) {
    // The ground test counts a floor that lies beside the feet, so a fighter that stood up past an
    // edge "has ground" while nothing holds it but its kinematic body, and its agent, off the mesh,
    // cannot walk it back. On the floor (at the mesh's eroded border) it steps back onto the mesh;
    // over nothing it drops.
    auto under = engine::Physics::Raycast(position + Vec3(0, kFeetProbeUp, 0), Vec3(0, -1, 0),
                                          kFeetProbeUp + kFeetProbeDown, 1u);
    if (under && under->collider && under->collider->object().CompareTag(groundTag)) {
        if (auto onMesh = engine::NavMesh::SamplePosition(position, kStepBackDistance))
            if (navMeshAgent()->Warp(*onMesh)) {
                MoveRandom();
                return;
            }
    }
    FallenDown();
}

void Enemy::StopMoving() {
    state = State::BeingAttack;
    if (engine::NavAgent* agent = navMeshAgent()) agent->SetEnabled(false);
    if (sight) sight->SetActive(false);
}

void Enemy::ResumeMoving() {
    state = State::Moving;
    if (engine::NavAgent* agent = navMeshAgent()) agent->SetEnabled(true);
    if (sight) sight->SetActive(true);
    MoveRandom();
}

void Enemy::Update() {
    if (UI::instance && UI::instance->isFinished()) return;
    RefreshMoveState();
    SelfAttack();
    AttackIfNearbyTargetExist();
    TrackingPosition();
}

void Enemy::RefreshMoveState() {
    if (FlatDistance(transform().position(), targetPostion) <= stopDistance) {
        MoveRandom();
        return;
    }
    EnemyAnimation* anim = enemyAnimation();
    if (AgentReady() && state == State::Moving && anim && anim->interactiveState == Interaction::Default &&
        anim->movementState != Movement::BeingAttack) {
        navMeshAgent()->SetDestination(targetPostion);
        anim->ChangeMovementAnimation(Movement::Walk);
    }
}

namespace {

// One remembered answer of Enemy::FighterOf, with the last Object::lookupChanges() it was known right
// at: it holds while the collider's object has no newer lookup stamp (nothing changed at or above it).
struct FighterEntry {
    const engine::Collider* collider = nullptr;
    uint64_t changes = ~uint64_t{0};
    Interactive* fighter = nullptr;
    const engine::Object* object = nullptr; // the fighter's object
};

// A table by the collider's address: a slot shared by two colliders keeps the last one asked.
constexpr int kFighterSlotBits = 12;
std::array<FighterEntry, size_t{1} << kFighterSlotBits> fighterTable;

const FighterEntry& FighterEntryOf(const engine::Collider& c) {
    const uint64_t key = reinterpret_cast<uintptr_t>(&c) >> 4;
    FighterEntry& e = fighterTable[(key * 0x9E3779B97F4A7C15ull) >> (64 - kFighterSlotBits)];
    const uint64_t now = engine::Object::lookupChanges();
    if (e.collider == &c && e.changes == now) return e; // nothing changed anywhere since
    if (e.collider != &c || e.changes < c.object().lookupStamp()) {
        Interactive* it = c.GetComponentInParent<Interactive>();
        e = {&c, now, it, it ? &it->object() : nullptr};
    } else {
        e.changes = now; // still right now: later asks need not read the object's stamp
    }
    return e;
}

} // namespace

Interactive* Enemy::FighterOf(const engine::Collider& collider) {
    return FighterEntryOf(collider).fighter;
}

// The fighter (its Interactive) a collider belongs to, unless it is this enemy itself.
static Interactive* OtherFighter(const engine::Component& self, const engine::Collider* c) {
    if (!c) return nullptr;
    const FighterEntry& e = FighterEntryOf(*c);
    return e.object != &self.object() ? e.fighter : nullptr;
}

void Enemy::SelfAttack() {
    const float now = float(engine::Time::realtimeSinceStartup());
    EnemyAnimation* anim = enemyAnimation();
    if (now < lastAttackedTime + attackCd || !anim || anim->movementState != Movement::Walk ||
        anim->interactiveState != Interaction::Default)
        return;
    lastAttackedTime = now;
    const Vec3 position = transform().position();
    engine::Physics::OverlapSphereNonAlloc(position, visionRadius, nearby_);
    if (auto gizmos = Vesk::GizmosSimulator::instance)
        gizmos->DrawWireSphere(position, 1, engine::Color::Blue());
    for (engine::Collider* c : nearby_)
        if (OtherFighter(*this, c)) {
            MoveToTarget(c->transform().position());
            return;
        }
}

void Enemy::AttackIfNearbyTargetExist() {
    if (state == State::BeingAttack || !sight) return;
    const Vec3 position = transform().position();
    const Vec3 direction = sight->transform().right();
    // Only the first other fighter along the strike counts: the query looks for that alone.
    const auto hit = engine::Physics::SphereCastFirst(
        position, kStrikeRadius, direction, kStrikeLength, kStrikeLayers,
        [this](const engine::Collider& c) { return OtherFighter(*this, &c) != nullptr; });
    if (auto gizmos = Vesk::GizmosSimulator::instance)
        gizmos->DrawRay(position, direction * kStrikeLength, engine::Color::Yellow());
    if (!hit) return;
    if (OtherFighter(*this, hit->collider)->interactiveState == Interactive::InteractiveState::BeingAttack)
        return;
    if (engine::NavAgent* agent = navMeshAgent()) agent->SetDestination(hit->transform()->position());
    AttackNearby();
}

void Enemy::TrackingPosition() {
    const Vec3 position = transform().position();
    if (glm::length(position - lastPos) <= kStillDistance) {
        if (++standFrame >= kStillFrames) {
            standFrame = 0;
            engine::Physics::OverlapSphereNonAlloc(position - Vec3(0, 1, 0), kGroundProbeRadius, nearby_);
            const std::vector<engine::Collider*>& below = nearby_;
            if (below.size() < 2) {
                FallenDown();
            } else {
                bool ground = false;
                for (engine::Collider* c : below)
                    ground = ground || c->object().CompareTag(groundTag);
                if (!ground)
                    FallenDown();
                else if (StrandedOffMesh())
                    StepBackOrFall(position);
                else
                    MoveRandom();
            }
        }
    } else {
        standFrame = 0;
    }
    lastPos = position;
}
