#include "engine/anim/AnimationClip.h"

#include "engine/core/Portability.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw std::runtime_error(source + ": " + what);
}

// Keys of a 3-channel track: [[t, x, y, z], ...]; smooth tangents unless the track asks otherwise.
void ReadChannels(const nlohmann::json& keys, const std::string& interp, AnimationCurve (&out)[3],
                  const std::string& where) {
    if (!keys.is_array() || keys.empty()) throw std::runtime_error(where + " has no keys");
    std::vector<Keyframe> ch[3];
    for (size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& k = keys[i];
        if (!k.is_array() || k.size() != 4 ||
            !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); }))
            throw std::runtime_error(where + " key " + std::to_string(i) + " is not [time, x, y, z]");
        for (int c = 0; c < 3; ++c)
            ch[c].push_back({k[0].get<float>(), k[c + 1].get<float>(), 0, 0});
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = AnimationCurve(std::move(ch[c]));
        if (interp == "linear") {
            out[c].LinearTangents();
        } else if (interp == "constant") {
            std::vector<Keyframe> k = out[c].keys();
            for (Keyframe& key : k)
                key.inTangent = key.outTangent = INFINITY;
            out[c] = AnimationCurve(std::move(k));
        } else if (interp == "smooth") {
            out[c].SmoothTangents();
        } else {
            throw std::runtime_error(where + " has unknown interpolation \"" + interp + "\"");
        }
    }
}

} // namespace

