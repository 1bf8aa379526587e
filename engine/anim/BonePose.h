#pragma once
// The local pose of one bone: what clips produce and the animator writes to a transform.
#include "engine/math/Math.h"

#include <span>

namespace engine {

struct BonePose {
    Quat rotation = Quat(1, 0, 0, 0);
    Vec3 position = Vec3(0);
};

/// out[i] = a[i] blended towards b[i] by w (0: a, 1: b); rotations by normalised lerp along the
/// shorter arc, which is what a cross-fade of nearby poses needs and much cheaper than slerp.
inline void BlendPoses(std::span<const BonePose> a, std::span<const BonePose> b, float w,
                       std::span<BonePose> out) {
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        const Quat& qa = a[i].rotation;
        Quat qb = b[i].rotation;
        if (glm::dot(qa, qb) < 0) qb = -qb;
        out[i].rotation = glm::normalize(qa * (1 - w) + qb * w);
        out[i].position = a[i].position + (b[i].position - a[i].position) * w;
    }
}

} // namespace engine
