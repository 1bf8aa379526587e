// Bullet back-end of PhysicsWorld: records, shape building, mass properties, joints, stepping and
// contact collection. Queries are in PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/BulletPools.h"

#include <algorithm>
#include <cmath>

namespace engine {

using bt::from_bt;
using bt::to_bt;

namespace {

constexpr float kContactOffset = 0.01f; // points farther apart than this do not count as touching

// Both rows must agree: if m[3] has bit 5 but m[5] lacks bit 3, layers 3 and 5 do not collide. `a`
// and `b` serve as array index and shift count, so they must lie in 0 to 31; CreateShape and
// SetShapeLayer clamp to that.
bool LayersCollide(const std::array<LayerMask, LayerCount>& m, int a, int b) {
    return (m[a] & (1u << b)) != 0 && (m[b] & (1u << a)) != 0;
}

// Compound children of one body are filtered here: triggers never collide, and each child's own
// layer decides. Shapes without a record (query shapes) always pass.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
    auto* sa = static_cast<const PhysicsShape*>(a->getUserPointer());
    auto* sb = static_cast<const PhysicsShape*>(b->getUserPointer());
    if (!sa || !sb) return true;
    if (sa->trigger || sb->trigger) return false;
    return LayersCollide(sa->world->matrix, sa->layer, sb->layer);
}

// Measures the built Bullet shape, so scale and minimum sizes are already in it; call it after
// BuildShape. The results are the weights Rebuild shares mass out by. A capsule of radius 0.5 with
// a cylinder of length 1 gives 0.785 + 0.524 = 1.309. A mesh counts as 0, so beside solid shapes
// it adds nothing to a body's mass distribution.
float Volume(const PhysicsShape& s) {
    auto* bs = s.shape.get();
    switch (s.geom.type) {
    case ShapeType::Box: {
        btVector3 h = static_cast<btBoxShape*>(bs)->getHalfExtentsWithMargin();
        return 8.f * h.x() * h.y() * h.z();
    }
    case ShapeType::Sphere: {
        float r = static_cast<btSphereShape*>(bs)->getRadius();
        return 4.18879f * r * r * r;
    }
    case ShapeType::Capsule: {
        auto* c = static_cast<btCapsuleShape*>(bs);
        float r = c->getRadius(), h = 2.f * c->getHalfHeight();
        return 3.14159265f * r * r * h + 4.18879f * r * r * r;
    }
    case ShapeType::Mesh:
        return 0.f;
    }
    return 0.f;
}

// q and -q are the same rotation, hence the inner abs. The tolerance on w lets through turns of up
// to about 0.16 degrees.
bool IsIdentity(const Quat& q) {
    return std::abs(std::abs(q.w) - 1.f) < 1e-6f;
}

// Builds an orthonormal frame with x kept as the leading axis and y stripped of its part along x:
// x = (1,0,0), y = (1,1,0) gives y = (0,1,0) and z = (0,0,1). A zero x becomes world X. A y that
// is zero or parallel to x is replaced by world Y, or by world X when x itself is close to
// vertical, so the normalize below never divides by zero.
Quat BasisFromAxes(Vec3 x, Vec3 y) {
    float lx = glm::length(x);
    x = lx > 1e-6f ? x / lx : Vec3(1, 0, 0);
    y = y - x * glm::dot(x, y);
    if (glm::length(y) < 1e-5f) {
        y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        y = y - x * glm::dot(x, y);
    }
    y = glm::normalize(y);
    Vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

} // namespace

// ---- PairFilter ---------------------------------------------------------------------------------

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                             btBroadphaseProxy* p1) const {
    // Both sides must accept each other. For a body with several shapes, group and mask are unions
    // over its children (see UpdateGroups), so a pair may pass here although no two children may
    // touch; ChildPairFilter then settles it child by child.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    // Static and kinematic objects never need each other; with custom groups Bullet would not skip them.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    return true;
}

// ---- Impl ---------------------------------------------------------------------------------------

namespace {
// Before anything of Bullet's is made: the pools serve the whole program's Bullet objects.
const bool bulletPoolsInstalled = (InstallBulletPools(), true);
} // namespace

PhysicsWorld::Impl::Impl() {
    InstallBulletPools();
    (void)bulletPoolsInstalled;
    // This callback is one global of Bullet's, shared by every PhysicsWorld. That works because
    // the function keeps no state and finds the right matrix through the shape's own `world`
    // pointer.
    gCompoundChildShapePairCallback = &ChildPairFilter;
    matrix.fill(AllLayers);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // With this off, Bullet refreshes the bounds of active objects only. Code that moves a static
    // object must therefore update its bounds itself, as SetShapePose does.
    world.setForceUpdateAllAabbs(false);
    // Room for a crowd arena's biggest pile-up in Bullet's per-step lists, before the first step.
    const ScratchSizes scratch = ScratchSizes::CrowdArena();
    solver.Reserve(scratch, world.getSolverInfo().m_solverMode);
    world.Reserve(scratch);
    spareShapes.reserve(kSpareShapes);
    // Room for a crowded arena's contacts from the start, so that a bigger pile-up later in a match
    // does not grow them mid-step.
    contactScratch.reserve(512);
    // CollectContacts swaps these two vectors every step, so both need the room.
    pairScratch.reserve(256);
    prevPairs.reserve(256);
    contacts.resize(32); // events made ready with room for their points (contactCount says how many are used)
    for (ContactEvent& e : contacts)
        e.points.reserve(16);
    moved.reserve(256);
    dynamicBodies.reserve(256);
    staleAabbs.reserve(256);
}

// Bullet's world holds raw pointers to these objects, so they are taken out before the records
// that own them are freed. Constraints go first because they refer to the bodies.
PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints)
        if (j->inWorld) world.removeConstraint(j->c.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->rb.get());
    for (auto& s : statics)
        if (s->inWorld) world.removeCollisionObject(s->object.get());
}

// Maps a Bullet object, and the child index Bullet reports with a contact, to the shape record.
// The user index says which type the user pointer has. For a compound the index picks from
// `children`, which Rebuild keeps in the order it added them; without a compound the index is
// ignored. The result is null for a body that has only its placeholder and for an index out of
// range, so callers must check it.
PhysicsShape* PhysicsWorld::Impl::Resolve(const btCollisionObject* obj, int index) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kStaticTag) return static_cast<PhysicsShape*>(obj->getUserPointer());
    if (obj->getUserIndex() != kBodyTag) return nullptr;
    auto* body = static_cast<PhysicsBody*>(obj->getUserPointer());
    if (body->usesCompound)
        return index >= 0 && index < int(body->children.size()) ? body->children[index] : nullptr;
    return body->children.empty() ? nullptr : body->children[0];
}

