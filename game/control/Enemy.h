#pragma once
// The brain of a computer-controlled fighter: roams the arena's zones on the navmesh, chases any
// fighter that comes close, starts attacks on fighters in its strike probe along `sight`, and drops
// the fighter under physics when it has stood still over no ground.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

#include <vector>

namespace engine {
class Collider;
class NavAgent;
} // namespace engine
class EnemyAnimation;
class Interactive;
class Zone;

class Enemy : public engine::Behaviour {
    ENGINE_COMPONENT(Enemy)
public:
    enum class State { Moving = 0, BeingAttack = 1 };

    static constexpr float visionRadius = 1.0f;
    State state = State::Moving;
    std::vector<engine::Ref<Zone>> zones;
    engine::Ref<engine::Object> sight;
    engine::Vec3 targetPostion{0.f};
    float stopDistance = 0.2f;
    float attackCd = 1;
    float lastAttackedTime = 0;
    int standFrame = 0;
    engine::Vec3 lastPos{0.f};
    static constexpr const char* groundTag = "Ground";

    template <class V>
    void Fields(V& v) {
        v("sight", sight);
    }

    /// The agent on this object, cached on first use.
    engine::NavAgent* navMeshAgent();
    /// The animation driver on this object or below, cached on first use.
    EnemyAnimation* enemyAnimation();

    /// The fighter was hit: the brain pauses, the agent is disabled, the sight hidden.
    void StopMoving();
    /// The fighter is back on the ground: walk on to a new roaming point.
    void ResumeMoving();

    void MoveRandom();
    void MoveToTarget(const engine::Vec3& target);
    void AttackNearby();
    void FallenDown();

    void Start() override;
    void Update() override;

    /// The fighter a collider belongs to (GetComponentInParent<Interactive>), or null. The answers
    /// are remembered until a change at or above the collider's object can alter that lookup
    /// (Object::lookupStamp), for the probes every enemy makes every frame.
    static Interactive* FighterOf(const engine::Collider& collider);

private:
    void RefreshMoveState();
    void SelfAttack();
    void AttackIfNearbyTargetExist();
    void TrackingPosition();
    bool AgentReady();
    /// Moving, with its agent enabled, but standing where the agent cannot join the navmesh.
    bool StrandedOffMesh();
    /// A stranded fighter on the floor steps back onto the navmesh; over nothing it drops.
    void StepBackOrFall(const engine::Vec3& position);

    engine::Ref<engine::NavAgent> navMeshAgent_;
    engine::Ref<EnemyAnimation> enemyAnimation_;
    // Results of the overlap probes, kept between frames so that probing allocates nothing.
    std::vector<engine::Collider*> nearby_;
};
