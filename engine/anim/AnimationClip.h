#pragma once
// A clip: per-bone curves of local rotation (Euler degrees, on top of the bone's bind rotation) and
// local position (an offset from the bind position), plus events at given times.
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/BonePose.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// math::Euler(degrees), bit for bit, for rotations with some angles +0 (most clip channels): it
/// skips the sines of the +0 angles and the products with their identities.
Quat SparseEuler(const Vec3& degrees);
/// p * q, bit for bit as glm computes it (NaNs included), with SSE2 where there is SSE2.
Quat QuatProduct(const Quat& p, const Quat& q);

class AnimationClip {
public:
    struct Track {
        std::string bone;
        int boneIndex = -1; // index into the skeleton the clip is bound to; -1: bone not bound
        bool hasRotation = false;
        bool hasPosition = false;
        AnimationCurve rotation[3]; // Euler x, y, z in degrees
        AnimationCurve position[3];
        /// Set by Bind: bit c for rotation channel c, bit 3 + c for position channel c, when that
        /// curve yields +0 at every time, so sampling can skip it.
        unsigned zeroChannels = 0;
        /// Set by Bind, for rotation [0] and position [1]: a channel whose key times every channel
        /// sampled shares (so one key search and one Hermite basis serve them all), or -1.
        signed char keyChannel[2] = {-1, -1};
    };

    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events; // sorted by time; in [0, length) for a looping clip

    /// Parses the JSON form (see assets/animation/README.md). Throws std::runtime_error whose message
    /// starts with `source` and names the problem.
    static AnimationClip FromJson(const nlohmann::json& j, const std::string& source);

    /// Sets boneIndex of each track from its bone name's position in `skeleton` (-1 when absent),
    /// and prepares the tracks for sampling. Call it again after changing the tracks.
    void Bind(std::span<const std::string> skeleton);

    /// The clip's local time for a playback time: wrapped for a looping clip, clamped otherwise.
    float LocalTime(float time) const;

    /// Writes the bound tracks at playback time `time` into `out`, composed on `bind`. Bones the clip
    /// does not animate are left as they are.
    ///
    /// Sampling is a pure function of the tracks and the time, and fighters often sample one clip
    /// at one time: several started walking together, or one started a few steps after another and
    /// replays its clip times. SamplePose keeps the channel values (before they are composed on a
    /// rest pose) of the times it sampled lately and reuses them. Bind forgets them.
    void Sample(float time, std::span<const BonePose> bind, std::span<BonePose> out) const;
    /// The whole pose at playback time `time`: what Sample writes over a copy of `bind`, with each
    /// bone written once. `bind` and `out` have one entry per bone of the skeleton last bound.
    void SamplePose(float time, std::span<const BonePose> bind, std::span<BonePose> out) const;

    /// Calls `fn(event)` for every event whose time lies in the playback window (from, to]; with
    /// `fromStart` the window also includes `from` itself (a state that has just begun). A looping
    /// clip's events repeat every cycle.
    template <class Fn>
    void ForEachEvent(float from, float to, bool fromStart, Fn&& fn) const;

private:
    Quat SampleRotation(const Track& t, float time) const;
    Vec3 SamplePosition(const Track& t, float time) const;

    /// A track's channel values at one time: the rotation from its Euler curves and the position
    /// offset, before they are composed on a rest pose.
    struct Sampled {
        Quat rotation;
        Vec3 position;
    };
    /// The memo row holding every bound track's values at playback time `time`, sampled now if no
    /// row held that time.
    const Sampled* MemoRow(float time) const;

    std::vector<int> boneTrack_;   // per skeleton bone: the one track that animates it, or -1
    std::vector<int> boundTracks_; // the tracks in boneTrack_, in track order
    bool sharedBones_ = false;     // some bone has two tracks: SamplePose goes through Sample

    // The memo: kMemoRows rows of one Sampled per track, a row chosen by a hash of the time's bits.
    // With a fixed frame time every fighter that walks replays the same sequence of clip times from
    // the step it started walking, so rows for a few seconds of them are worth keeping.
    static constexpr unsigned kMemoBits = 8;
    static constexpr unsigned kMemoRows = 1u << kMemoBits;
    mutable std::vector<Sampled> memo_;
    mutable std::vector<uint64_t> memoKey_; // per row: 1 << 32 | the time's bits, 0 while empty
};

template <class Fn>
void AnimationClip::ForEachEvent(float from, float to, bool fromStart, Fn&& fn) const {
    if (events.empty() || to < from) return;
    if (!loop || length <= 0) {
        for (const AnimationEvent& e : events)
            if ((e.time > from || (fromStart && e.time >= from)) && e.time <= to) fn(e);
        return;
    }
    // Walk every cycle the window touches, in order.
    long cycle = static_cast<long>(from / length);
    if (from < 0) cycle = -1;
    for (;; ++cycle) {
        const float base = static_cast<float>(cycle) * length;
        if (base > to) break;
        for (const AnimationEvent& e : events) {
            const float t = base + e.time;
            if ((t > from || (fromStart && t >= from)) && t <= to) fn(e);
        }
    }
}

} // namespace engine