// Builds the Bullet shape from s.geom and points it back at `s`, which must therefore stay at the
// same address as long as the shape is used. It always returns a shape: mesh data that yields no
// triangle becomes an empty shape rather than null.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(PhysicsShape& s) {
    const ShapeSettings& g = s.geom;
    Vec3 sc = glm::abs(g.scale);
    std::unique_ptr<btCollisionShape> out;
    switch (g.type) {
    case ShapeType::Box: {
        // Bullet wants half sizes: size 2 at scale 1.5 gives 1.5. The floor keeps a flat or
        // zero-sized box from degenerating.
        Vec3 h = glm::max(glm::abs(g.size) * sc * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(to_bt(h));
        // Keep the margin inside thin boxes.
        float minHalf = std::min({h.x, h.y, h.z});
        // Bullet's default margin is 0.04, which would be thicker than such a box: a half size of
        // 0.01 gets a margin of 0.005 instead.
        if (minHalf < 0.04f) box->setMargin(minHalf * 0.5f);
        out = std::move(box);
        break;
    }
    // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2, 1)
    // becomes 1.
    case ShapeType::Sphere:
        out = std::make_unique<btSphereShape>(
            std::max(1e-4f, std::abs(g.radius) * std::max({sc.x, sc.y, sc.z})));
        break;
    case ShapeType::Capsule: {
        // The scale along the axis stretches the height and the larger of the two others the
        // radius. Bullet takes the cylinder length without the caps, so two radii come off the
        // total height. Radius 0.5, height 2, axis Y, scale (1, 1.5, 2): r = 1 and cyl = 3 - 2 =
        // 1. When the caps use up the whole height, cyl is 0 and the capsule is a sphere.
        int d = std::clamp(g.direction, 0, 2);
        float axisScale = sc[d];
        float radial = std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]);
        float r = std::max(1e-4f, std::abs(g.radius) * radial);
        float cyl = std::max(0.f, std::abs(g.height) * axisScale - 2.f * r);
        if (d == 0)
            out = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (d == 1)
            out = std::make_unique<btCapsuleShape>(r, cyl);
        else
            out = std::make_unique<btCapsuleShapeZ>(r, cyl);
        break;
    }
    case ShapeType::Mesh: {
        s.meshData.reset();
        const TriangleMesh* m = g.mesh.get();
        if (!m || m->indices.size() < 3 || m->vertices.empty()) {
            out = std::make_unique<btEmptyShape>();
            break;
        }
        // Indices that point outside the vertex list would read out of bounds: drop those triangles.
        s.meshIndices.clear();
        // The bound i + 2 also drops one or two left-over indices: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            if (a < m->vertices.size() && b < m->vertices.size() && c < m->vertices.size())
                s.meshIndices.insert(s.meshIndices.end(), {int(a), int(b), int(c)});
        }
        if (s.meshIndices.empty()) {
            out = std::make_unique<btEmptyShape>();
            break;
        }
        // Bullet reads vertices and indices in place and copies neither. The indices live in
        // s.meshIndices and the vertices are kept alive by the mesh pointer in s.geom, so neither
        // may change or go while this shape is in use.
        s.meshData = std::make_unique<btTriangleIndexVertexArray>(
            int(s.meshIndices.size() / 3), s.meshIndices.data(), 3 * int(sizeof(int)),
            int(m->vertices.size()), const_cast<float*>(&m->vertices[0].x), int(sizeof(Vec3)));
        auto tri = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
        tri->setLocalScaling(to_bt(g.scale));
        out = std::move(tri);
        break;
    }
    }
    out->setUserPointer(&s);
    return out;
}

// The engine places a body by its object's pivot, Bullet by its centre of mass; this converts the
// first to the second. A pose at (0, 1, 0) with com (0, 0.5, 0) and no rotation gives (0, 1.5, 0).
// Step does the reverse.
btTransform PhysicsWorld::Impl::ComTransform(const PhysicsBody& b) const {
    return to_bt(b.pose * Pose{b.com, Quat(1, 0, 0, 0)});
}

void PhysicsWorld::Impl::ApplyDamping(PhysicsBody& b) {
    // Drag as a factor 1 / (1 + drag dt) per step, expressed as Bullet's per-second damping.
    auto damping = [&](float drag) {
        if (drag <= 0.f) return 0.f;
        // Bullet scales velocity by (1 - damping)^dt, so this solves for the damping that gives
        // the wanted factor. Drag 1 at dt 0.02: 1 - 1.02^-50 is about 0.628, and 0.372^0.02 is
        // 0.980, which is 1 / 1.02. The value holds for one dt only, so Step applies it again when
        // the step length changes.
        return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
    };
    b.rb->setDamping(damping(b.s.drag), damping(b.s.angularDrag));
}

