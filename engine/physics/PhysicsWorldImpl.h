#pragma once
// Records behind PhysicsWorld's opaque pointers. Private to engine/physics: included only by the
// back-end .cpp files of this folder, never by a public header.
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScratch.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace engine {

inline constexpr int kBodyTag = 1;   // btCollisionObject user index of a body
inline constexpr int kStaticTag = 2; // ... of a static shape's object

struct PhysicsShape {
    // What the queries read of every shape they meet (Impl::Accept, the id order, the user): kept
    // together at the front.
    PhysicsWorld::Impl* world = nullptr;
    uint64_t id = 0;
    void* user = nullptr;
    PhysicsBody* body = nullptr; // nullptr: static
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    bool dead = false;
    bool inWorld = false; // static shapes only
    ShapeSettings geom;
    Pose pose; // relative to the body's pivot, or world pose when static
    float volume = 0.f;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionObject> object; // static shapes only
};

struct PhysicsBody {
    // Read or written every step: kept together at the front.
    Pose pose;     // pivot pose
    Vec3 com{0.f}; // centre of mass in pivot space
    std::unique_ptr<btRigidBody> rb;
    bool inWorld = false;
    bool dirty = false;
    bool dead = false;
    bool pendingAdd = false; // simulated again, enters the world at the next flush
    bool usesCompound = false;
    bool aabbStale = false; // listed in PhysicsWorld::Impl::staleAabbs
    // The only shape Bullet sees when the body is not a compound (children[0]), or null: what a
    // query asks of every body it meets, next to usesCompound.
    PhysicsShape* sole = nullptr;
    btVector3 preVelocity{0, 0, 0};

    uint64_t id = 0;
    void* user = nullptr;
    BodySettings s; // s.pose is the creation pose; `pose` is current
    Vec3 unitInertia{0.1f};
    std::unique_ptr<btSphereShape> placeholder; // shape while no collider is enabled
    std::unique_ptr<btCompoundShape> compound;
    std::vector<PhysicsShape*> shapes;   // every attached shape, creation order
    std::vector<PhysicsShape*> children; // enabled shapes as Bullet sees them (compound child order)
    std::vector<PhysicsJoint*> joints;
    int group = 0;
    int mask = 0;
};

struct PhysicsJoint {
    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;
    JointSettings s;
    Pose frameA; // in a's pivot space
    Pose frameB; // in b's pivot space, or world
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    bool enabled = true;
    bool inWorld = false;
    bool dirty = false;
    bool dead = false;
};

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ReservedSolver solver; // Bullet's, with its scratch lists sized up front (BulletScratch.h)
    ReservedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::array<LayerMask, LayerCount> matrix{};
    float dt = 0.02f;
    uint64_t nextId = 1;
    int bodiesInWorld = 0;
    std::vector<PhysicsBody*> staleAabbs;             // kinematic bodies moved since the last step or query
    std::vector<std::unique_ptr<PhysicsBody>> bodies; // creation order
    std::vector<std::unique_ptr<PhysicsShape>> shapes;
    std::vector<PhysicsShape*> statics;
    std::vector<std::unique_ptr<PhysicsJoint>> joints;
    std::vector<PhysicsBody*> dirtyBodies;
    std::vector<PhysicsBody*> pendingAdds;
    std::vector<PhysicsJoint*> dirtyJoints;
    // Spare lists for Flush and Rebuild, kept for their storage.
    std::vector<PhysicsBody*> flushBodies;
    std::vector<PhysicsJoint*> flushJoints;
    std::vector<PhysicsShape*> rebuildShapes;
    std::vector<float> rebuildShares;
    std::vector<ContactEvent> contacts; // the first contactCount are this step's; the rest keep storage
    size_t contactCount = 0;
    std::vector<std::pair<uint64_t, uint64_t>> prevPairs; // sorted
    struct ContactRecord {
        PhysicsShape* a;
        PhysicsShape* b;
        ContactPoint p;
        int seq;
    };
    std::vector<ContactRecord> contactScratch;              // reused every step
    std::vector<std::pair<uint64_t, uint64_t>> pairScratch; // reused every step
    std::vector<PhysicsBody*> moved;
    std::vector<PhysicsBody*> dynamicBodies; // in the world and not kinematic, creation order
    bool dynamicDirty = true;
    bool hold = false;
    std::vector<std::unique_ptr<PhysicsShape>> graveShapes;
    // Destroyed primitive shapes kept with their Bullet shape, for a collider that comes back with
    // the same geometry (a fighter's capsule on every stand-up): it gets a new id, no allocation.
    // A shape of another geometry takes the oldest and builds its Bullet shape (from Bullet's pools).
    static constexpr size_t kSpareShapes = 256; // the most recently destroyed
    std::vector<std::unique_ptr<PhysicsShape>> spareShapes;
    std::vector<std::unique_ptr<PhysicsBody>> graveBodies;
    std::vector<std::unique_ptr<PhysicsJoint>> graveJoints;
    // What the broadphase holds on each layer, for rays on layers that only a few static shapes use
    // (the floors and kill zones that the ground probes look for): those are tested without it.
    std::array<int, LayerCount> bodiesOnLayer{};                       // bodies with a collider there
    std::array<std::vector<PhysicsShape*>, LayerCount> staticsOnLayer; // static shapes in the world

    Impl();
    ~Impl();

    PhysicsShape* Resolve(const btCollisionObject* obj, int index) const;
    /// Whether a query on `mask` reports shape `s` (asked of every shape a query meets: inline).
    static bool Accept(const PhysicsShape* s, LayerMask mask, bool hitTriggers) {
        return s && s->enabled && !s->dead && (mask & (1u << s->layer)) && (hitTriggers || !s->trigger);
    }
    std::unique_ptr<btCollisionShape> BuildShape(PhysicsShape& s);
    void Recycle(std::unique_ptr<PhysicsShape> s);
    /// A spare shape for `geometry`: one of that geometry (sameGeometry), else the oldest spare.
    std::unique_ptr<PhysicsShape> TakeSpare(const ShapeSettings& geometry, bool& sameGeometry);
    btTransform ComTransform(const PhysicsBody& b) const;
    void ApplyDamping(PhysicsBody& b);
    void ApplyMassProps(PhysicsBody& b);
    void UpdateGroups(PhysicsBody& b);
    void AddBody(PhysicsBody& b);
    void RemoveBody(PhysicsBody& b);
    void MarkDirty(PhysicsBody& b);
    void Rebuild(PhysicsBody& b);
    void Ready(PhysicsBody& b) {
        if (b.dirty) Rebuild(b);
    }
    void MarkDirty(PhysicsJoint& j);
    void AddJoint(PhysicsJoint& j);
    void RemoveJoint(PhysicsJoint& j);
    void ApplyJointSettings(PhysicsJoint& j);
    void RebuildJoint(PhysicsJoint& j);
    void Flush();
    /// Brings the bounds of kinematic bodies moved since the last step up to date, for a query.
    void FreshenAabbs() {
        for (auto* b : staleAabbs) {
            b->aabbStale = false;
            if (b->inWorld && !b->dead) world.updateSingleAabb(b->rb.get());
        }
        staleAabbs.clear();
    }
    void AddStatic(PhysicsShape& s);
    void RemoveStatic(PhysicsShape& s);
    /// Keeps bodiesOnLayer and staticsOnLayer in step with what enters and leaves the broadphase,
    /// by the layer group Bullet holds for the object.
    void ListLayers(btCollisionObject& obj, bool entered);
    void DetachShape(PhysicsShape& s);
    void AttachShape(PhysicsShape& s, PhysicsBody* body);
    void Bury(std::unique_ptr<PhysicsShape> s);
    void CollectContacts();
    /// Shapes touching `shape` at `pose`, by id, into `out` (cleared first).
    void Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask, bool hitTriggers,
                 std::vector<PhysicsShape*>& out);
};

} // namespace engine
