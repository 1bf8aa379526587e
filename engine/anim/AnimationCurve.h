#pragma once
// A float curve over time: keys with in and out tangents, cubic Hermite between keys, held flat
// before the first key and after the last one. Used for clip channels and tuning curves.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key; infinite means a step
    float outTangent = 0; // slope leaving the key; infinite means a step
    bool operator==(const Keyframe&) const = default;
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; keys with equal times keep their order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    /// Evaluation that starts its key search at `cursor` and leaves it at the segment used, so that
    /// monotonic playback finds its segment in constant time.
    float Evaluate(float time, int& cursor) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    void AddKey(const Keyframe& key);
    /// Sets every tangent from the neighbouring keys (the slope through both neighbours, flat at the
    /// ends), the usual automatic smoothing.
    void SmoothTangents();
    /// Sets every tangent to the slope of the straight line to the neighbouring key.
    void LinearTangents();

    bool operator==(const AnimationCurve&) const = default;

    /// Reflected as {"keys": [...]}, the same form as the JSON writer's; keys must come in time order.
    template <class V>
    void Fields(V& v) {
        v("keys", keys_);
    }

private:
    float EvaluateSegment(int i, float time) const;
    std::vector<Keyframe> keys_;
};

/// JSON form: {"keys": [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]} or the short
/// form [[t, v], ...] / [[t, v, in, out], ...]; two-number keys get smooth tangents. A key that is
/// neither throws std::runtime_error naming the key.
void to_json(nlohmann::json& j, const AnimationCurve& c);
void from_json(const nlohmann::json& j, AnimationCurve& c);

} // namespace engine