// Carries the body's settings over to Bullet: mass, inertia, kinematic state, contact response,
// gravity and damping. It reads `unitInertia` and `children`, which are current only after
// Rebuild, so the setters skip this call while the body is dirty and leave it to the rebuild.
void PhysicsWorld::Impl::ApplyMassProps(PhysicsBody& b) {
    btRigidBody* rb = b.rb.get();
    int flags = rb->getCollisionFlags();
    if (b.s.isKinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic body must not be, or Bullet never
        // computes its velocity.
        rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet takes a mass of 0 to mean static, so a dynamic body keeps a tiny mass at least.
        float m = std::max(b.s.mass, 1e-7f);
        rb->setMassProps(m, to_bt(b.unitInertia * m));
        rb->setCollisionFlags(
            flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // The plain setter does not leave DISABLE_DEACTIVATION, which the body has if it was
        // kinematic before; without the forced change it would never fall asleep again.
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    }
    // One solid shape is enough to keep the contact response of the whole body; its trigger
    // children are then kept out by ChildPairFilter. A body without shapes does not count as all
    // triggers.
    bool allTriggers = !b.children.empty();
    for (auto* s : b.children)
        allTriggers = allTriggers && s->trigger;
    if (allTriggers)
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    float af = b.s.freezeRotation ? 0.f : 1.f;
    rb->setAngularFactor(btVector3(af, af, af));
    if (b.s.freezeRotation) rb->setAngularVelocity(btVector3(0, 0, 0));
    // Without this flag Bullet would overwrite the body's own gravity with the world's on
    // insertion, and useGravity = false would be lost. The price is that SetGravity has to visit
    // the bodies itself.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b.s.useGravity && !b.s.isKinematic ? world.getGravity() : btVector3(0, 0, 0));
    ApplyDamping(b);
    rb->updateInertiaTensor();
}

// Shapes on layers 0 and 3 give group 1 + 8 = 9 and mask matrix[0] | matrix[3]. A body without
// enabled shapes gets 0 for both, so PairFilter rejects each of its pairs. Bullet takes the two
// values at insertion, so a change needs the body removed and added again.
void PhysicsWorld::Impl::UpdateGroups(PhysicsBody& b) {
    LayerMask group = 0, mask = 0;
    for (auto* s : b.children)
        group |= 1u << s->layer;
    for (int l = 0; l < LayerCount; ++l)
        if (group & (1u << l)) mask |= matrix[l];
    b.group = int(group);
    b.mask = int(mask);
}

// Does nothing for a body that is already in, dead or not simulated, so callers need not check.
// The transform is written first because Bullet computes the body's bounds from it on insertion.
void PhysicsWorld::Impl::AddBody(PhysicsBody& b) {
    if (b.inWorld || !b.s.simulated || b.dead) return;
    btRigidBody* rb = b.rb.get();
    btTransform t = ComTransform(b);
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    // Bullet derives a kinematic body's velocity from how far it moved since its interpolation
    // transform. That was just set to the current place, so together with these zeros the body
    // enters at rest however far it moved while it was out.
    if (b.s.isKinematic) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    world.addRigidBody(rb, b.group, b.mask);
    ListLayers(*rb, true);
    b.inWorld = true;
    dynamicDirty = true;
    ++bodiesInWorld;
    // Runs after `inWorld` is set, since AddJoint tests it. A joint whose other body is still out
    // is refused here and enters when that body does.
    for (auto* j : b.joints)
        AddJoint(*j);
}

// Joints leave before the body they refer to. Their `enabled` flag stays as it was, so AddBody can
// bring them back.
void PhysicsWorld::Impl::RemoveBody(PhysicsBody& b) {
    if (!b.inWorld) return;
    for (auto* j : b.joints)
        RemoveJoint(*j);
    ListLayers(*b.rb, false);
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    dynamicDirty = true;
    --bodiesInWorld;
}

// The flag keeps a body from being queued twice; however many changes come in before the next
// Flush, they cost one rebuild.
void PhysicsWorld::Impl::MarkDirty(PhysicsBody& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}

// Takes the body out of the world, derives centre of mass, inertia and Bullet shape from its
// enabled shapes, and puts it back if it is simulated. The pivot pose does not change, only the
// centre of mass measured from it.
void PhysicsWorld::Impl::Rebuild(PhysicsBody& b) {
    b.dirty = false;
    if (b.dead) return;
    bool wanted = b.s.simulated;
    RemoveBody(b);

    std::vector<PhysicsShape*>& enabled = rebuildShapes; // storage kept between rebuilds
    enabled.clear();
    for (auto* s : b.shapes)
        if (s->enabled && !s->dead) enabled.push_back(s);

    // Centre of mass and inertia per unit mass, from the shapes' volumes (uniform density).
    float total = 0.f;
    for (auto* s : enabled)
        total += s->volume;
    Vec3 com(0.f);
    std::vector<float>& share = rebuildShares;
    share.assign(enabled.size(), 0.f);
    if (!enabled.empty()) {
        // The shares add up to 1: volumes 3 and 1 give 0.75 and 0.25, and with positions 0 and 4
        // along X the centre of mass lies at 1. If no shape has volume (meshes only), all weigh
        // the same, which avoids a division by zero.
        for (size_t i = 0; i < enabled.size(); ++i)
            share[i] = total > 0.f ? enabled[i]->volume / total : 1.f / float(enabled.size());
        for (size_t i = 0; i < enabled.size(); ++i)
            com += enabled[i]->pose.position * share[i];
    }
    Vec3 inertia(0.f);
    // Each shape adds its own inertia for its share of a unit mass, plus share times squared
    // distance from the centre of mass (parallel axis theorem). In the example above the offsets
    // are -1 and 3, so Y and Z each gain 0.75 * 1 + 0.25 * 9 = 3. Meshes skip the first part,
    // since Bullet does not compute inertia for triangle meshes.
    for (size_t i = 0; i < enabled.size(); ++i) {
        btVector3 li(0, 0, 0);
        if (enabled[i]->geom.type != ShapeType::Mesh) enabled[i]->shape->calculateLocalInertia(share[i], li);
        Vec3 d = enabled[i]->pose.position - com;
        inertia += from_bt(li) +
                   share[i] * Vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
    }
    // A body without shapes, or with nothing that resists turning, gets a small made-up inertia so
    // that it can still be simulated.
    if (enabled.empty() || inertia.x + inertia.y + inertia.z <= 0.f) inertia = Vec3(0.1f);
    b.unitInertia = glm::max(inertia, Vec3(1e-6f));

    // The old compound is kept alive until the body has been given its new shape, because Bullet
    // still points to it up to then.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    b.children = enabled;
    b.usesCompound = false;
    btCollisionShape* shape = nullptr;
    // There are three cases. With no shapes the placeholder stands in and the pivot is the centre
    // of mass. A single shape that is neither rotated nor a mesh is used directly, the body's
    // origin being placed on it. The rest need a compound, whose children carry their own offset
    // and rotation.
    if (enabled.empty()) {
        shape = b.placeholder.get();
        com = Vec3(0.f);
    } else if (enabled.size() == 1 && enabled[0]->geom.type != ShapeType::Mesh &&
               IsIdentity(enabled[0]->pose.rotation)) {
        shape = enabled[0]->shape.get();
        com = enabled[0]->pose.position;
    } else {
        // More than eight children make Bullet keep a bounding tree over them. Children are added
        // in the order of `enabled`, so that index i in the compound is b.children[i]; Resolve and
        // SetShapePose rely on this.
        b.compound = std::make_unique<btCompoundShape>(enabled.size() > 8);
        for (auto* s : enabled)
            b.compound->addChildShape(to_bt(Pose{s->pose.position - com, s->pose.rotation}), s->shape.get());
        shape = b.compound.get();
        b.usesCompound = true;
    }
    b.sole = b.usesCompound || b.children.empty() ? nullptr : b.children[0];
    // Joint frames are stored in Bullet relative to the centre of mass, so a shift makes them
    // wrong and their joints are queued for a rebuild. AddJoint refuses dirty joints, so AddBody
    // below does not put the outdated ones back; Flush rebuilds them after the bodies.
    bool comMoved = glm::length(com - b.com) > 1e-6f;
    b.com = com;
    b.rb->setCollisionShape(shape);
    oldCompound.reset();
    UpdateGroups(b);
    ApplyMassProps(b);
    btTransform t = ComTransform(b);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    if (comMoved)
        for (auto* j : b.joints)
            MarkDirty(*j);
    if (wanted) AddBody(b);
}

void PhysicsWorld::Impl::MarkDirty(PhysicsJoint& j) {
    if (j.dirty) return;
    j.dirty = true;
    dirtyJoints.push_back(&j);
}

// A joint may enter only when it is enabled, up to date and both of its bodies are in the world
// (no `b` means it is tied to the world itself). Bodies, rebuilds and SetJointEnabled all come
// through here, so whichever condition is met last adds the joint.
void PhysicsWorld::Impl::AddJoint(PhysicsJoint& j) {
    if (j.inWorld || !j.enabled || j.dead || !j.c || j.dirty) return;
    if (!j.a->inWorld || (j.b && !j.b->inWorld)) return;
    // Bullet's flag means the opposite of ours: true turns collisions between the two bodies off.
    world.addConstraint(j.c.get(), !j.s.enableCollision);
    j.inWorld = true;
}

void PhysicsWorld::Impl::RemoveJoint(PhysicsJoint& j) {
    if (!j.inWorld) return;
    world.removeConstraint(j.c.get());
    j.inWorld = false;
}

void PhysicsWorld::Impl::ApplyJointSettings(PhysicsJoint& j) {
    auto* c = j.c.get();
    const JointSettings& s = j.s;
    // Bullet numbers the axes 0 to 2 for sliding and 3 to 5 for turning. Equal limits lock an
    // axis, and a lower limit above the upper one, as in (1, -1), frees it.
    for (int i = 0; i < 3; ++i) {
        switch (s.linear[i]) {
        case JointMotion::Locked:
            c->setLimit(i, 0, 0);
            break;
        case JointMotion::Limited:
            c->setLimit(i, -std::abs(s.linearLimit), std::abs(s.linearLimit));
            break;
        case JointMotion::Free:
            c->setLimit(i, 1, -1);
            break;
        }
        switch (s.angular[i]) {
        case JointMotion::Locked:
            c->setLimit(3 + i, 0, 0);
            break;
        case JointMotion::Limited: {
            // The two ends may be given in either order: low 30 and high -45 become -0.785 to
            // 0.524 radians. Unsorted, they would read as a free axis.
            float lo = std::min(s.angularLow[i], s.angularHigh[i]) * math::Deg2Rad;
            float hi = std::max(s.angularLow[i], s.angularHigh[i]) * math::Deg2Rad;
            c->setLimit(3 + i, lo, hi);
            break;
        }
        case JointMotion::Free:
            c->setLimit(3 + i, 1, -1);
            break;
        }
        // A spring with neither stiffness nor damping would do nothing, so it is switched off. The
        // call is made either way, so that changed settings also turn a running spring off.
        bool spring = s.spring[i] && (s.stiffness[i] > 0.f || s.damping[i] > 0.f);
        c->enableSpring(3 + i, spring);
        if (spring) {
            c->setStiffness(3 + i, std::max(0.f, s.stiffness[i]));
            c->setDamping(3 + i, std::max(0.f, s.damping[i]));
            c->setEquilibriumPoint(3 + i, s.target[i] * math::Deg2Rad);
        }
    }
}

void PhysicsWorld::Impl::RebuildJoint(PhysicsJoint& j) {
    // Cleared first, because AddJoint at the end refuses dirty joints. The old constraint leaves
    // the world before it is replaced, since the world holds a raw pointer to it.
    j.dirty = false;
    if (j.dead) return;
    RemoveJoint(j);
    // The stored frames are measured from the pivots, Bullet's from the centres of mass: an anchor
    // at (0, 1, 0) with com (0, 0.5, 0) becomes (0, 0.5, 0). Without a connected body, frameB is
    // already in world space and Bullet's fixed body takes the other side.
    btTransform fa = to_bt(Pose{-j.a->com, Quat(1, 0, 0, 0)} * j.frameA);
    btRigidBody* rbB = j.b ? j.b->rb.get() : &btTypedConstraint::getFixedBody();
    btTransform fb = to_bt(j.b ? Pose{-j.b->com, Quat(1, 0, 0, 0)} * j.frameB : j.frameB);
    // With the owner as Bullet's body A, the angles read as the owner's rotation relative to the
    // body it hangs from (checked by the hinge tests).
    j.c = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->rb, *rbB, fa, fb, RO_XYZ);
    ApplyJointSettings(j);
    AddJoint(j);
}

