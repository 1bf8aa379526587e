#pragma once
// Remembers what GetComponentInChildren<T> found under an object and hands it back while it is
// still there, alive and (unless inactive ones count) active; otherwise it searches again. For
// lookups made every frame on deep hierarchies such as a fighter's rig.
//
// While Object::lookupChanges() holds since the last Get for the same owner, or the owner's
// subtreeStamp() says nothing under it has changed since (other objects may have), nothing those
// checks read can have changed, so the last answer is handed back without reading the component or
// its object (a cache miss or two each, for lookups made once a frame per fighter).
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ChildComponentCache {
public:
    T* Get(const Object& owner, bool includeInactive = false) {
        const uint64_t changes = Object::lookupChanges();
        if (&owner == owner_ && includeInactive == includeInactive_ &&
            (changes == checkedAt_ || owner.subtreeStamp() <= checkedAt_))
            return answer_;
        T* found = Lookup(owner, includeInactive);
        answer_ = found;
        owner_ = &owner;
        includeInactive_ = includeInactive;
        checkedAt_ = changes;
        return found;
    }

private:
    T* Lookup(const Object& owner, bool includeInactive) {
        if (T* t = cached_.get()) {
            const Object& o = t->object();
            if (!t->destroyQueued() && !o.destroyQueued() && (includeInactive || o.activeInHierarchy()) &&
                o.IsChildOf(owner))
                return t;
        }
        T* found = owner.GetComponentInChildren<T>(includeInactive);
        cached_ = found;
        return found;
    }

    Ref<T> cached_;
    // The last answer and what it was asked with; checkedAt_ is the lookupChanges() it holds for.
    T* answer_ = nullptr;
    const Object* owner_ = nullptr;
    uint64_t checkedAt_ = ~uint64_t{0};
    bool includeInactive_ = false;
};

} // namespace engine
