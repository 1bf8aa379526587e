#pragma once
// The pose of an Object: local position, rotation and scale relative to the parent, with cached
// world values recomputed on demand after a change anywhere above (see Refresh).
#include <cstdint>
#include <vector>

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

    Vec3 position() const {
        Refresh();
        return worldPosition_;
    }
    Quat rotation() const {
        Refresh();
        return worldRotation_;
    }
    Vec3 lossyScale() const {
        Refresh();
        return worldScale_;
    }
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

    /// Changes whenever this transform's world pose may have changed, through its own values or an
    /// ancestor's (used by physics to notice moves).
    uint64_t version() const {
        Refresh();
        return worldVersion_;
    }
    /// Makes every later change of this transform (its own or one from above) count in
    /// watchedChanges(). Physics watches the objects of its bodies and colliders and their ancestors.
    void Watch() { watched_ = true; }
    /// Stops counting this transform's changes (physics watches only what can move its bodies now).
    void Unwatch() { watched_ = false; }
    bool watched() const { return watched_; }
    /// Changes of watched transforms so far, in every World.
    static uint64_t watchedChanges() { return watchedChanges_; }

    /// The log of watched transforms that changed, in every World: entry `seq` names a watched
    /// transform that changed at some point after the watch epoch in which it was last logged began,
    /// so a reader that starts a new epoch (NewWatchEpoch) when it takes its place finds every change
    /// made after that in an entry past it. Entries of destroyed transforms read null. Older entries
    /// are forgotten: a reader that fell further behind than watchLogStart() looks at everything.
    static uint64_t watchLogStart() { return watchLogBase_; }
    static uint64_t watchLogEnd() { return watchLogBase_ + watchLog_.size(); }
    static Transform* watchLogEntry(uint64_t seq) { return watchLog_[size_t(seq - watchLogBase_)].get(); }
    static void NewWatchEpoch() { ++watchEpoch_; }
    /// While paused, changes are counted but not logged: for a writer that logs what matters of its
    /// writes itself (LogWatchedChange).
    static void PauseWatchLog(bool paused) { watchLogPaused_ = paused; }
    /// Logs this transform as a change of it would.
    void LogWatchedChange() {
        if (loggedEpoch_ != watchEpoch_) LogWatched();
    }
    /// A Transform lives and dies with its Object (so Ref<Transform> works).
    const Lifetime& lifetime() const;

private:
    friend class Object;
    void MarkDirty() {
        ++localVersion_;
        ++changes_;
        if (watched_) {
            ++watchedChanges_;
            if (loggedEpoch_ != watchEpoch_) LogWatched();
        }
    }
    void LogWatched();
    // Brings the world values up to date: nothing to do (inline) while no transform at all changed
    // since they were; otherwise a walk up comparing versions.
    void Refresh() const {
        if (freshAt_ != changes_) Recompute();
    }
    void Recompute() const;

    // What a write touches (local values, version, watch flag) sits together; the cached world
    // values follow.
    Object* owner_;
    uint64_t localVersion_ = 1; // bumped on every change of the local values or parent
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0};
    bool watched_ = false;
    Vec3 localScale_{1};
    static constexpr uint64_t kNoParent = ~0ull;
    mutable uint64_t computedLocal_ = 0;  // localVersion_ the world values were computed from
    mutable uint64_t computedParent_ = 0; // the parent's worldVersion_ they were computed from
    mutable uint64_t worldVersion_ = 0;   // bumped on every recomputation of the world values
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldPosition_{0};
    mutable Vec3 worldScale_{1};
    mutable uint64_t freshAt_ = ~0ull; // changes_ when the world values were last known current
    uint64_t loggedEpoch_ = 0;         // watchEpoch_ when last put in the watch log
    inline static uint64_t watchedChanges_ = 0;
    inline static uint64_t watchEpoch_ = 1;
    inline static uint64_t watchLogBase_ = 0; // seq of watchLog_[0]
    inline static bool watchLogPaused_ = false;
    inline static std::vector<Ref<Transform>> watchLog_;
    inline static uint64_t changes_ = 0; // every change of every transform, in every World
};

} // namespace engine