// Carries out all queued changes. The order matters: rebuilding bodies settles their centres of
// mass and may queue joints, pending bodies then enter, and only after that are joints built, when
// both ends are known and in the world.
void PhysicsWorld::Impl::Flush() {
    // Each list is swapped with a spare that keeps its storage, so that flushing allocates nothing;
    // what the work queues meanwhile goes to the emptied list and waits for the next flush.
    if (!dirtyBodies.empty()) {
        flushBodies.swap(dirtyBodies);
        for (auto* b : flushBodies)
            if (b->dirty) Rebuild(*b);
        flushBodies.clear();
    }
    if (!pendingAdds.empty()) {
        flushBodies.swap(pendingAdds);
        for (auto* b : flushBodies) {
            b->pendingAdd = false;
            // A dirty body is left to its rebuild, which inserts it as well. `simulated` is tested
            // again because it may have been switched off after the body was queued.
            if (!b->dirty && b->s.simulated) AddBody(*b);
        }
        flushBodies.clear();
    }
    if (!dirtyJoints.empty()) {
        flushJoints.swap(dirtyJoints);
        for (auto* j : flushJoints)
            if (j->dirty) RebuildJoint(*j);
        flushJoints.clear();
    }
}

// A collider without a body is a Bullet object of its own, so its group is just its layer's bit.
// Pose, layer mask and trigger flag are all read here, and a change made while the shape is out
// takes effect when it is added.
void PhysicsWorld::Impl::AddStatic(PhysicsShape& s) {
    if (s.inWorld || !s.enabled || s.dead) return;
    LayerMask mask = matrix[s.layer];
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    s.object->setWorldTransform(to_bt(s.pose));
    world.addCollisionObject(s.object.get(), int(1u << s.layer), int(mask));
    ListLayers(*s.object, true);
    s.inWorld = true;
}

void PhysicsWorld::Impl::RemoveStatic(PhysicsShape& s) {
    if (!s.inWorld) return;
    ListLayers(*s.object, false);
    world.removeCollisionObject(s.object.get());
    s.inWorld = false;
}

// Afterwards neither Bullet nor the body or static list refers to the shape, so the caller may
// rebuild, move or free it. A body is left out of the world with its placeholder, and the next
// Flush brings it back with the remaining shapes.
void PhysicsWorld::Impl::DetachShape(PhysicsShape& s) {
    if (s.body) {
        PhysicsBody& b = *s.body;
        // Bullet must not see the shape again before the body is rebuilt.
        RemoveBody(b);
        b.rb->setCollisionShape(b.placeholder.get());
        b.compound.reset();
        b.children.clear();
        b.usesCompound = false;
        b.sole = nullptr;
        b.shapes.erase(std::remove(b.shapes.begin(), b.shapes.end(), &s), b.shapes.end());
        MarkDirty(b);
        s.body = nullptr;
    } else {
        RemoveStatic(s);
        s.object.reset();
        statics.erase(std::remove(statics.begin(), statics.end(), &s), statics.end());
    }
}

// A static shape enters the world at once, so s.shape must be built before this call. On a body
// the shape only takes effect at the next Flush.
void PhysicsWorld::Impl::AttachShape(PhysicsShape& s, PhysicsBody* body) {
    s.body = body;
    if (body) {
        body->shapes.push_back(&s);
        MarkDirty(*body);
    } else {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setUserPointer(&s);
        s.object->setUserIndex(kStaticTag);
        statics.push_back(&s);
        AddStatic(s);
    }
}

// While destruction is held, the record stays alive so that pointers to it, such as those in
// contact events, remain valid; HoldDestruction(false) recycles it later.
void PhysicsWorld::Impl::Bury(std::unique_ptr<PhysicsShape> s) {
    if (hold)
        graveShapes.push_back(std::move(s));
    else
        Recycle(std::move(s));
}

// Keeps up to kSpareShapes records, the oldest at the front, for TakeSpare to reuse. Meshes are
// not kept, so their triangle data is released.
void PhysicsWorld::Impl::Recycle(std::unique_ptr<PhysicsShape> s) {
    if (s->geom.type == ShapeType::Mesh) return;                                    // freed here
    if (spareShapes.size() >= kSpareShapes) spareShapes.erase(spareShapes.begin()); // the oldest goes
    s->object.reset();
    s->meshIndices.clear();
    s->meshData.reset();
    spareShapes.push_back(std::move(s));
}

namespace {
bool SameGeometry(const ShapeSettings& a, const ShapeSettings& b) {
    return a.type == b.type && a.size == b.size && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction && a.scale == b.scale && a.mesh == b.mesh;
}
} // namespace

std::unique_ptr<PhysicsShape> PhysicsWorld::Impl::TakeSpare(const ShapeSettings& geometry,
                                                            bool& sameGeometry) {
    // Tells CreateShape whether it may keep the Bullet shape. When it may, the shape's user
    // pointer is still right, since the record changes owner but not address.
    sameGeometry = false;
    if (spareShapes.empty()) return nullptr;
    auto take = [&](auto it) {
        std::unique_ptr<PhysicsShape> s = std::move(*it);
        spareShapes.erase(it);
        return s;
    };
    if (geometry.type != ShapeType::Mesh)
        for (auto it = spareShapes.begin(); it != spareShapes.end(); ++it)
            if (SameGeometry((*it)->geom, geometry)) {
                sameGeometry = true;
                return take(it);
            }
    return take(spareShapes.begin()); // the oldest, its Bullet shape built anew
}

// ---- PhysicsWorld: settings -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// The world's value is set as well, because a body that is rebuilt or gets its gravity back later
// reads it from there.
void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->world.setGravity(to_bt(g));
    for (auto& b : impl_->bodies)
        if (b->s.useGravity && !b->s.isKinematic) b->rb->setGravity(to_bt(g));
}

Vec3 PhysicsWorld::Gravity() const {
    return from_bt(impl_->world.getGravity());
}

// Bullet got the masks when the objects were inserted, so all of them must be inserted again:
// bodies at the next Flush, static shapes here.
void PhysicsWorld::SetCollisionMatrix(const std::array<LayerMask, LayerCount>& matrix) {
    if (matrix == impl_->matrix) return;
    impl_->matrix = matrix;
    for (auto& b : impl_->bodies)
        impl_->MarkDirty(*b);
    for (auto* s : impl_->statics) {
        impl_->RemoveStatic(*s);
        impl_->AddStatic(*s);
    }
}

