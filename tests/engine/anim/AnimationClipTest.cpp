/*
 * Holds the quick ways of sampling a clip to the exact bits of the plain ones. A clip parsed from
 * kClip is bound to a list of bone names, then sampled with SamplePose and Sample, and each bone
 * is compared through SameBits with what Reference works out curve by curve. Bind comes before any
 * sampling and again after tracks are edited. The last two tests apply the same bitwise comparison
 * to the building blocks, SparseEuler against math::Euler and QuatProduct against glm's product.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every kind of channel sampling treats on its own: zero curves (smooth, stepped, a single key),
// -0 curves that are not, constants, moving ones, a bone with position only, one with both.
const char* kClip = R"({
  "name": "Mixed", "length": 1.3, "loop": true,
  "bones": {
    "A": {"rotation": [[0, 0, 0, 0], [0.4, 0, 0, 0], [1.3, 0, 0, 0]]},
    "B": {"rotation": [[0, 25, 0, -0.0], [0.6, -40, 0, -0.0], [1.3, 25, 0, -0.0]]},
    "C": {"rotation": [[0, -15, 3, 0], [1.3, -15, 3, 0]], "interpolation": "linear"},
    "D": {"rotation": [[0, 0, 10, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]], "interpolation": "constant"},
    "E": {"position": [[0, -0.0, 0, 0], [0.2, -0.0, -0.03, 0], [1.3, -0.0, 0.1, 0]]},
    "F": {"rotation": [[0.3, 0, 0, 7]], "position": [[0, 0.5, 0, 0], [1.3, 0.5, 0, 0]]}
  }
})";

// Compares bytes because == would take -0 for +0 and would call a NaN different from itself.
// Rotation and position are compared apart, so padding between or after them cannot matter.
bool SameBits(const BonePose& a, const BonePose& b) {
    return std::memcmp(&a.rotation, &b.rotation, sizeof(Quat)) == 0 &&
           std::memcmp(&a.position, &b.position, sizeof(Vec3)) == 0;
}

// The pose computed the plain way: every channel's curve evaluated, composed on the bind pose.
std::vector<BonePose> Reference(const AnimationClip& clip, float time, const std::vector<BonePose>& bind) {
    // Starting from the bind pose gives bones without a track, such as "Root", and channels a
    // track lacks their rest values.
    std::vector<BonePose> out = bind;
    const float t = clip.LocalTime(time);
    for (const AnimationClip::Track& tr : clip.tracks) {
        // A track with a negative index has no place in the pose, and using it would read and
        // write before the start of the vectors.
        if (tr.boneIndex < 0) continue;
        BonePose& p = out[tr.boneIndex];
        const BonePose& b = bind[tr.boneIndex];
        // The animated rotation is multiplied on the right of the rest rotation, and quaternion
        // products do not commute, so swapping the two would give another pose. Positions are
        // simply added.
        if (tr.hasRotation)
            p.rotation = b.rotation * math::Euler(Vec3(tr.rotation[0].Evaluate(t), tr.rotation[1].Evaluate(t),
                                                       tr.rotation[2].Evaluate(t)));
        if (tr.hasPosition)
            p.position = b.position + Vec3(tr.position[0].Evaluate(t), tr.position[1].Evaluate(t),
                                           tr.position[2].Evaluate(t));
    }
    return out;
}

// A rest pose with signed zeros, which an added +0 turns into +0; `variant` gives another one.
std::vector<BonePose> RestPose(size_t bones, int variant) {
    std::vector<BonePose> bind(bones);
    for (size_t i = 0; i < bind.size(); ++i) {
        bind[i].rotation = glm::normalize(Quat(1, 0.1f * float(i + variant), -0.f, 0.03f));
        // Odd bones get -0 in z and even ones +0. The variant shifts the height: bone 2 stands at
        // 0.5 for variant 0 and at 0.5 - 3 = -2.5 for variant 3.
        bind[i].position = Vec3(-0.f, 0.25f * float(i) - float(variant), i % 2 ? -0.f : 0.f);
    }
    return bind;
}

} // namespace

TEST(AnimationClip, SamplesThePoseBitForBitAsEvaluatingEveryCurveWould) {
    AnimationClip clip = AnimationClip::FromJson(nlohmann::json::parse(kClip), "mixed.json");
    const std::vector<std::string> skeleton = {"Root", "A", "B", "C", "D", "E", "F"};
    clip.Bind(skeleton);
    const std::vector<BonePose> binds[2] = {RestPose(skeleton.size(), 0), RestPose(skeleton.size(), 3)};
    std::vector<BonePose> pose(skeleton.size()), sampled(skeleton.size());
    // Every time twice, on two rest poses and in both directions: SamplePose reuses the channel
    // values of times it sampled before, which must still compose on the rest pose it is given.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<BonePose>& bind = binds[pass];
        for (int step = 0; step < 805; ++step) {
            // The first pass runs f from -5 up to 799, the second from 799 down to -5, so both
            // meet the same times. In seconds that is about -0.036 to 5.67, which covers negative
            // times and more than four loops of the 1.3 s clip.
            const int f = pass == 0 ? step - 5 : 799 - step;
            const float time = float(f) * 0.0071f;
            const std::vector<BonePose> expected = Reference(clip, time, bind);
            // `pose` still holds the previous step's result, so SamplePose has to write every
            // bone, even "Root", which no track moves. Sample is given a fresh copy of the rest
            // pose instead.
            clip.SamplePose(time, bind, pose);
            sampled = bind;
            clip.Sample(time, bind, sampled);
            for (size_t i = 0; i < bind.size(); ++i) {
                EXPECT_TRUE(SameBits(pose[i], expected[i])) << skeleton[i] << " at " << time;
                EXPECT_TRUE(SameBits(sampled[i], expected[i])) << skeleton[i] << " at " << time;
            }
        }
    }
}

TEST(AnimationClip, ChangedTracksBoundAgainAreSampledAfresh) {
    AnimationClip clip = AnimationClip::FromJson(nlohmann::json::parse(kClip), "mixed.json");
    const std::vector<std::string> skeleton = {"Root", "A", "B", "C", "D", "E", "F"};
    clip.Bind(skeleton);
    const std::vector<BonePose> bind = RestPose(skeleton.size(), 0);
    std::vector<BonePose> pose(skeleton.size());
    // Sampled once before the edit, so that values kept for time 0.5 would show up as wrong ones
    // when the same time is asked for again below.
    clip.SamplePose(0.5f, bind, pose);
    // B's x curve now has keys at other times than its y and z, C's channels all move.
    clip.tracks[1].rotation[0] = AnimationCurve({{0, 10, 0, 0}, {0.9f, -70, 0, 0}});
    // This channel was 3 at both of its keys; at 0.5 s it is now 50 * 0.5 / 1.3, about 19.2.
    clip.tracks[2].rotation[1] = AnimationCurve::Linear(0, 0, 1.3f, 50);
    clip.tracks[5].position[2] = AnimationCurve::Linear(0, 0, 1.3f, 2);
    // The skeleton is the same as before; binding again is what makes the clip take up the edited
    // curves. Reference reads the tracks directly and keeps nothing between calls.
    clip.Bind(skeleton);
    clip.SamplePose(0.5f, bind, pose);
    const std::vector<BonePose> expected = Reference(clip, 0.5f, bind);
    for (size_t i = 0; i < bind.size(); ++i)
        EXPECT_TRUE(SameBits(pose[i], expected[i])) << skeleton[i];
}

TEST(AnimationClip, RotationsWithZeroAnglesAreBitForBitThoseOfEuler) {
    // Besides common angles the list has denormals, both zeros, infinities, NaN and the floats
    // next to round values, where a shortcut for zero angles could differ in sign or rounding.
    const float angles[] = {
        25,        -40,    90,       -90,       180,     -180,      360,
        720.5f,    1e-3f,  -1e-30f,  1e-45f,    -1e-45f, 0.f,       -0.f,
        123456.7f, -3e38f, INFINITY, -INFINITY, NAN,     89.99999f, std::nextafter(180.f, 0.f)};
    for (float a : angles) {
        for (float b : angles) {
            // `zero` picks the axis. With 1 the two vectors are (a, 0, b) and (0, a, 0).
            for (int zero = 0; zero < 3; ++zero) {
                // one angle +0 (a and b on the others), then two (a alone)
                for (const Vec3& e : {Vec3(zero == 0 ? 0.f : a,
                                           zero == 1   ? 0.f
                                           : zero == 0 ? a
                                                       : b,
                                           zero == 2 ? 0.f : b),
                                      Vec3(zero == 0 ? a : 0.f, zero == 1 ? a : 0.f, zero == 2 ? a : 0.f)}) {
                    const Quat expected = math::Euler(e), got = SparseEuler(e);
                    EXPECT_EQ(std::memcmp(&expected, &got, sizeof(Quat)), 0)
                        << "angles " << e.x << ", " << e.y << ", " << e.z;
                }
            }
        }
    }
}

TEST(AnimationClip, QuaternionProductsAreBitForBitThoseOfGlm) {
    const float special[] = {0.f,   -0.f,   1.f,      -1.f,      0.5f, 0.70710677f, 1e-30f, -1e-40f,
                             3e38f, -3e38f, INFINITY, -INFINITY, NAN,  -NAN,        1e-45f};
    // The fixed start value makes every run test the same sequence, so a failure can be repeated.
    // Unsigned arithmetic wraps by definition, which the generator relies on.
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    auto component = [&] {
        const uint32_t r = next();
        // The two lowest bits decide whether a special value is used, so the index is taken from
        // the higher bits; otherwise the choice would hang on bits already known to be 0.
        if (r % 4 == 0) return special[(r >> 8) % std::size(special)];
        // The shift leaves 24 bits, which a float holds exactly: 0 becomes -2, 1 << 23 becomes 0,
        // and the largest value lands just under 2.
        return float(int32_t(next() >> 8) - (1 << 23)) / float(1 << 22); // [-2, 2)
    };
    for (int i = 0; i < 20000; ++i) {
        // C++ leaves the order of these four calls open, so compilers may fill the components
        // differently. Both products get the same p and q, so the comparison holds either way.
        const Quat p(component(), component(), component(), component());
        const Quat q(component(), component(), component(), component());
        const Quat expected = p * q, got = QuatProduct(p, q);
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof(Quat)), 0)
            << "(" << p.w << ", " << p.x << ", " << p.y << ", " << p.z << ") * (" << q.w << ", " << q.x
            << ", " << q.y << ", " << q.z << ")";
    }
}