AnimationClip AnimationClip::FromJson(const nlohmann::json& j, const std::string& source) {
    AnimationClip clip;
    try {
        if (!j.is_object()) Fail(source, "a clip must be a JSON object");
        clip.name = j.value("name", std::string());
        if (clip.name.empty()) Fail(source, "clip has no \"name\"");
        const std::string where = source + ": clip \"" + clip.name + "\"";
        if (!j.contains("length") || !j["length"].is_number()) Fail(where, "needs a numeric \"length\"");
        clip.length = j["length"].get<float>();
        if (!(clip.length >= 1e-3f) || !std::isfinite(clip.length))
            Fail(where, "\"length\" must be at least 0.001 s");
        clip.loop = j.value("loop", false);
        if (j.contains("bones")) {
            const nlohmann::json& bones = j["bones"];
            if (!bones.is_object()) Fail(where, "\"bones\" must be an object of bone name to tracks");
            for (auto it = bones.begin(); it != bones.end(); ++it) {
                Track t;
                t.bone = it.key();
                const nlohmann::json& b = it.value();
                if (!b.is_object()) Fail(where, "bone \"" + t.bone + "\" must be an object");
                const std::string interp = b.value("interpolation", std::string("smooth"));
                if (b.contains("rotation")) {
                    ReadChannels(b["rotation"], interp, t.rotation, "bone \"" + t.bone + "\" rotation");
                    t.hasRotation = true;
                }
                if (b.contains("position")) {
                    ReadChannels(b["position"], interp, t.position, "bone \"" + t.bone + "\" position");
                    t.hasPosition = true;
                }
                if (!t.hasRotation && !t.hasPosition)
                    Fail(where, "bone \"" + t.bone + "\" has neither \"rotation\" nor \"position\"");
                clip.tracks.push_back(std::move(t));
            }
        }
        if (j.contains("events")) {
            const nlohmann::json& events = j["events"];
            if (!events.is_array()) Fail(where, "\"events\" must be a list");
            for (size_t i = 0; i < events.size(); ++i) {
                const nlohmann::json& e = events[i];
                const std::string at = "event " + std::to_string(i);
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
                    !e.contains("function") || !e["function"].is_string())
                    Fail(where, at + " needs a numeric \"time\" and a \"function\" name");
                AnimationEvent ev;
                ev.time = e["time"].get<float>();
                ev.function = e["function"].get<std::string>();
                ev.intParameter = e.value("int", 0);
                ev.floatParameter = e.value("float", 0.f);
                ev.stringParameter = e.value("string", std::string());
                if (!(ev.time >= 0) || ev.time > clip.length)
                    Fail(where, at + " time lies outside 0.." + std::to_string(clip.length));
                if (clip.loop) ev.time = std::fmod(ev.time, clip.length);
                clip.events.push_back(std::move(ev));
            }
            std::stable_sort(
                clip.events.begin(), clip.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
    } catch (const nlohmann::json::exception& e) {
        Fail(source, std::string("malformed clip: ") + e.what());
    } catch (const std::runtime_error& e) {
        const std::string msg = e.what();
        if (msg.rfind(source, 0) == 0) throw;
        Fail(source + ": clip \"" + clip.name + "\"", msg);
    }
    return clip;
}

namespace {

// Whether a curve evaluates to +0 at every time: all its values are +0 and its tangents are 0 or
// steps. Every Hermite term is then a signed zero and the one from the second key's value is +0,
// so their sum is +0 too; the values held outside the keys are the keys' own.
bool IsZero(const AnimationCurve& c) {
    for (const Keyframe& k : c.keys()) {
        if (engine::BitCast<uint32_t>(k.value) != 0) return false;
        for (float tangent : {k.inTangent, k.outTangent})
            if (tangent != 0 && !std::isinf(tangent)) return false;
    }
    return true;
}

// The channel of `curves` whose key times every channel outside `skip` shares (bit c: channel c
// is skipped), or -1 when two of them have different key times or every channel is skipped.
signed char SharedKeyChannel(const AnimationCurve (&curves)[3], unsigned skip) {
    int ref = -1;
    for (int c = 0; c < 3; ++c) {
        if (skip & (1u << c)) continue;
        if (ref < 0) {
            ref = c;
            continue;
        }
        const auto& a = curves[ref].keys();
        const auto& b = curves[c].keys();
        if (a.size() != b.size()) return -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (engine::BitCast<uint32_t>(a[i].time) != engine::BitCast<uint32_t>(b[i].time)) return -1;
    }
    return static_cast<signed char>(ref);
}

} // namespace

void AnimationClip::Bind(std::span<const std::string> skeleton) {
    boneTrack_.assign(skeleton.size(), -1);
    sharedBones_ = false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        Track& t = tracks[i];
        auto it = std::find(skeleton.begin(), skeleton.end(), t.bone);
        t.boneIndex = it == skeleton.end() ? -1 : static_cast<int>(it - skeleton.begin());
        t.zeroChannels = 0;
        for (int c = 0; c < 3; ++c) {
            if (IsZero(t.rotation[c])) t.zeroChannels |= 1u << c;
            if (IsZero(t.position[c])) t.zeroChannels |= 1u << (3 + c);
        }
        t.keyChannel[0] = SharedKeyChannel(t.rotation, t.zeroChannels & 7u);
        t.keyChannel[1] = SharedKeyChannel(t.position, t.zeroChannels >> 3);
        if (t.boneIndex < 0) continue;
        int& slot = boneTrack_[t.boneIndex];
        if (slot >= 0) sharedBones_ = true;
        slot = static_cast<int>(i);
    }
    boundTracks_.clear();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].boneIndex >= 0 && boneTrack_[tracks[i].boneIndex] == static_cast<int>(i))
            boundTracks_.push_back(static_cast<int>(i));
    memo_.assign(size_t(kMemoRows) * tracks.size(), Sampled{});
    memoKey_.assign(kMemoRows, 0);
}

float AnimationClip::LocalTime(float time) const {
    if (loop) {
        float t = std::fmod(time, length);
        return t < 0 ? t + length : t;
    }
    return std::clamp(time, 0.f, length);
}

