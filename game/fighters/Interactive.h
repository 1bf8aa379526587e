#pragma once
// The fighter: the component on the root object of every fighter in a match. It holds the combat
// state, the score and kill count and the root rigid body, and switches the fighter between
// upright (rig animated, ragdoll kinematic, the root body carries the fighter) and knocked down
// (animator off, ragdoll simulated, the hips detached and flying). It attacks, takes hits, dies,
// credits its killer, notices when it lies still on the floor and stands up again.
#include "engine/core/Behaviour.h"
#include "engine/core/ChildComponentCache.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class Collider;
class Animator;
class CapsuleCollider;
class Object;
class RigidBody;
class Transform;
} // namespace engine
class AnimationController;
class Character;

class Interactive : public engine::Behaviour {
    ENGINE_COMPONENT(Interactive)
public:
    enum class InteractiveState { Default = 0, BeingAttack = 1, Death = 2 };

    InteractiveState interactiveState = InteractiveState::Default;
    int score = 0;
    int killed = 0;

    static constexpr int scorePerAttack = 1;
    static constexpr int scorePerKill = 100;
    static constexpr int deathPenalty = 1000;
    static constexpr int contactReq = 10;

    // Accessors.
    /// The first Character of the fighter's hierarchy (self first), inactive objects included.
    Character* character() const;
    engine::Object* crown() const;
    /// Both attack points are the rig's single attack point.
    engine::Transform* attackPointRight() const;
    engine::Transform* attackPointLeft() const;
    engine::RigidBody* body();
    engine::CapsuleCollider* col() const;
    AnimationController* animationController();
    engine::Animator* animator();

    // Virtual operations, in slot order.
    virtual float attackRadius() const { return 0.4f; }
    /// The start-up routine: 0.1 s of game time, then the skin, the crown, the upright root body.
    virtual engine::Routine StartRoutine();
    virtual void OnAttackEnemy() {}
    virtual void OnBeingAttack() {}
    virtual void OnGroundEntered();
    virtual void ReleasePhysic();
    virtual void SetGroundMass();
    virtual void SetAirMass();
    virtual void OnDeath();
    virtual void OnExternalForce() {}
    virtual void AddForceExternal(const engine::Vec3& force, float torque = 15);
    virtual void OnKilledAnEnemy(int mortal);

    void LoadRandomSkin();
    void Die();
    /// Hits the first upright fighter within attackRadius of the attack point; true if one was hit.
    bool Attack(int id);
    void BeingAttack(Interactive* obj);
    void Throw() {}
    void BlockConstraints();
    void ReleaseConstraints();
    void BlockPhysic();

    // Recovery.
    /// Instant return to upright (also on an inactive fighter).
    void RestorePose();
    void WokeUp();
    engine::Routine WakeUp();
    /// The ground probe, at most once per 0.05 s of real time.
    void GroundProbe();

    void Start() override;
    void FixedUpdate() override { GroundProbe(); }

    /// The fighter that last knocked this one down (kept for the kill credit).
    Interactive* lastAttacker() const { return attacker.get(); }
    int groundContacts() const { return contactAmount; }
    bool walkingUp() const { return isWalkingUp; }

    template <class V>
    void Fields(V& v) {
        v("interactiveState", interactiveState);
        v("score", score);
        v("killed", killed);
    }

private:
    /// Steps shared by a fighter's and a hazard's hit: ragdoll on, root body free. Returns the spin.
    engine::Vec3 KnockDown(float torque);
    void PushAll(const engine::Vec3& spin, const engine::Vec3& force);
    void SetAnimatorEnabled(bool on);
    void ChangeToIdle();
    void UpdateRank();

    engine::Ref<Interactive> attacker;
    engine::Ref<engine::RigidBody> _body;
    engine::Ref<AnimationController> _animationController;
    double lastPhysicUpdate = 0;
    engine::Ref<engine::Animator> _Animator;
    mutable engine::ChildComponentCache<Character> characterCache_;
    int contactAmount = 0;
    bool isWalkingUp = false;
    // Where the hips lay at the last probe while knocked down, and how many probes in a row they
    // have barely moved.
    engine::Vec3 restPosition{0.f};
    int restProbes = 0;
    // What the fist's sphere touched at the last attack, kept so that an attack allocates nothing.
    std::vector<engine::Collider*> attackHits_;
};
