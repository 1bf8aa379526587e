/*
 * Keeps the object tree, its active state and the component handlers in step. Creation,
 * re-parenting and SetActive end in UpdateActiveState, which compares the wanted state with the
 * stored one and calls Activate or Deactivate on a difference. Activation marks the subtree in one
 * walk and runs Awake and OnEnable in a second, while Start and destruction are handed to the
 * World's queues. Changes that can alter a component lookup raise one shared counter and stamp the
 * objects they reach, so that caches can tell whether they are stale.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Cloner.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

// --- Component --------------------------------------------------------------------------------

Transform& Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Comes before the early return below, so the World hears of the new flag even when the object
    // is inactive and no handler runs.
    if (World* w = World::currentOrNull()) w->SyncCallbackFlags(*this);
    if (!object_ || !object_->activeInHierarchy() || destroyQueued_) return;
    if (enabled) {
        if (!onEnableCalled_) {
            // Set before the call, so that an OnEnable which disables its own component still gets
            // the matching OnDisable.
            onEnableCalled_ = true;
            OnEnable();
        }
        if (!started_) World::current().QueueStart(*this);
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

// --- Object -----------------------------------------------------------------------------------

Object::Object(std::string n) : name(std::move(n)), transform_(*this) {}

// The counter moves first, which makes lookups cached under the old count stale. Clearing
// children_ runs this destructor down the subtree, so descendants are gone before this object's
// own components.
Object::~Object() {
    ++lookupChanges_;
    // Children and components go first; their lifetimes end with them.
    children_.clear();
    for (auto& c : components_)
        c->lifetime_.End();
    components_.clear();
    componentKeys_.clear();
    lifetime_.End();
}

bool Object::scene_live() const {
    return scene_ && scene_->live();
}

// The new object belongs to its parent or to the creation scene; the returned pointer does not own
// it. It activates at once under an active parent or in a live scene, unless construction is under
// way.
Object* Object::Create(std::string name, Object* parent) {
    World& w = World::current();
    std::unique_ptr<Object> o(new Object(std::move(name)));
    Object* raw = o.get();
    if (parent) {
        raw->scene_ = parent->scene_;
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        raw->scene_ = &w.creationScene();
        w.creationScene().roots_.push_back(std::move(o));
    }
    raw->UpdateActiveState();
    return raw;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

Object* Object::FindChild(const std::string& childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

// The walk starts at the object itself, so an object counts as its own child. SetParent relies on
// this to refuse an object as its own parent.
bool Object::IsChildOf(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::SetSceneRecursive(Scene* s) {
    scene_ = s;
    lookupStamp_ = ++lookupChanges_;
    subtreeStamp_ = lookupStamp_;
    for (auto& c : children_)
        c->SetSceneRecursive(s);
}

void Object::LogReparenting(Object* oldParent) {
    // A fixed window: the older half goes when it is full, so logging allocates only once.
    constexpr size_t kKept = 512;
    if (reparentLog_.capacity() < kKept) reparentLog_.reserve(kKept);
    // At 512 entries the oldest 256 go, and the push below leaves 257. The newest entry stays
    // last, as readers that count back from hierarchyChanges() need.
    if (reparentLog_.size() == kKept)
        reparentLog_.erase(reparentLog_.begin(), reparentLog_.begin() + kKept / 2);
    reparentLog_.push_back({this, oldParent});
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: cannot parent '" + name + "' under its own descendant");
        return;
    }
    // The world pose depends on the old parent, so it is read before the detach.
    const Vec3 wp = transform_.position();
    const Quat wr = transform_.rotation();
    const Vec3 ws = transform_.lossyScale();

    // Detach.
    std::unique_ptr<Object> self;
    // Ownership moves through self: erasing the list entry without taking the pointer out first
    // would delete this object.
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    // Attach.
    Object* const oldParent = parent_;
    LogReparenting(parent_);
    parent_ = newParent;
    ++hierarchyChanges_;
    LookupsChanged();
    // LookupsChanged has just climbed from the new parent_, so the ancestors left behind need
    // their own stamp.
    if (oldParent) oldParent->StampSubtrees();
    if (newParent) {
        SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
    } else {
        // Roots stay in the scene they were in.
        scene_->roots_.push_back(std::move(self));
    }
    // A watched transform's ancestors are watched (their moves move it); keep that true under the
    // new parent.
    if (transform_.watched_)
        for (Object* o = newParent; o && !o->transform_.watched_; o = o->parent_)
            o->transform_.watched_ = true;
    transform_.MarkDirty();
    if (worldPositionStays) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        if (newParent) {
            const Vec3 ps = newParent->transform_.lossyScale();
            // Divides per axis: a world scale of 6 under a parent scale of 2 gives a local 3. An
            // axis where the parent's scale is 0 gets 0 instead of a division by zero.
            auto d = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
            transform_.SetLocalScale({d(ws.x, ps.x), d(ws.y, ps.y), d(ws.z, ps.z)});
        } else {
            transform_.SetLocalScale(ws);
        }
    }
    UpdateActiveState();
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveState();
}

// An object is active when its own flag is set, it is not queued for destruction, and its parent
// is active or, for a root, its scene is live. An object switched on under an inactive parent thus
// stays inactive until the parent changes. A running construction delays activation but not
// deactivation.
void Object::UpdateActiveState() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_live();
    const bool now = activeSelf_ && parentActive && !destroyQueued_ ? true : false;
    if (now == activeInHierarchy_) return;
    if (now) {
        if (World::current().constructing > 0) return; // activated when construction ends
        Activate();
    } else {
        Deactivate();
    }
}

void Object::Activate() {
    // The whole subtree counts as active before any handler runs, so that an Awake looking into
    // its children finds them; then the handlers run parent first, then children.
    MarkActive();
    RunEnableHandlers();
}

// Skips children that are switched off or queued for destruction, along with everything below
// them, but still stamps them.
void Object::MarkActive() {
    activeInHierarchy_ = true;
    World::current().SyncCallbackFlags(*this);
    lookupStamp_ = ++lookupChanges_;
    StampSubtrees();
    // An inactive child's lookups pass over the inactive and reach this object's components.
    for (auto& ch : children_)
        if (ch->activeSelf_ && !ch->activeInHierarchy_ && !ch->destroyQueued_)
            ch->MarkActive();
        else
            ch->StampLookups(lookupChanges_);
}

void Object::RunEnableHandlers() {
    // Each component: Awake (once), then OnEnable when enabled. The flags make a second visit
    // (after a handler toggled an object) do nothing.
    World& w = World::current();
    // Indexed loops, here and over the children, because a handler may add to the vector and a
    // reallocation would invalidate iterators. A component added this way has already been through
    // AttachComponent, so its flags make this visit pass over it.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!activeInHierarchy_) return; // a handler deactivated us again
        if (c->destroyQueued_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!activeInHierarchy_) return;
        if (c->enabled_ && !c->onEnableCalled_ && !c->destroyQueued_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
            if (!c->started_) w.QueueStart(*c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Object* ch = children_[i].get();
        if (ch->activeInHierarchy_ && !ch->destroyQueued_) ch->RunEnableHandlers();
    }
}

// The object counts as inactive before its OnDisable handlers run, parent first. Its children are
// still marked active during those calls, since each is cleared on its own turn.
void Object::Deactivate() {
    activeInHierarchy_ = false;
    lookupStamp_ = ++lookupChanges_;
    StampSubtrees();
    World* w = World::currentOrNull();
    if (w) w->SyncCallbackFlags(*this);
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        // Routines stop for disabled behaviours too, whether or not OnDisable ran above.
        if (w)
            if (auto* b = dynamic_cast<Behaviour*>(c)) w->routines().StopAll(*b);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Object* ch = children_[i].get();
        if (ch->activeInHierarchy_)
            ch->Deactivate();
        else
            ch->StampLookups(lookupChanges_);
    }
}

// A change here affects lookups in two directions. With A above B above C, a component added to B
// raises the lookupStamp of B and C, whose upward searches pass B, and the subtreeStamp of B and
// A, whose downward searches reach it. A's lookupStamp stays as it was.
void Object::LookupsChanged() {
    StampLookups(++lookupChanges_);
    StampSubtrees();
}

void Object::StampSubtrees() {
    for (Object* o = this; o; o = o->parent_)
        o->subtreeStamp_ = lookupChanges_;
}

void Object::StampLookups(uint64_t stamp) {
    lookupStamp_ = stamp;
    for (auto& ch : children_)
        ch->StampLookups(stamp);
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->callbacks_ = raw->componentType().callbacks();
    // The key goes in together with the component: CastAt reads both vectors at the same index, so
    // their order must match.
    componentKeys_.push_back({raw->componentType().index(), &typeid(*raw)});
    components_.push_back(std::move(c));
    LookupsChanged();
    World& w = World::current();
    if (scene_live()) w.RegisterCallbacks(*raw);
    // During construction the flags stay false, and RunEnableHandlers makes these calls once the
    // tree activates. Awake may deactivate the object or queue the component for destruction,
    // hence the second check before OnEnable.
    if (activeInHierarchy_ && w.constructing == 0) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyQueued_) {
            raw->onEnableCalled_ = true;
            raw->OnEnable();
            w.QueueStart(*raw);
        }
    }
}

Component* Object::AddComponentOfType(const ComponentType& type) {
    auto c = type.Create();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

// Null and repeated calls are ignored; otherwise the object goes into the World's queue.
void Object::Destroy(Object* o) {
    if (!o || o->destroyQueued_) return;
    World::current().QueueDestroy(*o);
}

void Object::Destroy(Component* c) {
    if (!c || c->destroyQueued_) return;
    World::current().QueueDestroy(*c);
}

// Moves the whole tree that contains the object. Nothing happens if its root is already
// persistent, has no scene or sits in one that is not live. The active state is not recomputed, so
// the move runs no OnDisable or OnEnable.
void Object::DontDestroyOnLoad(Object* o) {
    if (!o) return;
    Object* r = o->root();
    World& w = World::current();
    if (r->scene_ == &w.persistentScene() || !r->scene_ || !r->scene_->live()) return;
    auto& from = r->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == r) {
            auto self = std::move(*it);
            from.erase(it);
            r->SetSceneRecursive(&w.persistentScene());
            w.persistentScene().roots_.push_back(std::move(self));
            return;
        }
}

// Without a position and rotation the copy keeps the original's local pose, now relative to the
// given parent.
Object* Object::Instantiate(const Object& original, Object* parent) {
    return Cloner::Clone(original, parent, nullptr, nullptr);
}

Object* Object::Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                            Object* parent) {
    return Cloner::Clone(original, parent, &position, &rotation);
}

} // namespace engine
