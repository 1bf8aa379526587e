#pragma once
// Components live on Objects. Every component has the lifecycle handlers below; the World calls
// Update/FixedUpdate/LateUpdate/OnGUI only on the types that override them (found at compile time
// by ComponentType::Make), so an empty handler costs nothing per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Object;
class Transform;
class ComponentType;
struct Collision;

enum CallbackBits : uint32_t {
    kCallUpdate = 1u << 0,
    kCallFixedUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    kCallOnGUI = 1u << 3,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    virtual const ComponentType& componentType() const = 0;
    const Lifetime& lifetime() const { return lifetime_; }
    bool awoken() const { return awoken_; }
    bool destroyQueued() const { return destroyQueued_; }

    // Lifecycle handlers (see docs/architecture.md for the order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend class World;
    friend class ComponentType;
    Object* object_ = nullptr;
    Lifetime lifetime_;
    uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool onEnableCalled_ = false;     // OnEnable ran and OnDisable has not yet
    int slots_[4] = {-1, -1, -1, -1}; // index in the World's callback lists
};

} // namespace engine
