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

// Room for `n` without a reallocation for every item added one by one.
template <class V>
void Room(V& v, size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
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
    writeSorted_.reserve(256);
    depthStarts_.reserve(32);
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
    body.listedActive_ = false;
    body.nestedSlot_ = -1;
    AddTo(bodies_, body);
    newBodies_.emplace_back(&body);
    // Room for all that may become active (ragdolls enter and leave all through a match): the lists
    // grow only when bodies or colliders are added, not as more of them enter the world.
    Room(activeBodies_, bodies_.size());
    Room(nestedActive_, bodies_.size());
    Room(watched_, 2 * (bodies_.size() + colliders_.size())); // objects and a few ancestors each
    Room(pushBodies_, bodies_.size());
    Room(pushChanged_, bodies_.size() / 8 + 1); // a push looks only at changes when so few
    Room(enteredBodies_, 2 * bodies_.size());
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Remove(RigidBody& body) {
    if (body.system_ != this) return;
    DropJointsOf(body);
    Depart(body.object());
    // Its colliders go to the next body up, or become static, at the next sync.
    for (auto* c : body.colliders_) {
        world_.DestroyShape(c->shape_);
        c->shape_ = nullptr;
        c->attached_ = nullptr;
        unplaced_.emplace_back(c);
        Depart(c->object());
    }
    body.colliders_.clear();
    body.collidersBelow_ = false;
    if (body.body_) world_.DestroyBody(body.body_);
    body.body_ = nullptr;
    body.system_ = nullptr;
    ListActive(body, false);
    ListNested(body, false);
    // The last body takes the freed slot: it leaves the active list until the next update puts it
    // back at its new place.
    if (RigidBody* last = bodies_.back(); last != &body && last->listedActive_) {
        ListActive(*last, false);
        activityChanged_.emplace_back(last);
    }
    RemoveFrom(bodies_, body);
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Add(Collider& collider) {
    if (collider.system_) return;
    collider.system_ = this;
    collider.listedStatic_ = false;
    AddTo(colliders_, collider);
    unplaced_.emplace_back(&collider);
    Room(staticColliders_, colliders_.size());
    Room(watched_, 2 * (bodies_.size() + colliders_.size()));
    Room(pushStatics_, colliders_.size());
    Room(enteredColliders_, 2 * colliders_.size());
    structureDirty_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Remove(Collider& collider) {
    if (collider.system_ != this) return;
    Depart(collider.object());
    if (collider.shape_) world_.DestroyShape(collider.shape_);
    collider.shape_ = nullptr;
    Attach(collider, nullptr);
    ListStatic(collider, false);
    if (Collider* last = colliders_.back(); last != &collider && last->listedStatic_) {
        ListStatic(*last, false);
        placementChanged_.emplace_back(last);
    }
    collider.system_ = nullptr;
    RemoveFrom(colliders_, collider);
    activeDirty_ = true;
}

void PhysicsSystem::Depart(Object& o) {
    departures_.push_back({&o, o.parent()});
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
    auto below = [](const RigidBody& b) {
        return std::any_of(b.colliders_.begin(), b.colliders_.end(),
                           [&](const Collider* x) { return &x->object() != &b.object(); });
    };
    if (RigidBody* old = c.attached_) {
        auto& list = old->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        old->collidersBelow_ = below(*old);
    }
    c.attached_ = owner;
    if (owner) {
        owner->colliders_.push_back(&c);
        owner->collidersBelow_ = below(*owner);
    }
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
    activityChanged_.emplace_back(&body);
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

template <class F>
bool PhysicsSystem::ForEachReparentingSince(uint64_t seen, F&& f) {
    const std::vector<Object::Reparenting>& log = Object::recentReparentings();
    const uint64_t now = Object::hierarchyChanges();
    if (seen > now || now - seen > log.size()) return false;
    for (size_t i = log.size() - size_t(now - seen); i < log.size(); ++i)
        f(log[i]);
    return true;
}

void PhysicsSystem::Resolve() {
    structureDirty_ = false;
    // The bodies added since the last Resolve enter in the order of the list (creation order counts).
    std::vector<RigidBody*>& created = createScratch_;
    created.clear();
    for (const Ref<RigidBody>& r : newBodies_)
        if (RigidBody* b = r.get(); b && b->system_ == this && !b->body_) created.push_back(b);
    newBodies_.clear();
    auto byIndex = [](const auto* a, const auto* b) { return a->index_ < b->index_; };
    std::sort(created.begin(), created.end(), byIndex);
    created.erase(std::unique(created.begin(), created.end()), created.end());
    for (auto* b : created) {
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
        activityChanged_.emplace_back(b);
        jointsPending_ = true;
    }
    // After a Resolve every collider with a shape sits on its owner (the nearest body at or above
    // it). That changes only for colliders without a shape (new, or their body left), for those at
    // or below a body that entered, and for those below an object re-parented since: only these are
    // looked up, in the order of the list, as a walk over the whole list would.
    std::vector<Collider*>& look = placeScratch_;
    look.clear();
    for (const Ref<Collider>& r : unplaced_)
        if (Collider* c = r.get(); c && c->system_ == this && !c->shape_) look.push_back(c);
    unplaced_.clear();
    auto below = [&](Object& top) {
        top.ForEachDepthFirst([&](Object& o) {
            for (auto& comp : o.components())
                if (auto* c = ComponentCast<Collider>(comp.get()); c && c->system_ == this) look.push_back(c);
        });
    };
    for (auto* b : created)
        below(b->object());
    const bool logged = ForEachReparentingSince(resolvedHierarchy_, [&](const Object::Reparenting& r) {
        if (Object* o = r.object.get()) below(*o);
    });
    resolvedHierarchy_ = Object::hierarchyChanges();
    ownersChecked_ = resolvedHierarchy_;
    offOwner_ = false;
    if (logged) {
        std::sort(look.begin(), look.end(), byIndex);
        look.erase(std::unique(look.begin(), look.end()), look.end());
    } else {
        look.assign(colliders_.begin(), colliders_.end());
    }
    for (auto* c : look)
        Place(*c);
}

void PhysicsSystem::Place(Collider& col) {
    Collider* c = &col;
    RigidBody* owner = OwnerOf(*c);
    if (c->shape_ && owner == c->attached_) return;
    Pose pose = ShapePoseOf(*c, owner);
    if (!c->shape_) {
        c->shape_ = world_.CreateShape(owner ? owner->body_ : nullptr, GeometryOf(*c), pose,
                                       c->object().layer, c->isTrigger_, c);
    } else {
        world_.SetShapeBody(c->shape_, owner ? owner->body_ : nullptr, pose);
    }
    Attach(*c, owner);
    placementChanged_.emplace_back(c);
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

// ---- the lists of what is in the world, and the watch flags -------------------------------------

// Puts `item` in, or takes it out of, a list kept in order of the items' index_ (their place in the
// system's list of all of them), so that the list keeps the order a full walk would give.
template <class T>
void PhysicsSystem::ListInOrder(std::vector<T*>& list, T& item, bool& listed, bool on) {
    if (listed == on) return;
    auto it = std::lower_bound(list.begin(), list.end(), item.index_,
                               [](const T* a, int i) { return a->index_ < i; });
    if (on)
        list.insert(it, &item);
    else
        list.erase(it);
    listed = on;
}

void PhysicsSystem::ListActive(RigidBody& b, bool on) {
    ListInOrder(activeBodies_, b, b.listedActive_, on);
}

void PhysicsSystem::ListNested(RigidBody& b, bool on) {
    if ((b.nestedSlot_ >= 0) == on) return;
    if (on) {
        b.nestedSlot_ = int(nestedActive_.size());
        nestedActive_.push_back(&b);
        return;
    }
    const int i = b.nestedSlot_;
    nestedActive_[i] = nestedActive_.back();
    nestedActive_[i]->nestedSlot_ = i;
    nestedActive_.pop_back();
    b.nestedSlot_ = -1;
}

void PhysicsSystem::ListStatic(Collider& c, bool on) {
    ListInOrder(staticColliders_, c, c.listedStatic_, on);
}

bool PhysicsSystem::IsWatchRoot(const Object& o) const {
    // A body in the world, or a collider the push looks at (static, or on a body in the world).
    for (auto& comp : o.components()) {
        Component* p = comp.get();
        if (auto* b = ComponentCast<RigidBody>(p)) {
            if (b->system_ == this && b->listedActive_) return true;
        } else if (auto* c = ComponentCast<Collider>(p)) {
            if (c->system_ == this && c->shape_ && (!c->attached_ || c->attached_->listedActive_))
                return true;
        }
    }
    return false;
}

void PhysicsSystem::WatchUp(Object& from) {
    // The object and every ancestor (all the way up: one watched by re-parenting may have ancestors
    // that are not).
    for (Object* o = &from; o; o = o->parent()) {
        Transform& t = o->transform();
        if (t.watched()) continue;
        t.Watch();
        if (watched_.size() == watched_.capacity()) {
            // Drop what is gone or let go since, and repeats.
            auto raw = [](const Ref<Transform>& r) { return r.unsafeRaw(); };
            watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                          [](const Ref<Transform>& r) { return !r.get() || !r->watched(); }),
                           watched_.end());
            std::sort(watched_.begin(), watched_.end(),
                      [&](const Ref<Transform>& a, const Ref<Transform>& b) { return raw(a) < raw(b); });
            watched_.erase(std::unique(watched_.begin(), watched_.end(),
                                       [&](const Ref<Transform>& a, const Ref<Transform>& b) {
                                           return raw(a) == raw(b);
                                       }),
                           watched_.end());
        }
        watched_.emplace_back(&t);
    }
}

void PhysicsSystem::UnwatchUp(Object* from) {
    // Up from an object that may no longer need watching: each one that is no watch root itself and
    // has no watched child is let go. Whichever order these walks come in, the last one through a
    // shared ancestor lets it go.
    for (Object* o = from; o; o = o->parent()) {
        if (IsWatchRoot(*o)) return;
        for (auto& ch : o->children())
            if (ch->transform().watched()) return;
        o->transform().Unwatch();
    }
}

void PhysicsSystem::UpdateActive() {
    activeDirty_ = false;
    const uint64_t since = activeHierarchy_;
    activeHierarchy_ = Object::hierarchyChanges();
    // From scratch the first time, when the log no longer reaches back, or when an object that may
    // no longer need watching is gone together with the parent it had (what was above is unknown).
    auto gone = [](const Ref<Object>& r) { return r.unsafeRaw() && !r.get(); };
    bool scratch = rebuildActive_;
    for (const Departure& d : departures_)
        if (!d.object.get() && gone(d.parent)) scratch = true;
    if (!scratch && !ForEachReparentingSince(since, [&](const Object::Reparenting& r) {
            if (gone(r.oldParent)) scratch = true;
        }))
        scratch = true;
    if (scratch) {
        RebuildActive();
    } else {
        // Each changed body and collider takes the place its state gives it in the lists, and a body
        // re-parented is under another object or not.
        for (const Ref<RigidBody>& r : activityChanged_)
            if (RigidBody* b = r.get(); b && b->system_ == this) {
                const bool active = b->body_ && b->simulated_;
                ListActive(*b, active);
                ListNested(*b, active && b->object().parent());
            }
        ForEachReparentingSince(since, [&](const Object::Reparenting& r) {
            if (Object* o = r.object.get())
                for (auto& comp : o->components())
                    if (auto* b = ComponentCast<RigidBody>(comp.get()); b && b->system_ == this)
                        ListNested(*b, b->listedActive_ && o->parent());
        });
        for (const Ref<Collider>& r : placementChanged_)
            if (Collider* c = r.get(); c && c->system_ == this) ListStatic(*c, c->shape_ && !c->attached_);
        // Watched: whatever can move a body in the world or a collider the push looks at (its object
        // and every ancestor), and nothing else. First what may need watching now, then what may not
        // any more (the limbs of a fighter that stood up must not count as changes for queries).
        for (const Ref<RigidBody>& r : activityChanged_)
            if (RigidBody* b = r.get(); b && b->system_ == this && b->listedActive_) {
                WatchUp(b->object());
                for (Collider* c : b->colliders_)
                    WatchUp(c->object());
            }
        for (const Ref<Collider>& r : placementChanged_)
            if (Collider* c = r.get(); c && IsWatchRoot(c->object())) WatchUp(c->object());
        for (const Ref<RigidBody>& r : activityChanged_)
            if (RigidBody* b = r.get()) {
                UnwatchUp(&b->object());
                for (Collider* c : b->colliders_)
                    UnwatchUp(&c->object());
            }
        for (const Ref<Collider>& r : placementChanged_)
            if (Collider* c = r.get()) UnwatchUp(&c->object());
        for (const Departure& d : departures_)
            UnwatchUp(d.object.get() ? d.object.get() : d.parent.get());
        ForEachReparentingSince(since, [&](const Object::Reparenting& r) { UnwatchUp(r.oldParent.get()); });
    }
    activityChanged_.clear();
    placementChanged_.clear();
    departures_.clear();
}

void PhysicsSystem::RebuildActive() {
    rebuildActive_ = false;
    listsRebuilt_ = true;
    for (auto* b : nestedActive_)
        b->nestedSlot_ = -1;
    activeBodies_.clear();
    staticColliders_.clear();
    nestedActive_.clear();
    for (auto* b : bodies_) {
        b->listedActive_ = b->body_ && b->simulated_;
        if (!b->listedActive_) continue;
        activeBodies_.push_back(b);
        if (b->object().parent()) ListNested(*b, true);
    }
    for (auto* c : colliders_) {
        c->listedStatic_ = c->shape_ && !c->attached_;
        if (c->listedStatic_) staticColliders_.push_back(c);
    }
    for (const Ref<Transform>& t : watched_)
        if (Transform* live = t.get()) live->Unwatch();
    watched_.clear();
    for (auto* b : activeBodies_) {
        WatchUp(b->object());
        for (auto* c : b->colliders_)
            WatchUp(c->object());
    }
    for (auto* c : staticColliders_)
        WatchUp(c->object());
}

bool PhysicsSystem::SyncCollider(Collider& c) {
    RigidBody* owner = c.attached_;
    const Transform& t = c.object().transform();
    if (!owner || &owner->object() == &c.object()) {
        // Static, or on its body's object: only its own transform can move it.
        if (t.version() == c.seenVersion_) return false;
        c.seenVersion_ = t.version();
    } else {
        // On a child of its body's object: it moves relative to the body only if an object between
        // them moved, or the body's scale changed. Either changes its transform's version (they are
        // all above it), so an unchanged version needs no look at the links.
        if (t.version() == c.seenVersion_) return false;
        c.seenVersion_ = t.version();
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
        if (!moved) return false;
    }
    Vec3 scale = t.lossyScale();
    bool changed = false;
    if (!SameVec(scale, c.seenScale_)) {
        c.seenScale_ = scale;
        world_.SetShapeGeometry(c.shape_, GeometryOf(c));
        changed = true;
    } else if (owner && &owner->object() == &c.object()) {
        return false; // same object as its body: only the scale changes its shape
    }
    Pose pose = ShapePoseOf(c, owner);
    const Pose& old = world_.ShapePose(c.shape_);
    if (glm::length(old.position - pose.position) > 1e-6f ||
        math::Angle(old.rotation, pose.rotation) > 1e-3f) {
        world_.SetShapePose(c.shape_, pose);
        changed = true;
    }
    return changed;
}

int PhysicsSystem::PushBody(RigidBody& b, bool checkLayers) {
    const Transform& t = b.object().transform();
    const uint64_t version = t.version();
    const bool moved = version != b.seenVersion_;
    int pushed = 0;
    if (moved) {
        world_.SetBodyPose(b.body_, WorldPose(t));
        b.seenVersion_ = version;
        ++pushed;
    }
    // Colliders on the body's own object change only with its transform (its scale): when that
    // held still, they have nothing to push.
    if (!moved && !b.collidersBelow_ && !checkLayers) return pushed;
    for (auto* c : b.colliders_)
        if (c->shape_) pushed += PushCollider(*c, checkLayers);
    return pushed;
}

int PhysicsSystem::PushCollider(Collider& c, bool checkLayers) {
    int pushed = 0;
    if (checkLayers && c.object().layer != c.seenLayer_) {
        c.seenLayer_ = c.object().layer;
        world_.SetShapeLayer(c.shape_, c.seenLayer_);
        ++pushed;
    }
    return pushed + (SyncCollider(c) ? 1 : 0);
}

void PhysicsSystem::FlagBelow(Object& o) {
    // Every body in the world and every collider the push looks at is watched, and so is each of
    // their ancestors: an unwatched child has none of them at or below it.
    o.ForEachComponentOfType<RigidBody>([&](RigidBody& b) {
        if (b.system_ == this) FlagBody(b);
    });
    o.ForEachComponentOfType<Collider>([&](Collider& c) {
        if (c.system_ != this || !c.shape_) return;
        if (RigidBody* owner = c.attached_)
            FlagBody(*owner);
        else
            FlagStatic(c);
    });
    for (auto& ch : o.children())
        if (ch->transform().watched()) FlagBelow(*ch);
}

bool PhysicsSystem::FlagChangedSinceLastPush() {
    // A body's pose, or a collider's, can have changed since the last push only if a watched
    // transform at or above it changed; each such change is in the watch log past where the last
    // push left it. False when the log no longer reaches back that far, or when it holds so much
    // that a walk over everything is cheaper.
    if (pushedLogEnd_ < Transform::watchLogStart()) return false;
    // A logged change costs about what eight bodies cost a walk over everything (its subtree is
    // walked, and the flagged ones sorted): with few bodies, or many changes, that walk is cheaper.
    const uint64_t end = Transform::watchLogEnd();
    if ((end - pushedLogEnd_) * 8 > activeBodies_.size()) return false;
    pushChanged_.clear();
    for (uint64_t s = pushedLogEnd_; s < end; ++s)
        if (Transform* t = Transform::watchLogEntry(s)) pushChanged_.push_back(t);
    std::sort(pushChanged_.begin(), pushChanged_.end());
    pushChanged_.erase(std::unique(pushChanged_.begin(), pushChanged_.end()), pushChanged_.end());
    ++pushMark_;
    pushBodies_.clear();
    pushStatics_.clear();
    for (Transform* t : pushChanged_) {
        // A change above it covers this one.
        bool covered = false;
        for (Transform* p = t->parent(); p && !covered; p = p->parent())
            covered = std::binary_search(pushChanged_.begin(), pushChanged_.end(), p);
        if (!covered) FlagBelow(t->object());
    }
    return true;
}

void PhysicsSystem::FlagEntered() {
    // Bodies that entered the world and colliders that became static or changed bodies: pushed
    // whatever changed, their layers looked at, as a walk over everything would.
    for (RigidBody* b : enteredBodies_)
        if (b->system_ == this) FlagBody(*b);
    for (Collider* c : enteredColliders_) {
        if (c->system_ != this || !c->shape_) continue;
        if (RigidBody* owner = c->attached_)
            FlagBody(*owner);
        else
            FlagStatic(*c);
    }
}

void PhysicsSystem::FlagBody(RigidBody& b) {
    if (b.listedActive_ && b.pushMark_ != pushMark_) {
        b.pushMark_ = pushMark_;
        pushBodies_.push_back(&b);
    }
}

void PhysicsSystem::FlagStatic(Collider& c) {
    if (c.listedStatic_ && c.pushMark_ != pushMark_) {
        c.pushMark_ = pushMark_;
        pushStatics_.push_back(&c);
    }
}

void PhysicsSystem::PushDone() {
    pushedLogEnd_ = Transform::watchLogEnd();
    pushedHierarchy_ = Object::hierarchyChanges();
    Transform::NewWatchEpoch(); // later changes are logged again, past pushedLogEnd_
}

void PhysicsSystem::PushTransforms() {
    // A collider's layer can differ from the one last given to its shape only after a layer
    // changed somewhere, or when it has just entered the lists (it was not looked at meanwhile).
    const bool layersChanged = ObjectLayer::changes() != syncedLayers_;
    const bool listsChanged = activeDirty_;
    listsRebuilt_ = false;
    if (listsChanged) {
        enteredBodies_.clear();
        enteredColliders_.clear();
        for (const Ref<RigidBody>& r : activityChanged_)
            if (RigidBody* b = r.get()) enteredBodies_.push_back(b);
        for (const Ref<Collider>& r : placementChanged_)
            if (Collider* c = r.get()) enteredColliders_.push_back(c);
    }
    // A re-parenting alone also brings the lists up to date: the write-back after the step relies on
    // the list of bodies under another object to find what it moves without writing.
    if (listsChanged || activeHierarchy_ != Object::hierarchyChanges()) UpdateActive();
    const bool checkLayers = listsChanged || layersChanged;
    // Only what changed, when nothing else can have: no layers changed, and the lists were edited
    // (not made anew). Neither a re-parenting nor a Resolve needs a walk over everything: a
    // re-parented transform is logged as changed, and what sits below it now is found from it (a
    // body's or collider's pose depends only on the transforms above it now); the bodies a Resolve
    // made and the colliders it placed entered the lists' changes, and are flagged with them.
    if (!layersChanged && !listsRebuilt_ && FlagChangedSinceLastPush()) {
        if (listsChanged) FlagEntered();
        // In the lists' order, as a walk over everything would push them.
        auto byIndex = [](const auto* a, const auto* b) { return a->index_ < b->index_; };
        std::sort(pushBodies_.begin(), pushBodies_.end(), byIndex);
        std::sort(pushStatics_.begin(), pushStatics_.end(), byIndex);
        for (auto* b : pushBodies_)
            PushBody(*b, listsChanged);
        for (auto* c : pushStatics_)
            PushCollider(*c, listsChanged);
        PushDone();
        if (checkPushes) CheckNothingLeft(checkLayers, "push");
        return;
    }
    // Each body, then its colliders (their checks read the same objects), then static colliders.
    for (auto* b : activeBodies_)
        PushBody(*b, checkLayers);
    for (auto* c : staticColliders_)
        PushCollider(*c, checkLayers);
    PushDone();
}

void PhysicsSystem::CheckNothingLeft(bool checkLayers, const char* after) {
    // A walk over everything must find nothing left to push.
    int left = 0;
    for (auto* b : activeBodies_)
        left += PushBody(*b, checkLayers);
    for (auto* c : staticColliders_)
        left += PushCollider(*c, checkLayers);
    if (left > 0) pushErrors_ += std::to_string(left) + " pushes missed after a " + after + "; ";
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

std::string PhysicsSystem::CheckBookkeeping() const {
    std::string out;
    auto note = [&](const std::string& what, const Object& o) { out += what + " '" + o.name + "'; "; };
    std::vector<RigidBody*> active;
    std::vector<RigidBody*> nested;
    for (auto* b : bodies_)
        if (b->body_ && b->simulated_) {
            active.push_back(b);
            if (b->object().parent()) nested.push_back(b);
        }
    if (active != activeBodies_) out += "bodies in the world differ; ";
    for (auto* b : bodies_)
        if (b->listedActive_ != (b->body_ && b->simulated_)) note("body listed wrongly", b->object());
    std::vector<RigidBody*> nestedKept = nestedActive_;
    std::sort(nested.begin(), nested.end());
    std::sort(nestedKept.begin(), nestedKept.end());
    if (Object::hierarchyChanges() == activeHierarchy_ && nested != nestedKept)
        out += "bodies under another object differ; ";
    std::vector<Collider*> statics;
    for (auto* c : colliders_)
        if (c->shape_ && !c->attached_) statics.push_back(c);
    if (statics != staticColliders_) {
        out += "static colliders differ:";
        for (auto* c : statics)
            out += " " + c->object().name + "#" + std::to_string(c->index_);
        out += " / kept:";
        for (auto* c : staticColliders_)
            out += " " + c->object().name + "#" + std::to_string(c->index_);
        out += "; ";
    }
    if (Object::hierarchyChanges() == resolvedHierarchy_)
        for (auto* c : colliders_)
            if (!c->shape_ || c->attached_ != OwnerOf(*c)) note("collider on the wrong body", c->object());
    out += pushErrors_;
    return out;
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
    int deepest = 0;
    const uint64_t hierarchy = Object::hierarchyChanges();
    for (auto* b : moved) {
        auto* rb = static_cast<RigidBody*>(world_.BodyUser(b));
        // An object's depth changes only with a re-parenting somewhere (a new object is a new body).
        if (rb->depthAt_ != hierarchy) {
            rb->depth_ = Depth(rb->object());
            rb->depthAt_ = hierarchy;
        }
        const int depth = rb->depth_;
        deepest = std::max(deepest, depth);
        items.push_back({depth, rb});
    }
    // Parents before children; the moved list's order (creation order) breaks ties: a counting sort
    // by depth, which keeps that order within a depth.
    std::vector<WriteItem>* order = &items;
    if (deepest > 0) {
        std::vector<int>& starts = depthStarts_;
        starts.assign(size_t(deepest) + 2, 0);
        for (const WriteItem& it : items)
            ++starts[size_t(it.depth) + 1];
        for (size_t d = 1; d < starts.size(); ++d)
            starts[d] += starts[d - 1];
        writeSorted_.resize(items.size());
        for (const WriteItem& it : items)
            writeSorted_[size_t(starts[size_t(it.depth)]++)] = it;
        order = &writeSorted_;
    }
    const bool wasSynced = Transform::watchedChanges() == syncedChanges_;
    // What is written is in step with the world already: not logged for the next push, unless
    // something was re-parented since the list of bodies under another object was brought up to
    // date, or a collider hangs below a body other than the one it sits on (what hangs below those
    // written is found from them).
    Transform::PauseWatchLog(hierarchy == activeHierarchy_ && CollidersOnTheirOwners());
    for (auto& it : *order) {
        Pose p = world_.BodyPose(it.rb->body_);
        it.rb->object().transform().SetPositionAndRotation(p.position, p.rotation);
        it.rb->writtenStep_ = steps_;
    }
    Transform::PauseWatchLog(false);
    // The versions once all are written (a write moves nothing written before it: parents come
    // first), so that each read finds the transforms above it already brought up to date.
    for (auto& it : *order)
        it.rb->seenVersion_ = it.rb->object().transform().version();
    // The bodies written back are where physics has them, their colliders with them: the world is
    // still in step with the transforms unless a body in the world hangs below one written back
    // without being written itself. Then the next query pushes, as for any move; such bodies go in
    // the watch log, so that it looks at them.
    bool inStep = wasSynced && !activeDirty_;
    for (RigidBody* b : nestedActive_)
        if (b->writtenStep_ != steps_ && b->object().transform().version() != b->seenVersion_) {
            b->object().transform().LogWatchedChange();
            inStep = false;
        }
    if (!inStep) return;
    syncedChanges_ = Transform::watchedChanges();
    // Nothing was logged since the last push.
    if (pushedLogEnd_ >= Transform::watchLogStart() && pushedHierarchy_ == Object::hierarchyChanges()) {
        PushDone();
        if (checkPushes) CheckNothingLeft(false, "write-back");
    }
}

bool PhysicsSystem::CollidersOnTheirOwners() {
    // Resolve leaves every collider on its owner; only a re-parenting since can change that, for
    // the colliders at or below the object moved. Once one is found off its owner, that holds until
    // the next Resolve.
    const uint64_t now = Object::hierarchyChanges();
    if (ownersChecked_ == now || offOwner_) return !offOwner_;
    const bool logged = ForEachReparentingSince(ownersChecked_, [&](const Object::Reparenting& r) {
        if (Object* top = r.object.get(); top && !offOwner_)
            top->ForEachDepthFirst([&](Object& o) {
                for (auto& comp : o.components())
                    if (auto* c = ComponentCast<Collider>(comp.get());
                        c && c->system_ == this && c->shape_ && c->attached_ != OwnerOf(*c))
                        offOwner_ = true;
            });
    });
    if (!logged) offOwner_ = true;
    ownersChecked_ = now;
    return !offOwner_;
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
