#pragma once
// The physics module of a World: owns the PhysicsWorld and keeps it in step with the physics
// components. Registered with the World's fixed-step hook, so it steps once per fixed step with the
// fixed step length (none while the time scale is 0). Per step:
//   1. colliders, bodies and joints enabled or disabled since the last step enter or leave the world
//      (a collider goes to the nearest RigidBody on its object or an ancestor, else it is static);
//   2. moved transforms are pushed: kinematic bodies move there, dynamic bodies are teleported,
//      colliders follow their objects;
//   3. the world steps;
//   4. dynamic bodies that moved write their pose back to their transforms, parents before children;
//   5. OnCollisionEnter goes to the components of both colliders' objects and of their bodies'
//      objects (disabled behaviours too, so that a handler can switch itself on), for pairs that
//      started touching, in pair order (see PhysicsWorld.h).
// Re-parenting an object does not move its colliders to another body until a body or collider is
// next enabled or disabled.
// The bookkeeping of a change costs in proportion to what changed, not to the world: a new body
// looks up the colliders at and below its object, a re-parenting (from Object's log) those below
// the object moved, and the lists of bodies in the world, static colliders and watched transforms
// are edited for the bodies and colliders that entered or left.
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>
#include <vector>

namespace engine {

class Collider;
class Joint;
class RigidBody;

class PhysicsSystem : public WorldModule {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The current World's physics (created on first use).
    static PhysicsSystem& Get();

    PhysicsWorld& world() { return world_; }
    /// One physics step of `dt` seconds (the World's fixed-step hook calls it).
    void Step(float dt);
    /// Brings the physics world up to date with the components (done by Step and by the queries).
    void Sync();
    /// The same for a query: when no transform under a body or a collider has changed since the
    /// last sync, only layer changes are looked for.
    void SyncForQuery();
    uint64_t stepCount() const { return steps_; }
    /// After a Sync: compares the kept lists (bodies in the world, static colliders) and, when
    /// nothing was re-parented since they were last brought up to date, the bodies under another
    /// object and every collider's body with what a walk over everything gives. Empty when they
    /// agree, else what differs (for tests).
    std::string CheckBookkeeping() const;
    /// Tests: after each push that looked only at what changed, and after each write-back that
    /// found the world still in step, a walk over everything checks that nothing was left to push
    /// (CheckBookkeeping reports what was).
    inline static bool checkPushes = false;

    // Used by the components.
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void GeometryChanged(Collider& collider);
    void FrameChanged(Joint& joint);
    void SimulatedChanged(RigidBody& body);
    Collider* ColliderOf(const PhysicsShape* shape) const;

private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item);
    void Resolve();
    void Place(Collider& c);
    void PushTransforms();
    bool FlagChangedSinceLastPush();
    void FlagBelow(Object& o);
    void FlagEntered();
    void FlagBody(RigidBody& b);
    void FlagStatic(Collider& c);
    int PushBody(RigidBody& b, bool checkLayers); // what it changed in the world
    int PushCollider(Collider& c, bool checkLayers);
    void PushDone();
    void CheckNothingLeft(bool checkLayers, const char* after); // for checkPushes
    void UpdateActive();
    void RebuildActive();
    template <class T>
    static void ListInOrder(std::vector<T*>& list, T& item, bool& listed, bool on);
    void ListActive(RigidBody& b, bool on);
    void ListNested(RigidBody& b, bool on);
    void ListStatic(Collider& c, bool on);
    bool IsWatchRoot(const Object& o) const;
    void WatchUp(Object& from);
    void UnwatchUp(Object* from);
    void Depart(Object& o);
    /// Calls f on each entry of Object's re-parenting log after change number `seen`; false (and no
    /// calls) when the log no longer holds them all.
    template <class F>
    static bool ForEachReparentingSince(uint64_t seen, F&& f);
    bool SyncCollider(Collider& c); // true when it changed the collider's shape in the world
    void CreateJoints();
    void WriteBack();
    bool CollidersOnTheirOwners();
    void Deliver();
    void DropJointsOf(RigidBody& body);
    void Attach(Collider& c, RigidBody* owner);
    RigidBody* OwnerOf(Collider& c) const;
    Pose ShapePoseOf(Collider& c, RigidBody* owner) const;
    ShapeSettings GeometryOf(Collider& c) const;

