#pragma once
// The pose of an Object: local position, rotation and scale relative to the parent, with cached
// world values recomputed on demand after a change anywhere above.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    /// Turns the object so that its forward axis is `dir` (ignored when zero).
    void SetForward(const Vec3& dir);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Mat4 localToWorldMatrix() const;

    /// Re-parents the owning Object (see Object::SetParent).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    /// Bumped on every change of this transform's world pose (used by physics to notice moves).
    uint64_t version() const { return version_; }
    /// Makes every later change of this transform (its own or one from above) count in
    /// watchedChanges(). Physics watches the objects of its bodies and colliders and their ancestors.
    void Watch() { watched_ = true; }
    /// Changes of watched transforms so far, in every World.
    static uint64_t watchedChanges() { return watchedChanges_; }
    /// A Transform lives and dies with its Object (so Ref<Transform> works).
    const Lifetime& lifetime() const;

private:
    friend class Object;
    void MarkDirty();
    void Refresh() const;

    Object* owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
    bool watched_ = false;
    inline static uint64_t watchedChanges_ = 0;
};

} // namespace engine