// math::Euler(d) is angleAxis(y) * angleAxis(x) * angleAxis(z); a +0 angle gives the identity with
// +0 vector parts, and an angle's vector parts off its axis are signed zeros. For finite angles the
// half-angle cosines are never 0; with the sines and the products below not 0 either, every term
// that involves a zero is a signed zero, which leaves a nonzero sum unchanged, and a sum of zeros
// less a nonzero product is exactly its negation. What remains is the closed form below, bit for bit.
Quat SparseEuler(const Vec3& d) {
    auto isZero = [](float v) { return engine::BitCast<uint32_t>(v) == 0u; };
    const bool zx = isZero(d.x), zy = isZero(d.y), zz = isZero(d.z);
    const int zeros = int(zx) + int(zy) + int(zz);
    if (zeros == 0 || zeros == 3 || !std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z))
        return math::Euler(d);
    auto half = [](float degrees, float& s, float& c) {
        const float h = degrees * math::Deg2Rad * 0.5f;
        s = std::sin(h);
        c = std::cos(h);
        return s != 0;
    };
    float sx = 0, cx = 1, sy = 0, cy = 1, sz = 0, cz = 1;
    if ((!zx && !half(d.x, sx, cx)) || (!zy && !half(d.y, sy, cy)) || (!zz && !half(d.z, sz, cz)))
        return math::Euler(d);
    if (zeros == 2)
        return !zx ? Quat(cx, sx, 0.f, 0.f) : !zy ? Quat(cy, 0.f, sy, 0.f) : Quat(cz, 0.f, 0.f, sz);
    const Quat q = zz   ? Quat(cy * cx, cy * sx, sy * cx, -(sy * sx))
                   : zy ? Quat(cx * cz, sx * cz, -(sx * sz), cx * sz)
                        : Quat(cy * cz, sy * sz, sy * cz, cy * sz);
    // A product too small for a float leaves the signs of zeros to decide: the full product does.
    if (q.w == 0 || q.x == 0 || q.y == 0 || q.z == 0) return math::Euler(d);
    return q;
}