const std::array<LayerMask, LayerCount>& PhysicsWorld::CollisionMatrix() const {
    return impl_->matrix;
}

// ---- bodies -------------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::CreateBody(const BodySettings& settings, void* user) {
    auto b = std::make_unique<PhysicsBody>();
    b->id = impl_->nextId++;
    b->user = user;
    b->s = settings;
    b->pose = settings.pose;
    // Bullet needs some shape on a body at all times; this one fills in while no real one is
    // enabled.
    b->placeholder = std::make_unique<btSphereShape>(0.05f);
    // The null is the motion state: Step reads the bodies' transforms itself. Mass and inertia are
    // provisional until the first Rebuild.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b->placeholder.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setFriction(std::max(0.f, settings.friction));
    b->rb->setUserPointer(b.get());
    b->rb->setUserIndex(kBodyTag);
    PhysicsBody* raw = b.get();
    impl_->bodies.push_back(std::move(b));
    // MarkDirty ignores a body whose flag is already set, so the flag is cleared first to make
    // sure the new body gets queued. The rebuild at the next Flush is what gives it mass and puts
    // it into the world.
    raw->dirty = false;
    impl_->MarkDirty(*raw);
    return raw;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (!body || body->dead) return;
    Impl& w = *impl_;
    // Collected first, because DestroyJoint erases from the very list being walked.
    std::vector<PhysicsJoint*> doomed;
    for (auto& j : w.joints)
        if (!j->dead && (j->a == body || j->b == body)) doomed.push_back(j.get());
    for (auto* j : doomed)
        DestroyJoint(j);
    // Each call takes the shape out of `body->shapes` through DetachShape, which ends the loop. It
    // also marks the body dirty, so the queues are cleaned only afterwards; an entry left there
    // would be followed by the next Flush.
    while (!body->shapes.empty())
        DestroyShape(body->shapes.back());
    w.RemoveBody(*body);
    body->dead = true;
    w.dirtyBodies.erase(std::remove(w.dirtyBodies.begin(), w.dirtyBodies.end(), body), w.dirtyBodies.end());
    w.staleAabbs.erase(std::remove(w.staleAabbs.begin(), w.staleAabbs.end(), body), w.staleAabbs.end());
    w.pendingAdds.erase(std::remove(w.pendingAdds.begin(), w.pendingAdds.end(), body), w.pendingAdds.end());
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& p) { return p.get() == body; });
    if (it == w.bodies.end()) return;
    std::unique_ptr<PhysicsBody> owned = std::move(*it);
    w.bodies.erase(it);
    if (w.hold) w.graveBodies.push_back(std::move(owned));
}

void* PhysicsWorld::BodyUser(const PhysicsBody* body) const {
    return body->user;
}
uint64_t PhysicsWorld::BodyId(const PhysicsBody* body) const {
    return body->id;
}
BodySettings PhysicsWorld::Settings(const PhysicsBody* body) const {
    BodySettings s = body->s;
    // body->s keeps the pose from creation; the current one is in body->pose.
    s.pose = body->pose;
    return s;
}

void PhysicsWorld::SetBodyPose(PhysicsBody* body, const Pose& pose) {
    bool sameRotation = SameQuat(pose.rotation, body->pose.rotation);
    body->pose = pose;
    if (body->dirty) return; // applied on rebuild
    btTransform t;
    if (sameRotation) {
        // Kinematic bodies are moved every step, mostly without turning: keep the basis.
        t = body->rb->getWorldTransform();
        // The same result as ComTransform while the rotation is unchanged: pivot plus rotated
        // centre of mass.
        t.setOrigin(to_bt(pose.position) + t.getBasis() * to_bt(body->com));
    } else {
        t = impl_->ComTransform(*body);
    }
    body->rb->setWorldTransform(t);
    // A dynamic body is teleported: both transforms are set, so the jump is not taken for motion.
    // A kinematic body in the world keeps its old interpolation transform, since Bullet gets its
    // velocity from the difference: 0.1 m in a step of 0.02 s is 5 m/s, and that is what pushes
    // the bodies it touches.
    if (!body->s.isKinematic) {
        body->rb->setInterpolationWorldTransform(t);
        if (body->inWorld) body->rb->activate(true);
    } else if (!body->inWorld) {
        body->rb->setInterpolationWorldTransform(t);
    }
    // A query before the next step looks for a kinematic body where it is now (the step refreshes
    // its bounds anyway, so only the queries pay for this).
    if (body->inWorld && body->s.isKinematic && !body->aabbStale) {
        body->aabbStale = true;
        impl_->staleAabbs.push_back(body);
    }
}

Pose PhysicsWorld::BodyPose(const PhysicsBody* body) const {
    return body->pose;
}

Vec3 PhysicsWorld::WorldCenterOfMass(const PhysicsBody* body) const {
    // com is worked out by Rebuild, so the body must be brought up to date before it is read; that
    // is the reason for the const_cast.
    impl_->Ready(*const_cast<PhysicsBody*>(body));
    return body->pose.TransformPoint(body->com);
}

// Inertia is stored per unit mass, so a new mass needs no rebuild: ApplyMassProps multiplies the
// two, and doubling the mass doubles the inertia.
void PhysicsWorld::SetMass(PhysicsBody* body, float mass) {
    if (body->s.mass == mass) return;
    body->s.mass = mass;
    if (!body->dirty) impl_->ApplyMassProps(*body);
}

void PhysicsWorld::SetKinematic(PhysicsBody* body, bool kinematic) {
    if (body->s.isKinematic == kinematic) return;
    body->s.isKinematic = kinematic;
    if (body->dirty) return;
    // Bullet caches static/kinematic state in the broadphase and the islands: remove and re-add.
    bool was = body->inWorld;
    impl_->RemoveBody(*body);
    // The body starts its new mode at rest and without pending forces, so a caller that wants it
    // to fly off must set the velocity after this call.
    body->rb->setLinearVelocity(btVector3(0, 0, 0));
    body->rb->setAngularVelocity(btVector3(0, 0, 0));
    body->rb->clearForces();
    impl_->ApplyMassProps(*body);
    if (was) impl_->AddBody(*body);
}

void PhysicsWorld::SetUseGravity(PhysicsBody* body, bool useGravity) {
    body->s.useGravity = useGravity;
    if (!body->dirty)
        body->rb->setGravity(useGravity && !body->s.isKinematic ? impl_->world.getGravity()
                                                                : btVector3(0, 0, 0));
    // A sleeping body would otherwise stay hanging where it is.
    if (useGravity && body->inWorld) body->rb->activate(true);
}

void PhysicsWorld::SetDrag(PhysicsBody* body, float drag) {
    body->s.drag = std::max(0.f, drag);
    impl_->ApplyDamping(*body);
}

void PhysicsWorld::SetAngularDrag(PhysicsBody* body, float drag) {
    body->s.angularDrag = std::max(0.f, drag);
    impl_->ApplyDamping(*body);
}

void PhysicsWorld::SetFriction(PhysicsBody* body, float friction) {
    body->s.friction = std::max(0.f, friction);
    body->rb->setFriction(body->s.friction);
}

void PhysicsWorld::SetFreezeRotation(PhysicsBody* body, bool freeze) {
    body->s.freezeRotation = freeze;
    float af = freeze ? 0.f : 1.f;
    body->rb->setAngularFactor(btVector3(af, af, af));
    // The angular factor stops new spin but leaves the existing one, which is why it is cleared
    // here.
    if (freeze)
        body->rb->setAngularVelocity(btVector3(0, 0, 0));
    else if (body->inWorld)
        body->rb->activate(true);
}

