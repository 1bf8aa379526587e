#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

namespace {

Pose WorldPose(const Transform& t) {
    return Pose{t.position(), t.rotation()};
}

int Depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

template <class T>
void PhysicsSystem::AddTo(std::vector<T*>& list, T& item) {
    item.index_ = int(list.size());
    list.push_back(&item);
}

template <class T>
void PhysicsSystem::RemoveFrom(std::vector<T*>& list, T& item) {
    int i = item.index_;
    if (i < 0 || i >= int(list.size()) || list[i] != &item) return;
    list[i] = list.back();
    list[i]->index_ = i;
    list.pop_back();
    item.index_ = -1;
}

PhysicsSystem::PhysicsSystem() : owner_(World::currentOrNull()) {
    deliverSides_.reserve(128);
    writeScratch_.reserve(256);
    deliverTargets_.reserve(16);
    deliverCollision_.contacts.reserve(8);
    if (owner_) hook_ = owner_->AddHook(HookPhase::FixedStep, 0, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsSystem::~PhysicsSystem() {
    for (auto* b : bodies_) {
        b->system_ = nullptr;
        b->body_ = nullptr;
    }
    for (auto* c : colliders_) {
        c->system_ = nullptr;
        c->shape_ = nullptr;
        c->attached_ = nullptr;
    }
    for (auto* j : joints_) {
        j->system_ = nullptr;
        j->joint_ = nullptr;
    }
    if (owner_) owner_->RemoveHook(hook_);
}

PhysicsSystem& PhysicsSystem::Get() {
    return World::current().module<PhysicsSystem>();
}

// ---- registration -------------------------------------------------------------------------------

void PhysicsSystem::Add(RigidBody& body) {
    if (body.system_) return;
    body.system_ = this;
    AddTo(bodies_, body);
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Remove(RigidBody& body) {
    if (body.system_ != this) return;
    DropJointsOf(body);
    // Its colliders go to the next body up, or become static, at the next sync.
    for (auto* c : body.colliders_) {
        world_.DestroyShape(c->shape_);
        c->shape_ = nullptr;
        c->attached_ = nullptr;
    }
    body.colliders_.clear();
    if (body.body_) world_.DestroyBody(body.body_);
    body.body_ = nullptr;
    body.system_ = nullptr;
    RemoveFrom(bodies_, body);
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Add(Collider& collider) {
    if (collider.system_) return;
    collider.system_ = this;
    AddTo(colliders_, collider);
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Remove(Collider& collider) {
    if (collider.system_ != this) return;
    if (collider.shape_) world_.DestroyShape(collider.shape_);
    collider.shape_ = nullptr;
    Attach(collider, nullptr);
    collider.system_ = nullptr;
    RemoveFrom(colliders_, collider);
    activeDirty_ = true;
}

void PhysicsSystem::Add(Joint& joint) {
    if (joint.system_) return;
    joint.system_ = this;
    AddTo(joints_, joint);
    jointsPending_ = true;
}

void PhysicsSystem::Remove(Joint& joint) {
    if (joint.system_ != this) return;
    if (joint.joint_) world_.DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
    joint.system_ = nullptr;
    RemoveFrom(joints_, joint);
}

void PhysicsSystem::Attach(Collider& c, RigidBody* owner) {
    if (c.attached_ == owner) return;
    if (RigidBody* old = c.attached_) {
        auto& list = old->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c.attached_ = owner;
    if (owner) owner->colliders_.push_back(&c);
}

void PhysicsSystem::GeometryChanged(Collider& c) {
    if (!c.shape_) return;
    world_.SetShapeGeometry(c.shape_, GeometryOf(c));
    world_.SetShapePose(c.shape_, ShapePoseOf(c, c.attached_));
    world_.SetShapeTrigger(c.shape_, c.isTrigger_);
}

void PhysicsSystem::FrameChanged(Joint& joint) {
    if (joint.joint_) world_.DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
    joint.ownerBody_ = joint.connectedUsed_ = nullptr;
    jointsPending_ = true;
}

void PhysicsSystem::SimulatedChanged(RigidBody& body) {
    activeDirty_ = true;
    body.seenVersion_ = ~0ull; // push the current pose before the body is used again
    for (auto* c : body.colliders_)
        c->seenVersion_ = ~0ull;
}

void PhysicsSystem::DropJointsOf(RigidBody& body) {
    for (auto* j : joints_)
        if (j->joint_ && (j->ownerBody_ == &body || j->connectedUsed_ == &body)) {
            world_.DestroyJoint(j->joint_);
            j->joint_ = nullptr;
            j->ownerBody_ = j->connectedUsed_ = nullptr;
            jointsPending_ = true;
        }
}

Collider* PhysicsSystem::ColliderOf(const PhysicsShape* shape) const {
    return shape ? static_cast<Collider*>(world_.ShapeUser(shape)) : nullptr;
}

// ---- sync ---------------------------------------------------------------------------------------

RigidBody* PhysicsSystem::OwnerOf(Collider& c) const {
    for (Object* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = ComponentCast<RigidBody>(comp.get()); rb && rb->system_ == this && rb->body_)
                return rb;
    return nullptr;
}

ShapeSettings PhysicsSystem::GeometryOf(Collider& c) const {
    ShapeSettings g = c.Geometry();
    g.scale = c.transform().lossyScale();
    return g;
}

Pose PhysicsSystem::ShapePoseOf(Collider& c, RigidBody* owner) const {
    const Transform& t = c.transform();
    Vec3 offset = t.lossyScale() * c.center_;
    if (owner && &owner->object() == &c.object()) return Pose{offset, Quat(1, 0, 0, 0)};
    Pose world{t.position() + t.rotation() * offset, t.rotation()};
    if (!owner) return world;
    return WorldPose(owner->transform()).Inverse() * world;
}

void PhysicsSystem::Resolve() {
    structureDirty_ = false;
    bool created = false;
    for (auto* b : bodies_) {
        if (b->body_) continue;
        created = true;
        BodySettings s;
        s.pose = WorldPose(b->transform());
        s.mass = b->mass_;
        s.isKinematic = b->isKinematic_;
        s.useGravity = b->useGravity_;
        s.drag = b->drag_;
        s.angularDrag = b->angularDrag_;
        s.freezeRotation = b->constraints_ == RigidbodyConstraints::FreezeRotation;
        s.simulated = b->simulated_;
        s.friction = b->friction_;
        b->body_ = world_.CreateBody(s, b);
        b->seenVersion_ = b->transform().version();
        jointsPending_ = true;
    }
    // After a Resolve every collider with a shape sits on its owner. The owner changes only when a
    // body enters (created above), a body leaves (its colliders lost their shapes then) or objects
    // are re-parented: otherwise only the colliders without a shape need their owner looked up.
    const bool ownersKept = !created && Object::hierarchyChanges() == resolvedHierarchy_;
    resolvedHierarchy_ = Object::hierarchyChanges();
    for (auto* c : colliders_) {
        if (ownersKept && c->shape_) continue;
        RigidBody* owner = OwnerOf(*c);
        if (c->shape_ && owner == c->attached_) continue;
        Pose pose = ShapePoseOf(*c, owner);
        if (!c->shape_) {
            c->shape_ = world_.CreateShape(owner ? owner->body_ : nullptr, GeometryOf(*c), pose,
                                           c->object().layer, c->isTrigger_, c);
        } else {
            world_.SetShapeBody(c->shape_, owner ? owner->body_ : nullptr, pose);
        }
        Attach(*c, owner);
        c->seenVersion_ = c->transform().version();
        c->seenLayer_ = c->object().layer;
        c->seenScale_ = c->transform().lossyScale();
        std::vector<Collider::Link>& links = linkScratch_; // reused: colliders come back on every stand-up
        links.clear();
        int poseLinks = 0;
        if (owner) {
            for (const Object* o = &c->object(); o && o != &owner->object(); o = o->parent()) {
                const Transform& t = o->transform();
                links.push_back({&t, t.localPosition(), t.localRotation(), t.localScale()});
            }
            poseLinks = int(links.size());
            for (const Object* o = &owner->object(); o; o = o->parent())
                links.push_back({&o->transform(), Vec3(0.f), Quat(1, 0, 0, 0), o->transform().localScale()});
        }
        c->poseLinks_ = poseLinks;
        c->linkCount_ = int(links.size());
        c->heapLinks_.clear();
        if (c->linkCount_ <= Collider::kInlineLinks)
            std::copy(links.begin(), links.end(), c->inlineLinks_);
        else
            c->heapLinks_ = links;
    }
}

void PhysicsSystem::RebuildActive() {
    activeDirty_ = false;
    activeBodies_.clear();
    staticColliders_.clear();
    nestedActive_.clear();
    // Room for all that may become active (ragdolls enter and leave all through a match): the lists
    // grow only when bodies or colliders are added, not as more of them enter the world.
    activeBodies_.reserve(bodies_.size());
    nestedActive_.reserve(bodies_.size());
    staticColliders_.reserve(colliders_.size());
    for (auto* b : bodies_)
        if (b->body_ && b->simulated_) {
            activeBodies_.push_back(b);
            if (b->object().parent()) nestedActive_.push_back(b);
        }
    for (auto* c : colliders_)
        if (c->shape_ && !c->attached_) staticColliders_.push_back(c);
    // Whatever can move an active body or a collider the push looks at: its object and every ancestor.
    // Only those: the limbs of a fighter that stood up again leave the world, and their animation
    // must not count as a change that queries push for.
    for (const Ref<Transform>& t : watched_)
        if (Transform* live = t.get()) live->Unwatch();
    watched_.clear();
    if (watched_.capacity() < 2 * (bodies_.size() + colliders_.size()))
        watched_.reserve(2 * (bodies_.size() + colliders_.size())); // objects and a few ancestors each
    auto watch = [this](Object& from) {
        for (Object* o = &from; o; o = o->parent()) {
            Transform& t = o->transform();
            if (t.watched()) continue; // watched already (re-parenting also watches), maybe not above
            t.Watch();
            watched_.emplace_back(&t);
        }
    };
    for (auto* b : activeBodies_) {
        watch(b->object());
        for (auto* c : b->colliders_)
            watch(c->object());
    }
    for (auto* c : staticColliders_)
        watch(c->object());
}

void PhysicsSystem::SyncCollider(Collider& c) {
    RigidBody* owner = c.attached_;
    const Transform& t = c.object().transform();
    if (!owner || &owner->object() == &c.object()) {
        // Static, or on its body's object: only its own transform can move it.
        if (t.version() == c.seenVersion_) return;
        c.seenVersion_ = t.version();
    } else {
        // On a child of its body's object: it moves relative to the body only if an object between
        // them moved, or the body's scale changed.
        bool moved = false;
        Collider::Link* links = c.links();
        for (int i = 0; i < c.poseLinks_; ++i) {
            Collider::Link& link = links[i];
            const Transform& lt = *link.transform;
            if (!SameVec(lt.localPosition(), link.position) || !SameQuat(lt.localRotation(), link.rotation) ||
                !SameVec(lt.localScale(), link.scale)) {
                link = {&lt, lt.localPosition(), lt.localRotation(), lt.localScale()};
                moved = true;
            }
        }
        // The body's own scale (and its ancestors') scales the offset and the shape.
        for (int i = c.poseLinks_; i < c.linkCount_; ++i)
            if (!SameVec(links[i].transform->localScale(), links[i].scale)) {
                links[i].scale = links[i].transform->localScale();
                moved = true;
            }
        if (!moved) return;
    }
    Vec3 scale = t.lossyScale();
    if (!SameVec(scale, c.seenScale_)) {
        c.seenScale_ = scale;
        world_.SetShapeGeometry(c.shape_, GeometryOf(c));
    } else if (owner && &owner->object() == &c.object()) {
        return; // same object as its body: only the scale changes its shape
    }
    Pose pose = ShapePoseOf(c, owner);
    const Pose& old = world_.ShapePose(c.shape_);
    if (glm::length(old.position - pose.position) > 1e-6f || math::Angle(old.rotation, pose.rotation) > 1e-3f)
        world_.SetShapePose(c.shape_, pose);
}

void PhysicsSystem::PushTransforms() {
    if (activeDirty_) RebuildActive();
    auto syncCollider = [this](Collider& c) {
        if (c.object().layer != c.seenLayer_) {
            c.seenLayer_ = c.object().layer;
            world_.SetShapeLayer(c.shape_, c.seenLayer_);
        }
        SyncCollider(c);
    };
    // Each body, then its colliders (their checks read the same objects), then static colliders.
    for (auto* b : activeBodies_) {
        const Transform& t = b->object().transform();
        if (t.version() != b->seenVersion_) {
            world_.SetBodyPose(b->body_, WorldPose(t));
            b->seenVersion_ = t.version();
        }
        for (auto* c : b->colliders_)
            if (c->shape_) syncCollider(*c);
    }
    for (auto* c : staticColliders_)
        syncCollider(*c);
}

void PhysicsSystem::CreateJoints() {
    jointsPending_ = false;
    for (auto* j : joints_) {
        if (j->joint_) continue;
        RigidBody* owner = nullptr;
        for (auto& comp : j->object().components())
            if (auto* rb = ComponentCast<RigidBody>(comp.get()); rb && rb->system_ == this && rb->body_)
                owner = rb;
        RigidBody* connected = j->connectedBody_.get();
        if (!owner || (connected && (connected->system_ != this || !connected->body_))) {
            jointsPending_ = true; // waits for its bodies
            continue;
        }
        JointSettings s = j->Settings();
        // Anchor and axes from the object's (scaled) space to the body's pivot space.
        const Transform& t = j->transform();
        s.anchor = WorldPose(t).InverseTransformPoint(t.TransformPoint(j->anchor_));
        j->joint_ = world_.CreateJoint(owner->body_, connected ? connected->body_ : nullptr, s);
        j->ownerBody_ = owner;
        j->connectedUsed_ = connected;
    }
}

void PhysicsSystem::Sync() {
    if (Physics::settingsVersion() != settingsVersion_) {
        settingsVersion_ = Physics::settingsVersion();
        world_.SetGravity(Physics::gravity());
        world_.SetCollisionMatrix(Physics::collisionMatrix());
    }
    if (structureDirty_) Resolve();
    PushTransforms();
    syncedChanges_ = Transform::watchedChanges();
    syncedLayers_ = ObjectLayer::changes();
    if (jointsPending_) CreateJoints();
}

void PhysicsSystem::SyncForQuery() {
    // Every enemy probes every frame: a walk over every body and collider per probe would make a
    // frame quadratic in fighters. Every change that a push could carry over shows in one of these
    // counters or flags.
    if (!structureDirty_ && !activeDirty_ && !jointsPending_ &&
        Physics::settingsVersion() == settingsVersion_ && Transform::watchedChanges() == syncedChanges_ &&
        ObjectLayer::changes() == syncedLayers_)
        return;
    Sync();
}

// ---- step ---------------------------------------------------------------------------------------

void PhysicsSystem::Step(float dt) {
    if (!(dt > 0.f)) return;
    // As for a query: a world already in step with the transforms (a step or a query since the last
    // change) needs no push.
    SyncForQuery();
    world_.Step(dt);
    ++steps_;
    WriteBack();
    Deliver();
}

void PhysicsSystem::WriteBack() {
    const auto& moved = world_.MovedBodies();
    if (moved.empty()) return;
    std::vector<WriteItem>& items = writeScratch_;
    items.clear();
    for (auto* b : moved) {
        auto* rb = static_cast<RigidBody*>(world_.BodyUser(b));
        items.push_back({Depth(rb->object()), int(items.size()), rb});
    }
    // Parents before children; the moved list's order (creation order) breaks ties.
    std::sort(items.begin(), items.end(), [](const WriteItem& a, const WriteItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.seq < b.seq;
    });
    const bool wasSynced = Transform::watchedChanges() == syncedChanges_;
    for (auto& it : items) {
        Pose p = world_.BodyPose(it.rb->body_);
        Transform& t = it.rb->object().transform();
        t.SetPositionAndRotation(p.position, p.rotation);
        it.rb->seenVersion_ = t.version();
        it.rb->writtenStep_ = steps_;
    }
    // The bodies written back are where physics has them, their colliders with them: the world is
    // still in step with the transforms unless a body in the world hangs below one written back
    // without being written itself. Then the next query pushes, as for any move.
    if (!wasSynced || activeDirty_) return;
    for (RigidBody* b : nestedActive_)
        if (b->writtenStep_ != steps_ && b->object().transform().version() != b->seenVersion_) return;
    syncedChanges_ = Transform::watchedChanges();
}

void PhysicsSystem::Deliver() {
    const auto events = world_.NewContacts();
    if (events.empty()) return;
    world_.HoldDestruction(true);
    // The lists and the collision record keep their storage from step to step.
    std::vector<ContactSide>& sides = deliverSides_;
    sides.clear();
    for (const auto& e : events) {
        Collider* a = ColliderOf(e.a);
        Collider* b = ColliderOf(e.b);
        if (!a || !b) continue;
        sides.push_back({a, b, b->attached_, a->attached_, &e, false});
        sides.push_back({b, a, a->attached_, b->attached_, &e, true});
    }
    std::vector<Ref<Component>>& targets = deliverTargets_;
    Collision& col = deliverCollision_;
    for (const ContactSide& s : sides) {
        Collider* self = s.self.get();
        Collider* other = s.other.get();
        if (!self || !other) continue;
        col.collider = other;
        col.rigidbody = s.otherBody.get();
        col.gameObject = col.rigidbody ? &col.rigidbody->object() : &other->object();
        col.contacts.assign(s.e->points.begin(), s.e->points.end());
        col.relativeVelocity = s.flip ? -s.e->relativeVelocity : s.e->relativeVelocity;
        if (s.flip)
            for (auto& p : col.contacts)
                p.normal = -p.normal;
        // The collider's own object hears of it, and so does its body's object.
        Object* objects[2] = {&self->object(), nullptr};
        if (RigidBody* body = s.selfBody.get(); body && &body->object() != &self->object())
            objects[1] = &body->object();
        for (Object* o : objects) {
            if (!o || !o->activeInHierarchy() || o->destroyQueued()) continue;
            targets.clear();
            for (auto& c : o->components())
                targets.emplace_back(c.get());
            for (auto& r : targets)
                if (Component* c = r.get(); c && !c->destroyQueued()) c->OnCollisionEnter(col);
        }
    }
    sides.clear();
    targets.clear();
    world_.HoldDestruction(false);
}

// ---- registration by name -------------------------------------------------------------------------

void RegisterPhysicsComponents() {
    RegisterComponent<RigidBody>();
    RegisterComponent<BoxCollider>();
    RegisterComponent<SphereCollider>();
    RegisterComponent<CapsuleCollider>();
    RegisterComponent<MeshCollider>();
    RegisterComponent<HingeJoint>();
    RegisterComponent<ConfigurableJoint>();
    RegisterComponent<CharacterJoint>();
}

} // namespace engine