namespace {

// The channels of `curves` outside `skip` at local time `time`, each exactly what its
// AnimationCurve::Evaluate gives, and +0 for the skipped ones. With `keyChannel` >= 0 the channels
// share their key times: one search finds the segment for all, and the Hermite basis, which depends
// on the time and the key times alone, is computed once.
Vec3 EvaluateChannels(const AnimationCurve (&curves)[3], unsigned skip, int keyChannel, float time) {
    float v[3] = {0.f, 0.f, 0.f};
    if (keyChannel < 0) {
        for (int c = 0; c < 3; ++c)
            if (!(skip & (1u << c))) v[c] = curves[c].Evaluate(time);
        return {v[0], v[1], v[2]};
    }
    const std::vector<Keyframe>& ref = curves[keyChannel].keys();
    const int n = static_cast<int>(ref.size());
    // The cases AnimationCurve::Evaluate settles before its search, in its order.
    int held = -1;
    if (n == 0) return {v[0], v[1], v[2]};
    if (n == 1 || !(time > ref[0].time))
        held = 0;
    else if (time >= ref[n - 1].time)
        held = n - 1;
    if (held >= 0) {
        for (int c = 0; c < 3; ++c)
            if (!(skip & (1u << c))) v[c] = curves[c].keys()[held].value;
        return {v[0], v[1], v[2]};
    }
    int i = 0;
    if (n > 16) {
        auto it = std::upper_bound(ref.begin(), ref.end(), time,
                                   [](float t, const Keyframe& key) { return t < key.time; });
        i = static_cast<int>(it - ref.begin()) - 1;
    } else {
        while (i < n - 2 && !(time < ref[i + 1].time))
            ++i;
    }
    // AnimationCurve::EvaluateSegment, with its basis shared.
    const float dt = ref[i + 1].time - ref[i].time;
    const float s = (time - ref[i].time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    const float h10dt = h10 * dt, h11dt = h11 * dt;
    for (int c = 0; c < 3; ++c) {
        if (skip & (1u << c)) continue;
        const Keyframe& a = curves[c].keys()[i];
        const Keyframe& b = curves[c].keys()[i + 1];
        if (dt <= 0)
            v[c] = b.value;
        else if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
            v[c] = a.value;
        else
            v[c] = h00 * a.value + h10dt * a.outTangent + h01 * b.value + h11dt * b.inTangent;
    }
    return {v[0], v[1], v[2]};
}

} // namespace

Quat AnimationClip::SampleRotation(const Track& t, float time) const {
    return SparseEuler(EvaluateChannels(t.rotation, t.zeroChannels & 7u, t.keyChannel[0], time));
}

Vec3 AnimationClip::SamplePosition(const Track& t, float time) const {
    return EvaluateChannels(t.position, t.zeroChannels >> 3, t.keyChannel[1], time);
}

// The same products with the same operands first, added and subtracted in the same order as glm's,
// four lanes (x, y, z, w: glm's layout) at a time.
Quat QuatProduct(const Quat& p, const Quat& q) {
#if defined(__SSE2__)
    const __m128 pv = _mm_loadu_ps(&p.x), qv = _mm_loadu_ps(&q.x);
    // x: pw*qx + px*qw + py*qz - pz*qy    y: pw*qy + py*qw + pz*qx - px*qz
    // z: pw*qz + pz*qw + px*qy - py*qx    w: pw*qw - px*qx - py*qy - pz*qz
    const __m128 t0 = _mm_mul_ps(_mm_shuffle_ps(pv, pv, _MM_SHUFFLE(3, 3, 3, 3)), qv);
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(pv, pv, _MM_SHUFFLE(0, 2, 1, 0)),
                                 _mm_shuffle_ps(qv, qv, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(pv, pv, _MM_SHUFFLE(1, 0, 2, 1)),
                                 _mm_shuffle_ps(qv, qv, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(pv, pv, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(qv, qv, _MM_SHUFFLE(2, 0, 2, 1)));
    const __m128 w = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0)); // the w lane subtracts t1 and t2
    auto select = [](__m128 mask, __m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    __m128 r = select(w, _mm_sub_ps(t0, t1), _mm_add_ps(t0, t1));
    r = select(w, _mm_sub_ps(r, t2), _mm_add_ps(r, t2));
    r = _mm_sub_ps(r, t3);
    Quat out;
    _mm_storeu_ps(&out.x, r);
    return out;
#else
    return p * q;
#endif
}

const AnimationClip::Sampled* AnimationClip::MemoRow(float time) const {
    const uint32_t bits = engine::BitCast<uint32_t>(time);
    const unsigned r = (bits * 0x9E3779B1u) >> (32 - kMemoBits);
    Sampled* row = memo_.data() + size_t(r) * tracks.size();
    const uint64_t key = uint64_t(1) << 32 | bits;
    if (memoKey_[r] == key) return row;
    const float t = LocalTime(time);
    for (const int k : boundTracks_) {
        const Track& tr = tracks[k];
        if (tr.hasRotation) row[k].rotation = SampleRotation(tr, t);
        if (tr.hasPosition) row[k].position = SamplePosition(tr, t);
    }
    memoKey_[r] = key;
    return row;
}

void AnimationClip::Sample(float time, std::span<const BonePose> bind, std::span<BonePose> out) const {
    const float t = LocalTime(time);
    for (const Track& tr : tracks) {
        const int i = tr.boneIndex;
        if (i < 0 || i >= static_cast<int>(out.size())) continue;
        if (tr.hasRotation) out[i].rotation = bind[i].rotation * SampleRotation(tr, t);
        if (tr.hasPosition) out[i].position = bind[i].position + SamplePosition(tr, t);
    }
}

void AnimationClip::SamplePose(float time, std::span<const BonePose> bind, std::span<BonePose> out) const {
    if (sharedBones_ || boneTrack_.size() != out.size() || memoKey_.size() != kMemoRows ||
        memo_.size() != size_t(kMemoRows) * tracks.size()) {
        std::copy(bind.begin(), bind.end(), out.begin());
        return Sample(time, bind, out);
    }
    const Sampled* row = MemoRow(time);
    for (size_t i = 0; i < out.size(); ++i) {
        const int k = boneTrack_[i];
        if (k < 0) {
            out[i] = bind[i];
            continue;
        }
        const Track& tr = tracks[k];
        out[i].rotation = tr.hasRotation ? QuatProduct(bind[i].rotation, row[k].rotation) : bind[i].rotation;
        out[i].position = tr.hasPosition ? bind[i].position + row[k].position : bind[i].position;
    }
}

} // namespace engine