void PhysicsWorld::SetSimulated(PhysicsBody* body, bool simulated) {
    if (body->s.simulated == simulated) return;
    body->s.simulated = simulated;
    if (body->dirty) return;
    if (simulated) {
        // Entering waits for the next step or query: a knock-down that also makes the body dynamic
        // right after then costs one insertion, not two.
        if (!body->pendingAdd) {
            // If the body is switched off again before the next Flush, its entry stays and Flush
            // skips it. The flag stays set with it, so switching on once more does not queue it
            // twice.
            body->pendingAdd = true;
            impl_->pendingAdds.push_back(body);
        }
    } else {
        impl_->RemoveBody(*body);
        body->rb->clearForces(); // forces added for a step it will not take
    }
}

Vec3 PhysicsWorld::Velocity(const PhysicsBody* body) const {
    return from_bt(body->rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(PhysicsBody* body, const Vec3& v) {
    impl_->Ready(*body);
    if (body->s.isKinematic) return;
    body->rb->setLinearVelocity(to_bt(v));
    // Bullet does not integrate a sleeping body, so a velocity given to one would have no effect.
    // Setting zero leaves it asleep.
    if (body->inWorld && glm::dot(v, v) > 0.f) body->rb->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(const PhysicsBody* body) const {
    return from_bt(body->rb->getAngularVelocity());
}

Vec3 PhysicsWorld::PendingForce(const PhysicsBody* body) const {
    return from_bt(body->rb->getTotalForce());
}

Vec3 PhysicsWorld::PendingTorque(const PhysicsBody* body) const {
    return from_bt(body->rb->getTotalTorque());
}

void PhysicsWorld::SetAngularVelocity(PhysicsBody* body, const Vec3& w) {
    impl_->Ready(*body);
    if (body->s.isKinematic) return;
    // The factor is 0 while rotation is frozen, so this cannot get round the freeze.
    body->rb->setAngularVelocity(to_bt(w) * body->rb->getAngularFactor());
    if (body->inWorld && glm::dot(w, w) > 0.f) body->rb->activate(true);
}

void PhysicsWorld::AddForce(PhysicsBody* body, const Vec3& force, ForceMode mode) {
    impl_->Ready(*body);
    if (body->s.isKinematic || !body->s.simulated) return;
    btRigidBody* rb = body->rb.get();
    // The same floor as in ApplyMassProps, so that the mass cancels out exactly in the modes that
    // ignore it: with mass 2, a velocity change of 5 is an impulse of 10, which Bullet divides by
    // 2 again.
    float m = std::max(body->s.mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyCentralForce(to_bt(force));
        break;
    case ForceMode::Acceleration:
        rb->applyCentralForce(to_bt(force * m));
        break;
    case ForceMode::Impulse:
        rb->applyCentralImpulse(to_bt(force));
        break;
    case ForceMode::VelocityChange:
        rb->applyCentralImpulse(to_bt(force * m));
        break;
    }
    rb->activate(true);
}

void PhysicsWorld::AddTorque(PhysicsBody* body, const Vec3& torque, ForceMode mode) {
    impl_->Ready(*body);
    if (body->s.isKinematic || !body->s.simulated) return;
    btRigidBody* rb = body->rb.get();
    btVector3 t = to_bt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scale by the world inertia so that the vector is an angular acceleration / velocity change.
        btMatrix3x3 inertia = rb->getInvInertiaTensorWorld();
        // A tensor that cannot be inverted gives no torque to match the wanted acceleration, so
        // none is applied.
        if (inertia.determinant() != 0)
            t = inertia.inverse() * t;
        else
            t.setZero();
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb->applyTorque(t);
    else
        rb->applyTorqueImpulse(t);
    rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(PhysicsBody* body, const Vec3& force, const Vec3& worldPoint,
                                      ForceMode mode) {
    impl_->Ready(*body);
    if (body->s.isKinematic || !body->s.simulated) return;
    btRigidBody* rb = body->rb.get();
    // Bullet takes the lever arm from the centre of mass, not from the object's pivot: with the
    // centre at (0, 1.5, 0), a hit at (0, 2, 0) has the arm (0, 0.5, 0).
    btVector3 rel = to_bt(worldPoint) - rb->getCenterOfMassPosition();
    float m = std::max(body->s.mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyForce(to_bt(force), rel);
        break;
    case ForceMode::Acceleration:
        rb->applyForce(to_bt(force * m), rel);
        break;
    case ForceMode::Impulse:
        rb->applyImpulse(to_bt(force), rel);
        break;
    case ForceMode::VelocityChange:
        rb->applyImpulse(to_bt(force * m), rel);
        break;
    }
    rb->activate(true);
}

bool PhysicsWorld::IsSleeping(const PhysicsBody* body) const {
    return !body->rb->isActive();
}
void PhysicsWorld::WakeUp(PhysicsBody* body) {
    impl_->Ready(*body);
    body->rb->activate(true);
}

// ---- shapes -------------------------------------------------------------------------------------

PhysicsShape* PhysicsWorld::CreateShape(PhysicsBody* body, const ShapeSettings& geometry, const Pose& pose,
                                        int layer, bool isTrigger, void* user) {
    bool reused = false;
    std::unique_ptr<PhysicsShape> s = impl_->TakeSpare(geometry, reused);
    if (!s) s = std::make_unique<PhysicsShape>();
    // Every field is set, including those with obvious defaults, because a spare record still
    // holds the values of its former shape.
    s->world = impl_.get();
    s->id = impl_->nextId++;
    s->user = user;
    s->body = nullptr;
    s->geom = geometry;
    s->pose = pose;
    // The layer is used as a shift count and as an index into the matrix, so it must stay in
    // range: 40 becomes 31.
    s->layer = std::clamp(layer, 0, LayerCount - 1);
    s->trigger = isTrigger;
    s->enabled = true;
    s->dead = false;
    s->inWorld = false;
    if (!reused) s->shape = impl_->BuildShape(*s); // a spare one keeps the Bullet shape of its geometry
    s->volume = Volume(*s);
    PhysicsShape* raw = s.get();
    impl_->shapes.push_back(std::move(s));
    impl_->AttachShape(*raw, body);
    return raw;
}

void PhysicsWorld::DestroyShape(PhysicsShape* shape) {
    if (!shape || shape->dead) return;
    Impl& w = *impl_;
    w.DetachShape(*shape);
    shape->dead = true;
    auto it = std::find_if(w.shapes.begin(), w.shapes.end(), [&](auto& p) { return p.get() == shape; });
    if (it == w.shapes.end()) return;
    std::unique_ptr<PhysicsShape> owned = std::move(*it);
    w.shapes.erase(it);
    w.Bury(std::move(owned));
}

void PhysicsWorld::SetShapeEnabled(PhysicsShape* shape, bool enabled) {
    if (shape->enabled == enabled) return;
    shape->enabled = enabled;
    if (shape->body)
        impl_->MarkDirty(*shape->body);
    else if (enabled)
        impl_->AddStatic(*shape);
    else
        impl_->RemoveStatic(*shape);
}

void PhysicsWorld::SetShapeGeometry(PhysicsShape* shape, const ShapeSettings& geometry) {
    // Saved because DetachShape clears shape->body. Detaching comes before the new shape is built,
    // as Bullet would otherwise keep a pointer to the one that is freed. The shape rejoins at the
    // end of its body's list.
    PhysicsBody* body = shape->body;
    Pose pose = shape->pose;
    impl_->DetachShape(*shape);
    shape->geom = geometry;
    shape->shape = impl_->BuildShape(*shape);
    shape->volume = Volume(*shape);
    shape->pose = pose;
    impl_->AttachShape(*shape, body);
}

void PhysicsWorld::SetShapePose(PhysicsShape* shape, const Pose& pose) {
    shape->pose = pose;
    if (!shape->body) {
        if (shape->object) {
            shape->object->setWorldTransform(to_bt(pose));
            if (shape->inWorld) impl_->world.updateSingleAabb(shape->object.get());
        }
        return;
    }
    PhysicsBody& b = *shape->body;
    // Without a compound, the body's origin sits on its only shape, so moving the shape moves the
    // centre of mass and takes a rebuild.
    if (b.dirty || !b.usesCompound) {
        impl_->MarkDirty(b);
        return;
    }
    // A moved child keeps the body's centre of mass: cheap enough to follow animated children.
    auto it = std::find(b.children.begin(), b.children.end(), shape);
    // A disabled shape is not among the children; its stored pose is used once it is enabled and
    // the body rebuilt.
    if (it == b.children.end()) return;
    // Children are placed relative to the centre of mass: a pose at (2, 0, 0) with com (0.5, 0, 0)
    // goes to (1.5, 0, 0).
    b.compound->updateChildTransform(int(it - b.children.begin()),
                                     to_bt(Pose{pose.position - b.com, pose.rotation}), true);
}

void PhysicsWorld::SetShapeLayer(PhysicsShape* shape, int layer) {
    layer = std::clamp(layer, 0, LayerCount - 1);
    if (shape->layer == layer) return;
    shape->layer = layer;
    if (shape->body)
        impl_->MarkDirty(*shape->body);
    else if (shape->inWorld) {
        impl_->RemoveStatic(*shape);
        impl_->AddStatic(*shape);
    }
}

void PhysicsWorld::SetShapeTrigger(PhysicsShape* shape, bool isTrigger) {
    if (shape->trigger == isTrigger) return;
    shape->trigger = isTrigger;
    if (shape->body)
        impl_->MarkDirty(*shape->body);
    else if (shape->inWorld) {
        impl_->RemoveStatic(*shape);
        impl_->AddStatic(*shape);
    }
}

// `pose` is relative to the new body's pivot, or a world pose when `body` is null and the shape
// becomes static.
void PhysicsWorld::SetShapeBody(PhysicsShape* shape, PhysicsBody* body, const Pose& pose) {
    impl_->DetachShape(*shape);
    shape->pose = pose;
    impl_->AttachShape(*shape, body);
}

void* PhysicsWorld::ShapeUser(const PhysicsShape* shape) const {
    return shape->user;
}
PhysicsBody* PhysicsWorld::ShapeBody(const PhysicsShape* shape) const {
    return shape->body;
}
uint64_t PhysicsWorld::ShapeId(const PhysicsShape* shape) const {
    return shape->id;
}
int PhysicsWorld::ShapeLayer(const PhysicsShape* shape) const {
    return shape->layer;
}
bool PhysicsWorld::ShapeIsTrigger(const PhysicsShape* shape) const {
    return shape->trigger;
}
bool PhysicsWorld::ShapeEnabled(const PhysicsShape* shape) const {
    return shape->enabled;
}
const Pose& PhysicsWorld::ShapePose(const PhysicsShape* shape) const {
    return shape->pose;
}

// ---- joints -------------------------------------------------------------------------------------

PhysicsJoint* PhysicsWorld::CreateJoint(PhysicsBody* owner, PhysicsBody* connected,
                                        const JointSettings& settings) {
    if (!owner || owner == connected) return nullptr;
    auto j = std::make_unique<PhysicsJoint>();
    j->a = owner;
    j->b = connected;
    j->s = settings;
    // Both frames are taken from where the bodies are now, so the present arrangement becomes the
    // joint's zero position. Owner at (0, 2, 0), anchor (0, 1, 0), connected body at (0, 5, 0),
    // none rotated: the joint lies at (0, 3, 0), and frameB is (0, -2, 0). With no connected body,
    // frameB is the world placement itself.
    j->frameA = Pose{settings.anchor, BasisFromAxes(settings.axis, settings.secondaryAxis)};
    Pose world = owner->pose * j->frameA;
    j->frameB = connected ? connected->pose.Inverse() * world : world;
    PhysicsJoint* raw = j.get();
    owner->joints.push_back(raw);
    if (connected) connected->joints.push_back(raw);
    impl_->joints.push_back(std::move(j));
    impl_->MarkDirty(*raw);
    return raw;
}

void PhysicsWorld::DestroyJoint(PhysicsJoint* joint) {
    if (!joint || joint->dead) return;
    Impl& w = *impl_;
    // The joint is taken out of the world, both bodies' lists and the rebuild queue before its
    // record is released, since all of them hold plain pointers to it.
    w.RemoveJoint(*joint);
    joint->dead = true;
    auto drop = [&](PhysicsBody* b) {
        if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), joint), b->joints.end());
    };
    drop(joint->a);
    drop(joint->b);
    w.dirtyJoints.erase(std::remove(w.dirtyJoints.begin(), w.dirtyJoints.end(), joint), w.dirtyJoints.end());
    auto it = std::find_if(w.joints.begin(), w.joints.end(), [&](auto& p) { return p.get() == joint; });
    if (it == w.joints.end()) return;
    std::unique_ptr<PhysicsJoint> owned = std::move(*it);
    w.joints.erase(it);
    if (w.hold) w.graveJoints.push_back(std::move(owned));
}

void PhysicsWorld::SetJointSettings(PhysicsJoint* joint, const JointSettings& settings) {
    bool collisionChanged = joint->s.enableCollision != settings.enableCollision;
    JointSettings s = settings;
    // The frames were worked out from these three at creation and are not recomputed, so the old
    // values are kept to match them.
    s.anchor = joint->s.anchor;
    s.axis = joint->s.axis;
    s.secondaryAxis = joint->s.secondaryAxis;
    joint->s = s;
    if (joint->dirty || !joint->c) return;
    impl_->ApplyJointSettings(*joint);
    // Bullet takes the collision flag only when a constraint is added, so a change means removing
    // it and adding it again.
    if (collisionChanged && joint->inWorld) {
        impl_->RemoveJoint(*joint);
        impl_->AddJoint(*joint);
    }
    // Sleeping bodies would not react to new limits or spring targets.
    joint->a->rb->activate(true);
    if (joint->b) joint->b->rb->activate(true);
}

const JointSettings& PhysicsWorld::Settings(const PhysicsJoint* joint) const {
    return joint->s;
}

void PhysicsWorld::SetJointEnabled(PhysicsJoint* joint, bool enabled) {
    if (joint->enabled == enabled) return;
    joint->enabled = enabled;
    if (enabled)
        impl_->AddJoint(*joint);
    else
        impl_->RemoveJoint(*joint);
}

Vec3 PhysicsWorld::JointAngles(const Quat& rotation) {
    btVector3 xyz;
    // The transpose of a rotation matrix is its inverse, so it is the inverse of `rotation` that
    // is split into angles, in the same XYZ order the joints are built with.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(to_bt(glm::normalize(rotation))).transpose(),
                                                     xyz);
    return from_bt(xyz) * math::Rad2Deg;
}

