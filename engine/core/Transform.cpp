#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace engine {

Transform* Transform::parent() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::LogWatched() {
    if (watchLogPaused_) return;
    // A fixed window: the older half goes when it is full, so logging allocates only once.
    constexpr size_t kKept = 16384;
    if (watchLog_.capacity() < kKept) watchLog_.reserve(kKept);
    if (watchLog_.size() == kKept) {
        watchLog_.erase(watchLog_.begin(), watchLog_.begin() + kKept / 2);
        watchLogBase_ += kKept / 2;
    }
    loggedEpoch_ = watchEpoch_;
    watchLog_.emplace_back(this);
}

void Transform::Recompute() const {
    // World values are recomputed lazily: when this transform's local values changed, or when the
    // parent's world values changed since they were computed. A change therefore costs O(1) however
    // big the subtree below is; a read walks up to the root comparing versions, unless no transform
    // at all changed since this one was last brought up to date (reads in a row, as physics makes).
    if (const Transform* p = parent()) {
        p->Refresh();
        if (computedLocal_ != localVersion_ || computedParent_ != p->worldVersion_) {
            worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
            worldScale_ = p->worldScale_ * localScale_;
            worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
            computedParent_ = p->worldVersion_;
            computedLocal_ = localVersion_;
            ++worldVersion_;
        }
    } else if (computedLocal_ != localVersion_ || computedParent_ != kNoParent) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        computedParent_ = kNoParent;
        computedLocal_ = localVersion_;
        ++worldVersion_;
    }
    freshAt_ = changes_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

static Vec3 SafeDiv(const Vec3& a, const Vec3& b) {
    auto d = [](float x, float y) { return y != 0.f ? x / y : 0.f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::SetPosition(const Vec3& world) {
    if (const Transform* p = parent()) {
        p->Refresh();
        localPosition_ =
            SafeDiv(glm::inverse(p->worldRotation_) * (world - p->worldPosition_), p->worldScale_);
    } else {
        localPosition_ = world;
    }
    MarkDirty();
}

void Transform::SetRotation(const Quat& world) {
    if (const Transform* p = parent())
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        localRotation_ = glm::normalize(world);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& q) {
    // SetPosition then SetRotation, with one read of the parent and one change.
    if (const Transform* p = parent()) {
        p->Refresh();
        const Quat inv = glm::inverse(p->worldRotation_);
        localPosition_ = SafeDiv(inv * (world - p->worldPosition_), p->worldScale_);
        localRotation_ = glm::normalize(inv * q);
    } else {
        localPosition_ = world;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

void Transform::SetForward(const Vec3& dir) {
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, Vec3(0, 1, 0)));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    Refresh();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Refresh();
    return SafeDiv(glm::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Refresh();
    Mat4 m = glm::mat4_cast(worldRotation_);
    m[0] *= worldScale_.x;
    m[1] *= worldScale_.y;
    m[2] *= worldScale_.z;
    m[3] = Vec4(worldPosition_, 1);
    return m;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    owner_->SetParent(p ? &p->object() : nullptr, worldPositionStays);
}

const Lifetime& Transform::lifetime() const {
    return owner_->lifetime();
}

} // namespace engine
