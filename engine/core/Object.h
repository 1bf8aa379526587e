#pragma once
// A scene object: name, tag, layer, active flag, a Transform, components and children.
// Ownership is a tree: the scene owns its root objects, an object owns its components and its
// children. Destroy is deferred to the end of the frame.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/ObjectLayer.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

class Object {
public:
    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer = 0;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    /// New empty object, active, as a root of the active scene or as a child of `parent`.
    static Object* Create(std::string name, Object* parent = nullptr);
    /// Copy of `original` and its whole hierarchy; Refs inside the copy point at the copies.
    static Object* Instantiate(const Object& original, Object* parent = nullptr);
    static Object* Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                               Object* parent = nullptr);
    /// Marks for destruction at the end of this frame (children go with it).
    static void Destroy(Object* object);
    static void Destroy(Component* component);
    /// Destroys now (OnDisable/OnDestroy run at once). Not during a physics step.
    static void DestroyImmediate(Object* object);
    /// Moves a root object (or the root of this object) to the scene that survives scene loads.
    static void DontDestroyOnLoad(Object* object);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool destroyQueued() const { return destroyQueued_; }

    Object* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return children_[i].get(); }
    /// The child with this name, or null.
    Object* FindChild(const std::string& childName) const;
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    /// Re-parentings of existing objects so far, in every World (lets caches of who sits above
    /// whom notice a change).
    static uint64_t hierarchyChanges() { return hierarchyChanges_; }
    /// One re-parenting: the object moved and the parent it left (null for a root).
    struct Reparenting {
        Ref<Object> object;
        Ref<Object> oldParent;
    };
    /// The latest re-parentings, oldest first: the last entry is change number hierarchyChanges(),
    /// the first hierarchyChanges() - size + 1. Older ones are forgotten (a few hundred are kept):
    /// a cache that fell further behind looks at everything again.
    static const std::vector<Reparenting>& recentReparentings() { return reparentLog_; }
    /// Changes so far, in every World, that can alter what a component lookup (GetComponent,
    /// GetComponentInParent and their relatives) returns for any object: a component attached,
    /// queued for destruction or removed, an object activated, deactivated, re-parented, moved to
    /// another scene or freed. A cache of lookups stays exact while this number holds.
    static uint64_t lookupChanges() { return lookupChanges_; }
    /// lookupChanges() as of the last change that can alter what a lookup from this object up
    /// through its parents (GetComponentInParent) returns: a component attached to or removed from
    /// it or an ancestor, or it or an ancestor activated, deactivated, re-parented or moved to
    /// another scene. Such a lookup remembered at lookupChanges() N is still right while this is
    /// at most N, whatever changed elsewhere.
    uint64_t lookupStamp() const { return lookupStamp_; }
    /// lookupChanges() as of the last change that can alter what a lookup from this object down
    /// through its descendants (GetComponentInChildren and its relatives) returns: a component
    /// attached to or removed from it or a descendant, or it or a descendant activated,
    /// deactivated, queued for destruction, destroyed, re-parented or moved to another scene. Such
    /// a lookup remembered at lookupChanges() N is still right while this is at most N.
    uint64_t subtreeStamp() const { return subtreeStamp_; }
    bool IsChildOf(const Object& ancestor) const;
    Object* root();

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponentOfType(const ComponentType& type);

    template <class T>
    T* GetComponent() const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (T* t = CastAt<T>(i)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (size_t i = 0; i < components_.size(); ++i)
            if (T* t = CastAt<T>(i)) out.push_back(t);
        return out;
    }
    /// Self first, then children depth first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_live()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The same appended to a caller's list, for code that looks every frame (no allocation once
    /// the list has grown).
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        CollectInChildren<T>(out, includeInactive);
    }
    /// Self first, then the ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Object* o = this; o; o = o->parent_) {
            if (!includeInactive && !o->activeInHierarchy_ && scene_live()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    /// Calls f on each component that is a T, those queued for destruction too; the types are read
    /// from the keys kept beside the components, so the others are not touched.
    template <class T, class F>
    void ForEachComponentOfType(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (T* t = ComponentCastKnown<T>(components_[i].get(), componentKeys_[i].index,
                                             componentKeys_[i].type))
                f(*t);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    const Lifetime& lifetime() const { return lifetime_; }

    /// Calls f on this object and every descendant, parents first.
    template <class F>
    void ForEachDepthFirst(F&& f) {
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->ForEachDepthFirst(f);
    }

private:
    inline static uint64_t hierarchyChanges_ = 0;
    inline static std::vector<Reparenting> reparentLog_;
    inline static uint64_t lookupChanges_ = 0;
    friend class Scene;
    friend class World;
    friend class Transform;
    friend class Cloner;
    explicit Object(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && scene_live()) return;
        for (size_t i = 0; i < components_.size(); ++i)
            if (T* t = CastAt<T>(i)) out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }
    // The component at `i` as a T, unless it is none or is being destroyed. Its type is read from
    // componentKeys_, so a lookup passes over the components that are not T without reading them.
    template <class T>
    T* CastAt(size_t i) const {
        Component* c = components_[i].get();
        T* t = ComponentCastKnown<T>(c, componentKeys_[i].index, componentKeys_[i].type);
        return t && !c->destroyQueued_ ? t : nullptr;
    }
    bool scene_live() const;
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveState(); // recompute activeInHierarchy for this subtree and run handlers
    void Activate();          // this subtree became active in the hierarchy
    void MarkActive();
    void RunEnableHandlers();
    void Deactivate(); // this subtree became inactive
    void SetSceneRecursive(Scene* s);
    void LogReparenting(Object* oldParent);
    void LookupsChanged();       // counts a lookup change that reaches this whole subtree
    void StampLookups(uint64_t); // marks this subtree as changed at that count
    void StampSubtrees();        // marks this object and its ancestors' subtrees as changed now

    Transform transform_;
    Lifetime lifetime_;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    uint64_t lookupStamp_ = 0;
    uint64_t subtreeStamp_ = lookupChanges_; // a new object at a freed one's address is a change
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct ComponentKey {
        uint32_t index;             // componentType().index()
        const std::type_info* type; // the concrete type
    };
    std::vector<ComponentKey> componentKeys_; // one per component, in the same order
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return object_->GetComponentInParent<T>(includeInactive);
}

} // namespace engine