float PhysicsWorld::JointAngle(PhysicsJoint* joint, int axis) const {
    impl_->Flush();
    if (!joint->c) return 0.f;
    // Recomputes the angles from the bodies' current transforms; otherwise they would be those of
    // the last time Bullet worked them out.
    joint->c->calculateTransforms();
    return joint->c->getAngle(std::clamp(axis, 0, 2)) * math::Rad2Deg;
}

// ---- simulation ---------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    // Queued changes go in first, so that the step sees them. The results of the last step are
    // cleared before dt is tested, so a step of zero length reports no contacts and no moved
    // bodies. The test is written as a negation so that it also catches NaN.
    w.Flush();
    w.contactCount = 0;
    w.moved.clear();
    if (!(dt > 0.f)) return;
    if (std::abs(dt - w.dt) > 1e-7f) {
        w.dt = dt;
        for (auto& b : w.bodies)
            w.ApplyDamping(*b);
    }
    // The list is made anew only after a body entered or left. Switching between kinematic and
    // dynamic counts too, as SetKinematic removes and re-adds a body that is in the world.
    if (w.dynamicDirty) {
        w.dynamicDirty = false;
        w.dynamicBodies.clear();
        for (auto& b : w.bodies)
            if (b->inWorld && !b->s.isKinematic) w.dynamicBodies.push_back(b.get());
    }
    // Solving the contacts changes the velocities, so those from before the step are saved;
    // CollectContacts reports the speed of impact from them.
    for (auto* b : w.dynamicBodies)
        b->preVelocity = b->rb->getLinearVelocity();

    // With zero substeps Bullet takes exactly one step of dt and does no catching up or
    // interpolation of its own.
    w.world.stepSimulation(dt, 0, dt);
    for (auto* b : w.staleAabbs)
        b->aabbStale = false;
    w.staleAabbs.clear();

    for (auto* bp : w.dynamicBodies) {
        PhysicsBody& b = *bp;
        if (!b.rb->isActive()) continue;
        // The reverse of ComTransform: a centre of mass at (0, 1.5, 0) with com (0, 0.5, 0) puts
        // the pivot back at (0, 1, 0). Sleeping bodies were skipped above, so only bodies that can
        // have moved are reported.
        b.pose = from_bt(b.rb->getCenterOfMassTransform()) * Pose{-b.com, Quat(1, 0, 0, 0)};
        w.moved.push_back(&b);
    }
    w.CollectContacts();
}

