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
}

void PhysicsSystem::Remove(RigidBody& body) {
    if (body.system_ != this) return;
    DropJointsOf(body);
    // Its colliders go to the next body up, or become static, at the next sync.
    for (auto* c : colliders_)
        if (c->attached_ == &body) {
            world_.DestroyShape(c->shape_);
            c->shape_ = nullptr;
            c->attached_ = nullptr;
        }
    if (body.body_) world_.DestroyBody(body.body_);
    body.body_ = nullptr;
    body.system_ = nullptr;
    RemoveFrom(bodies_, body);
    structureDirty_ = true;
}

void PhysicsSystem::Add(Collider& collider) {
    if (collider.system_) return;
    collider.system_ = this;
    AddTo(colliders_, collider);
    structureDirty_ = true;
}

void PhysicsSystem::Remove(Collider& collider) {
    if (collider.system_ != this) return;
    if (collider.shape_) world_.DestroyShape(collider.shape_);
    collider.shape_ = nullptr;
    collider.attached_ = nullptr;
    collider.system_ = nullptr;
    RemoveFrom(colliders_, collider);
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
    body.seenVersion_ = ~0ull; // push the current pose before the body is used again
    for (auto* c : colliders_)
        if (c->attached_ == &body) c->seenVersion_ = ~0ull;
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
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->system_ == this && rb->body_)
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
    for (auto* b : bodies_) {
        if (b->body_) continue;
        BodySettings s;
        s.pose = WorldPose(b->transform());
        s.mass = b->mass_;
        s.isKinematic = b->isKinematic_;
        s.useGravity = b->useGravity_;
        s.drag = b->drag_;
        s.angularDrag = b->angularDrag_;
        s.freezeRotation = b->constraints_ == RigidbodyConstraints::FreezeRotation;
        s.simulated = b->simulated_;
        b->body_ = world_.CreateBody(s, b);
        b->seenVersion_ = b->transform().version();
        jointsPending_ = true;
    }
    for (auto* c : colliders_) {
        RigidBody* owner = OwnerOf(*c);
        if (c->shape_ && owner == c->attached_) continue;
        Pose pose = ShapePoseOf(*c, owner);
        if (!c->shape_) {
            c->shape_ = world_.CreateShape(owner ? owner->body_ : nullptr, GeometryOf(*c), pose,
                                           c->object().layer, c->isTrigger_, c);
        } else {
            world_.SetShapeBody(c->shape_, owner ? owner->body_ : nullptr, pose);
        }
        c->attached_ = owner;
        c->seenVersion_ = c->transform().version();
        c->seenBodyVersion_ = owner ? owner->transform().version() : 0;
        c->seenLayer_ = c->object().layer;
        c->seenScale_ = c->transform().lossyScale();
    }
}

void PhysicsSystem::PushTransforms() {
    for (auto* b : bodies_) {
        if (!b->body_ || !b->simulated_) continue;
        const Transform& t = b->transform();
        if (t.version() == b->seenVersion_) continue;
        world_.SetBodyPose(b->body_, WorldPose(t));
        b->seenVersion_ = t.version();
    }
    for (auto* c : colliders_) {
        if (!c->shape_) continue;
        RigidBody* owner = c->attached_;
        if (c->object().layer != c->seenLayer_) {
            c->seenLayer_ = c->object().layer;
            world_.SetShapeLayer(c->shape_, c->seenLayer_);
        }
        if (owner && !owner->simulated_) continue;
        const Transform& t = c->transform();
        uint64_t bodyVersion = owner ? owner->transform().version() : 0;
        if (t.version() == c->seenVersion_ && bodyVersion == c->seenBodyVersion_) continue;
        c->seenVersion_ = t.version();
        c->seenBodyVersion_ = bodyVersion;
        Vec3 scale = t.lossyScale();
        if (scale != c->seenScale_) {
            c->seenScale_ = scale;
            world_.SetShapeGeometry(c->shape_, GeometryOf(*c));
        } else if (owner && &owner->object() == &c->object()) {
            continue; // same object as its body: only the scale can move it
        }
        Pose pose = ShapePoseOf(*c, owner);
        const Pose& old = world_.ShapePose(c->shape_);
        if (glm::length(old.position - pose.position) > 1e-6f ||
            math::Angle(old.rotation, pose.rotation) > 1e-3f)
            world_.SetShapePose(c->shape_, pose);
    }
}

void PhysicsSystem::CreateJoints() {
    jointsPending_ = false;
    for (auto* j : joints_) {
        if (j->joint_) continue;
        RigidBody* owner = nullptr;
        for (auto& comp : j->object().components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->system_ == this && rb->body_)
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
    if (jointsPending_) CreateJoints();
}

// ---- step ---------------------------------------------------------------------------------------

void PhysicsSystem::Step(float dt) {
    if (!(dt > 0.f)) return;
    Sync();
    world_.Step(dt);
    ++steps_;
    WriteBack();
    Deliver();
}

void PhysicsSystem::WriteBack() {
    const auto& moved = world_.MovedBodies();
    if (moved.empty()) return;
    struct Item {
        int depth;
        RigidBody* rb;
    };
    std::vector<Item> items;
    items.reserve(moved.size());
    for (auto* b : moved) {
        auto* rb = static_cast<RigidBody*>(world_.BodyUser(b));
        items.push_back({Depth(rb->object()), rb});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    for (auto& it : items) {
        Pose p = world_.BodyPose(it.rb->body_);
        Transform& t = it.rb->transform();
        t.SetPositionAndRotation(p.position, p.rotation);
        it.rb->seenVersion_ = t.version();
    }
}

void PhysicsSystem::Deliver() {
    const auto& events = world_.NewContacts();
    if (events.empty()) return;
    world_.HoldDestruction(true);
    struct Side {
        Ref<Collider> self;
        Ref<Collider> other;
        Ref<RigidBody> otherBody;
        Ref<RigidBody> selfBody;
        const ContactEvent* e;
        bool flip;
    };
    std::vector<Side> sides;
    sides.reserve(events.size() * 2);
    for (const auto& e : events) {
        Collider* a = ColliderOf(e.a);
        Collider* b = ColliderOf(e.b);
        if (!a || !b) continue;
        sides.push_back({a, b, b->attached_, a->attached_, &e, false});
        sides.push_back({b, a, a->attached_, b->attached_, &e, true});
    }
    std::vector<Ref<Component>> targets;
    for (const Side& s : sides) {
        Collider* self = s.self.get();
        Collider* other = s.other.get();
        if (!self || !other) continue;
        Collision col;
        col.collider = other;
        col.rigidbody = s.otherBody.get();
        col.gameObject = col.rigidbody ? &col.rigidbody->object() : &other->object();
        col.contacts = s.e->points;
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