    PhysicsWorld world_;
    World* owner_ = nullptr;
    World::HookId hook_ = 0;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    // The bodies in the world (simulated) and the static colliders, each in the order of its list
    // above, kept up to date after changes: the per-step work touches only these (and the bodies'
    // colliders), not upright ragdoll limbs.
    std::vector<RigidBody*> activeBodies_;
    std::vector<Collider*> staticColliders_;
    std::vector<Ref<Transform>> watched_;  // transforms watched here (some may have been let go since)
    std::vector<RigidBody*> nestedActive_; // active bodies under another object: a write-back may move them
    bool activeDirty_ = true;
    bool rebuildActive_ = true; // the next update makes the lists and the watch flags from scratch
    // What changed since the lists were last brought up to date: bodies and colliders whose place in
    // them may differ, and objects that may no longer need watching (with the parent they had, for
    // when the object is gone by then).
    std::vector<Ref<RigidBody>> activityChanged_;
    std::vector<Ref<Collider>> placementChanged_;
    struct Departure {
        Ref<Object> object;
        Ref<Object> parent;
    };
    std::vector<Departure> departures_;
    uint64_t activeHierarchy_ = ~0ull; // Object::hierarchyChanges() at the last update of the lists
    // What Resolve has to look at: bodies added since, colliders that have no shape since.
    std::vector<Ref<RigidBody>> newBodies_;
    std::vector<Ref<Collider>> unplaced_;
    std::vector<RigidBody*> createScratch_;
    std::vector<Collider*> placeScratch_;
    struct WriteItem {
        int depth;
        RigidBody* rb;
    };
    std::vector<WriteItem> writeScratch_;
    std::vector<WriteItem> writeSorted_;
    std::vector<int> depthStarts_;
    // Deliver's lists, kept between steps so that delivering contacts allocates nothing.
    struct ContactSide {
        Ref<Collider> self;
        Ref<Collider> other;
        Ref<RigidBody> otherBody;
        Ref<RigidBody> selfBody;
        const ContactEvent* e;
        bool flip;
    };
    std::vector<ContactSide> deliverSides_;
    std::vector<Collider::Link> linkScratch_; // Resolve's links of one collider, kept between calls
    std::vector<Ref<Component>> deliverTargets_;
    Collision deliverCollision_;
    bool structureDirty_ = false;
    uint64_t resolvedHierarchy_ = ~0ull; // Object::hierarchyChanges() at the last Resolve
    // Whether every collider still sits on its owner (the nearest body at or above it), as known
    // after the re-parentings up to ownersChecked_.
    uint64_t ownersChecked_ = ~0ull;
    bool offOwner_ = true;
    bool jointsPending_ = false;
    uint64_t settingsVersion_ = ~0ull;
    uint64_t syncedChanges_ = ~0ull; // Transform::watchedChanges() at the last push
    // Where the last push left Transform's watch log, and the hierarchy it saw: a push looks only at
    // what sits at or below a transform logged since, unless it must look at everything.
    uint64_t pushedLogEnd_ = 0;
    uint64_t pushedHierarchy_ = ~0ull; // a write-back finds the world in step only with none since
    uint64_t pushMark_ = 0;            // the mark of the current push on the bodies and colliders it flagged
    std::vector<Transform*> pushChanged_;
    std::vector<RigidBody*> pushBodies_;
    std::vector<Collider*> pushStatics_;
    std::vector<RigidBody*> enteredBodies_;   // whose activity changed, as the push found them
    std::vector<Collider*> enteredColliders_; // whose place (static, or on which body) may differ
    bool listsRebuilt_ = false;               // the push's update of the lists made them anew
    std::string pushErrors_;                  // what checkPushes found (CheckBookkeeping reports it)
    uint64_t syncedLayers_ = ~0ull;           // ObjectLayer::changes() at the last push
    uint64_t steps_ = 0;
};

/// Registers the physics components by name for scene files.
void RegisterPhysicsComponents();

} // namespace engine