// Turns Bullet's contact points into events for shape pairs that were not touching after the
// previous step. Points are recorded per pair, sorted so that a pair's points lie together, and
// each pair is looked up among the previous ones. Sorting by id makes the order of the events
// independent of memory addresses.
void PhysicsWorld::Impl::CollectContacts() {
    std::vector<ContactRecord>& recs = contactScratch;
    recs.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet also keeps points that are still apart: 0.02 is skipped, while 0.005 and a
            // penetration of -0.003 count.
            if (pt.getDistance() > kContactOffset) continue;
            PhysicsShape* s0 = Resolve(o0, pt.m_index0);
            PhysicsShape* s1 = Resolve(o1, pt.m_index1);
            if (!s0 || !s1 || s0 == s1 || s0->trigger || s1->trigger) continue;
            Vec3 normal = from_bt(pt.m_normalWorldOnB); // from body1 towards body0
            Vec3 point = (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
            // The shape with the lower id is always `a`, so a pair has one key whichever way
            // Bullet lists it. The normal is flipped along with the swap and so points from b
            // towards a in both cases.
            if (s0->id < s1->id)
                recs.push_back({s0, s1, {point, normal, pt.getDistance()}, int(recs.size())});
            else
                recs.push_back({s1, s0, {point, -normal, pt.getDistance()}, int(recs.size())});
        }
    }
    // By pair, then in the order Bullet listed the points (a total order: no allocation, no ties).
    std::sort(recs.begin(), recs.end(), [](const ContactRecord& x, const ContactRecord& y) {
        if (x.a->id != y.a->id) return x.a->id < y.a->id;
        if (x.b->id != y.b->id) return x.b->id < y.b->id;
        return x.seq < y.seq;
    });
    auto velocity = [](const PhysicsShape* s) {
        if (!s->body) return btVector3(0, 0, 0);
        // preVelocity is saved for dynamic bodies only; a kinematic body's velocity comes from its
        // own motion and not from the contact, so the current one is right.
        return s->body->s.isKinematic ? s->body->rb->getLinearVelocity() : s->body->preVelocity;
    };
    std::vector<std::pair<uint64_t, uint64_t>>& pairs = pairScratch;
    pairs.clear();
    for (size_t i = 0; i < recs.size();) {
        size_t e = i;
        while (e < recs.size() && recs[e].a == recs[i].a && recs[e].b == recs[i].b)
            ++e;
        std::pair<uint64_t, uint64_t> key{recs[i].a->id, recs[i].b->id};
        pairs.push_back(key);
        // prevPairs is sorted because pairs are appended in the sorted order of the records, which
        // the binary search needs. With (1,4) known from the last step, (1,4) and (2,3) now give
        // one event, for (2,3). Ids are compared rather than pointers, as a recycled record has
        // the same address but a new id.
        if (!std::binary_search(prevPairs.begin(), prevPairs.end(), key)) {
            // Events are reused from step to step, their point lists keeping their storage.
            if (contactCount == contacts.size()) contacts.emplace_back().points.reserve(16);
            ContactEvent& ev = contacts[contactCount++];
            ev.a = recs[i].a;
            ev.b = recs[i].b;
            ev.points.clear();
            for (size_t k = i; k < e; ++k)
                ev.points.push_back(recs[k].p);
            // Velocity of b as seen from a: if a falls at (0, -5, 0) onto a static b, this is (0,
            // 5, 0).
            ev.relativeVelocity = from_bt(velocity(ev.b) - velocity(ev.a));
        }
        i = e;
    }
    // All pairs touching now are remembered, not just the new ones. A pair that separates drops
    // out and gets a new event when it touches again.
    prevPairs.swap(pairs);
}

std::span<const ContactEvent> PhysicsWorld::NewContacts() const {
    // The span refers to storage that the next Step overwrites, so it must not be kept beyond
    // that.
    return {impl_->contacts.data(), impl_->contactCount};
}
const std::vector<PhysicsBody*>& PhysicsWorld::MovedBodies() const {
    return impl_->moved;
}

void PhysicsWorld::HoldDestruction(bool hold) {
    // While held, destroyed records leave the world and the lists but stay in memory. Letting go
    // frees bodies and joints and offers the shapes for reuse, so pointers to destroyed objects
    // must not be used after that.
    impl_->hold = hold;
    if (!hold) {
        for (auto& s : impl_->graveShapes)
            impl_->Recycle(std::move(s));
        impl_->graveShapes.clear();
        impl_->graveBodies.clear();
        impl_->graveJoints.clear();
    }
}

int PhysicsWorld::BodyCount() const {
    return int(impl_->bodies.size());
}
int PhysicsWorld::BodiesInWorld() const {
    // Bodies still waiting to enter are let in first, so that the count includes them.
    impl_->Flush();
    return impl_->bodiesInWorld;
}
bool PhysicsWorld::InWorld(const PhysicsBody* body) const {
    return body && body->inWorld;
}
// Counts Bullet's manifolds with at least one point. The distance and trigger tests of
// CollectContacts are not made here, so the number can differ from the pairs it finds.
int PhysicsWorld::TouchingPairs() const {
    btDispatcher* d = impl_->world.getDispatcher();
    int n = 0;
    for (int i = 0; i < d->getNumManifolds(); ++i)
        n += d->getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
}
int PhysicsWorld::JointsInWorld() const {
    impl_->Flush();
    return impl_->world.getNumConstraints();
}

} // namespace engine
