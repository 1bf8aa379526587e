#pragma once
// The top object of a character rig: records the ragdoll's stand pose when it starts, switches the
// ragdoll between animated (kinematic) and simulated, gives the fighter its attack point, crown and
// capsule, forwards the attack clip's events to the fighter's animation driver, and dresses the
// character in random part materials.
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
class RigidBody;
class CapsuleCollider;
} // namespace engine
class AnimationController;

class Character : public engine::Behaviour, public engine::AnimationEventReceiver {
    ENGINE_COMPONENT(Character)
public:
    int price = 0;
    engine::Ref<engine::Object> crown;
    engine::Ref<engine::CapsuleCollider> col;
    /// Stand pose: local rotation and position of every ragdoll body, in rigidbodies() order.
    std::vector<engine::Quat> boneRots;
    std::vector<engine::Vec3> bonePos;

    /// The nearest AnimationController on this object or its ancestors (cached).
    AnimationController* animationController();
    /// Both hands are the first AttackPoint of the rig (cached, shared).
    engine::Transform* leftHand();
    engine::Transform* rightHand() { return leftHand(); }
    /// The ragdoll bodies, hips first: the stored list if it holds a body, else every body on an
    /// active object of this hierarchy in hierarchy order (then stored).
    const std::vector<engine::Ref<engine::RigidBody>>& rigidbodies();
    /// The transforms of rigidbodies(), in the same order (null for a body that is gone). Kept with
    /// the list and looked at again only once some lifetime has ended, so code that moves or reads
    /// the bodies every frame touches neither the handles nor the bodies.
    const std::vector<engine::Transform*>& bodyTransforms() {
        // While no lifetime has ended, every body that was live still is, and the list is the same.
        return engine::LifetimesEnded() == transformsAt_ ? transforms_ : RefreshBodyTransforms();
    }
    /// The hips' transform (the first of bodyTransforms()), or null.
    engine::Transform* hipsTransform() {
        const auto& t = bodyTransforms();
        return t.empty() ? nullptr : t.front();
    }
    /// Stores the ragdoll bodies explicitly (as a template may), hips first.
    void SetRigidbodies(std::vector<engine::Ref<engine::RigidBody>> bodies) {
        bodies_ = std::move(bodies);
        bodiesLiveAt_ = kUnchecked;
        transformsAt_ = kUnchecked;
    }

    bool isRandomSkin() const { return isRandomSkin_; }
    void SetIsRandomSkin(bool on) { isRandomSkin_ = on; }

    /// Makes sure fighters' bodies ignore each other (see the .cpp).
    void Awake() override;
    void Start() override;
    /// Every ragdoll body simulated (true) or kinematic (false). Kinematic bodies also leave the
    /// physics world, which keeps animated limbs from costing a step. Animator and root body stay.
    void SetRagdoll(bool active);
    void Attack(int id);
    void AttackCompleteCallback();
    void RandomSkin();
    void LoadRagdoll();
    /// Editor helper: flips between ragdoll and animation while the game runs.
    void ToggleRagdoll();
    /// Editor helper: crown = first Crown of the rig, col = first capsule collider.
    void AsignData();

    void OnAnimationEvent(const engine::AnimationEvent& e) override;

    template <class V>
    void Fields(V& v) {
        v("price", price);
        v("crown", crown);
        v("col", col);
        v("boneRots", boneRots);
        v("bonePos", bonePos);
        v("_bodies", bodies_);
        bodiesLiveAt_ = kUnchecked; // the list may have been replaced
        transformsAt_ = kUnchecked;
    }

private:
    const std::vector<engine::Transform*>& RefreshBodyTransforms();

    engine::Ref<AnimationController> animationController_;
    engine::Ref<engine::Transform> attackPoint_;
    std::vector<engine::Ref<engine::RigidBody>> bodies_;
    // engine::LifetimesEnded() when bodies_ last held a live body: while it holds, one still does.
    static constexpr uint64_t kUnchecked = ~uint64_t{0};
    uint64_t bodiesLiveAt_ = kUnchecked;
    // bodyTransforms(), as of engine::LifetimesEnded() == transformsAt_.
    uint64_t transformsAt_ = kUnchecked;
    std::vector<engine::Transform*> transforms_;
    bool isActive_ = false;
    bool isRandomSkin_ = true;
};
