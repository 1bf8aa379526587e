#pragma once
// A moving hazard: after a start delay of game time it roams between random points of the arena's
// zones on its navigation agent and knocks down every fighter inside its strike volume, pushing
// each along its track (forwards or backwards, by which side of the prop the fighter is on) and up.
// Once the match is scored it strikes no more and picks no new destinations. Rock uses the sphere
// strike test as it is; Wheel replaces it by a box.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class Collider;
class NavAgent;
class SphereCollider;
} // namespace engine
class Zone;

class MapProps : public engine::Behaviour {
    ENGINE_COMPONENT(MapProps)
public:
    std::vector<engine::Ref<Zone>> zones;
    engine::Vec3 destination{0.f};
    engine::Ref<engine::SphereCollider> sphereCollider;
    engine::Ref<engine::NavAgent> navMeshAgent;
    bool isStart = false;
    float delayActive = 2; ///< seconds of game time before moving and striking (not editable)

    /// Torque handed with every strike, and the distance at which a destination counts as reached.
    static constexpr float strikeTorque = 15;
    static constexpr float reachDistance = 2;
    /// Fighters only: hazards see physics layer 9.
    static constexpr unsigned strikeLayers = 1u << 9;

    // Overridable operations, in slot order.
    void Start() override;
    /// The colliders in the strike volume: a sphere of the collider's radius x the length of the
    /// object's local scale x 0.8 around the prop.
    virtual const std::vector<engine::Collider*>& GetOverlap();
    void Update() override;

    void MoveRandom();
    /// Strikes every fighter collider GetOverlap returns (one call per collider).
    void TryAttack();
    /// Game seconds since the prop started up, delay included (for the match's event counts).
    double age() const;

    template <class V>
    void Fields(V&) {}

protected:
    std::vector<engine::Collider*> overlap_; // kept between frames: probing allocates nothing

private:
    double startTime_ = 0;
};
