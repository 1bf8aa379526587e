/*
 * Builds, edits, evaluates and serializes keyframe curves. Everything rests on the key list
 * staying sorted by time: the constructor sorts it, AddKey inserts in place, and both Evaluate
 * overloads search it on that assumption. They settle empty curves and times outside the keys
 * themselves, then pass one segment index to EvaluateSegment for the Hermite blend. The JSON
 * reader sorts and smooths in its own buffers and assigns the target curve last.
 */
#include "engine/anim/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve becomes a single key and evaluates to
    // v1 everywhere.
    if (t1 == t0) return AnimationCurve({{t0, v1, 0, 0}});
    // With both tangents equal to the chord's slope the cubic collapses to a straight line: from
    // (0, 0) to (2, 6) the slope is 3, and time 1 gives 3.
    const float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t1 == t0) return AnimationCurve({{t0, v1, 0, 0}});
    // Flat tangents at both ends reduce the Hermite form to 3s² - 2s³, so a quarter of the way in
    // time covers about 0.156 of the change in value.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound puts the new key behind any that share its time. The neighbours' tangents stay
    // as they were; call SmoothTangents or LinearTangents again if they should follow.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

void AnimationCurve::SmoothTangents() {
    const int n = length();
    for (int i = 0; i < n; ++i) {
        float slope = 0;
        if (i > 0 && i < n - 1) {
            const float dt = keys_[i + 1].time - keys_[i - 1].time;
            // For keys (0, 0), (1, 5), (2, 4) the middle slope is (4 - 0) / 2 = 2; the key's own
            // value plays no part. Neighbours at the same time leave it flat.
            if (dt > 0) slope = (keys_[i + 1].value - keys_[i - 1].value) / dt;
        }
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

void AnimationCurve::LinearTangents() {
    const int n = length();
    for (int i = 0; i < n; ++i) {
        auto slope = [&](int a, int b) {
            const float dt = keys_[b].time - keys_[a].time;
            return dt > 0 ? (keys_[b].value - keys_[a].value) / dt : 0.f;
        };
        // The first key has no segment on its left and borrows the slope of the first one; the
        // last key likewise reuses its incoming slope. A lone key gets 0.
        keys_[i].inTangent = i > 0 ? slope(i - 1, i) : (n > 1 ? slope(0, 1) : 0.f);
        keys_[i].outTangent = i < n - 1 ? slope(i, i + 1) : keys_[i].inTangent;
    }
}

float AnimationCurve::EvaluateSegment(int i, float time) const {
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // One infinite tangent on either side holds the whole segment at its first value. It must
    // return before the sums below, where infinity times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Weights of the two values and two slopes at fraction s of the segment. Slopes are per unit
    // of time, so they are multiplied by dt to fit the 0 to 1 range.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    const int n = length();
    if (n == 0) return 0;
    const Keyframe* k = keys_.data();
    if (n == 1 || !(time > k[0].time)) return k[0].value; // NaN lands here too
    if (time >= k[n - 1].time) return k[n - 1].value;
    // The segment starts at the last key at or before `time`; clip curves have a handful of keys,
    // a binary search pays only for long ones.
    int i = 0;
    if (n > 16) {
        // The returns above leave `time` strictly between the first and last key, so the iterator
        // is neither begin nor end and i lies in 0..n-2.
        auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Keyframe& key) { return t < key.time; });
        i = static_cast<int>(it - keys_.begin()) - 1;
    } else {
        while (i < n - 2 && !(time < k[i + 1].time))
            ++i;
    }
    return EvaluateSegment(i, time);
}

float AnimationCurve::Evaluate(float time, int& cursor) const {
    const int n = length();
    if (n == 0) return 0;
    if (n == 1 || !(time > keys_.front().time)) return keys_.front().value; // NaN lands here too
    if (time >= keys_.back().time) return keys_.back().value;
    // The cursor may be stale or come from a longer curve; clamping makes any value a valid start.
    // Times outside the keys return earlier and leave it unchanged.
    int i = std::clamp(cursor, 0, n - 2);
    while (i > 0 && time < keys_[i].time)
        --i;
    while (i < n - 2 && time >= keys_[i + 1].time)
        ++i;
    cursor = i;
    return EvaluateSegment(i, time);
}

void to_json(nlohmann::json& j, const AnimationCurve& c) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : c.keys())
        keys.push_back(
            {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    j = {{"keys", keys}};
}

void from_json(const nlohmann::json& j, AnimationCurve& c) {
    const nlohmann::json& keys = j.is_object() ? j.at("keys") : j;
    if (!keys.is_array()) throw std::runtime_error("animation curve: \"keys\" is not a list");
    std::vector<std::pair<Keyframe, bool>> read; // key, whether its tangents are to be smoothed
    for (size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& k = keys[i];
        Keyframe key;
        if (k.is_object()) {
            key.time = k.at("time").get<float>();
            key.value = k.at("value").get<float>();
            key.inTangent = k.value("inTangent", 0.f);
            key.outTangent = k.value("outTangent", 0.f);
        } else if (k.is_array() && (k.size() == 2 || k.size() == 4) &&
                   std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() == 4) {
                key.inTangent = k[2].get<float>();
                key.outTangent = k[3].get<float>();
            }
        } else {
            throw std::runtime_error("animation curve: key " + std::to_string(i) +
                                     " is neither {time, value, ...} nor [time, value(, in, out)]");
        }
        // The flag travels with its key because the sort below changes positions.
        read.emplace_back(key, k.is_array() && k.size() == 2);
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return a.first.time < b.first.time; });
    std::vector<Keyframe> out;
    for (const auto& [key, _] : read)
        out.push_back(key);
    // Smoothing runs on a copy of all keys, then only the flagged ones take the result, so
    // explicit tangents survive. Indices match because `out` is already sorted and the
    // constructor's stable sort leaves it as it is.
    AnimationCurve smooth(out);
    smooth.SmoothTangents();
    for (size_t i = 0; i < out.size(); ++i)
        if (read[i].second) out[i] = smooth.keys()[i];
    c = AnimationCurve(std::move(out));
}

} // namespace engine
