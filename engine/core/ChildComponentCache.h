#pragma once
// Remembers what GetComponentInChildren<T> found under an object and hands it back while it is
// still there, alive and (unless inactive ones count) active; otherwise it searches again. For
// lookups made every frame on deep hierarchies such as a fighter's rig.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ChildComponentCache {
public:
    T* Get(const Object& owner, bool includeInactive = false) {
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

private:
    Ref<T> cached_;
};

} // namespace engine
