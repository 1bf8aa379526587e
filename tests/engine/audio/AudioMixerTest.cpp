/*
 * Drives a mixer by hand, without a device, and checks levels, voice lifetimes and the record of
 * started plays. A test creates a channel, starts clips on it with Play, then moves time on with
 * Mix, which also yields samples, or with Advance, which takes seconds. Since clip and output both
 * run at 1000 Hz, positions can be counted in whole frames: at pitch 1 a 100-frame clip ends after
 * 100 mixed frames.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

using namespace engine::audio;

namespace {

// A clip of constant level at 1000 Hz, mixed at 1000 Hz, so one clip frame is one output frame.
const AudioClip* Flat(float level, int frames, std::string name = "flat") {
    // Play is handed a raw pointer, so the clips are kept until the program ends. The vector holds
    // unique_ptrs, so its growth does not move clips that were returned earlier.
    static std::vector<std::unique_ptr<AudioClip>> keep;
    keep.push_back(AudioClip::Create(std::move(name), std::vector<float>(frames, level), 1000));
    return keep.back().get();
}

ChannelParams Params(float volume, float pitch = 1, bool mute = false, AudioMixerGroupPtr group = nullptr) {
    ChannelParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.mute = mute;
    p.group = std::move(group);
    return p;
}

// The output is interleaved stereo, two floats per frame: out[0] and out[1] are the two sides of
// the first frame.
std::vector<float> Mix(AudioMixer& m, int frames) {
    std::vector<float> out(frames * 2);
    m.Mix(out.data(), frames, 1000);
    return out;
}

} // namespace

TEST(AudioMixer, OverlapsOneShotsAndScalesByVoiceChannelGroupAndMaster) {
    AudioMixer m;
    auto group = AudioMixerGroup::Get("MixerTestEffects");
    group->volume = 0.5f;
    auto channel = m.CreateChannel(Params(0.8f, 1, false, group));
    m.Play(channel, Flat(0.25f, 100), 1.f, false, true);
    m.Play(channel, Flat(0.25f, 100), 0.5f, false, true);
    // Set after both voices have started, and still expected in the output: the master volume
    // applies when mixing, not when a play begins.
    m.masterVolume = 0.5f;
    auto out = Mix(m, 10);
    // The voices add up to 0.375; channel 0.8, group 0.5 and master 0.5 bring that down to 0.075.
    const float expected = (0.25f + 0.125f) * 0.8f * 0.5f * 0.5f;
    EXPECT_FLOAT_EQ(out[0], expected);
    EXPECT_FLOAT_EQ(out[1], expected);
    // The group was fetched by name and may outlive this test, so its volume is put back.
    group->volume = 1.f;
}

TEST(AudioMixer, AMutedChannelRunsSilentlyAndFinishesOnTime) {
    AudioMixer m;
    auto channel = m.CreateChannel(Params(1, 1, true));
    auto voice = m.Play(channel, Flat(0.5f, 100), 1.f, false, true);
    EXPECT_FLOAT_EQ(Mix(m, 50)[0], 0.f);
    EXPECT_TRUE(m.IsPlaying(voice));
    m.SetParams(channel, Params(1));
    EXPECT_FLOAT_EQ(Mix(m, 10)[0], 0.5f); // unmuting resumes where it is, not from the start
    // The level of a flat clip does not reveal the position, but the total does: 50 muted + 10 +
    // 40 = 100 frames. Had muting paused the voice, 50 frames would still be left.
    Mix(m, 40);
    EXPECT_FALSE(m.IsPlaying(voice));
}

TEST(AudioMixer, PitchChangesTheLengthAndLoopingRunsUntilStopped) {
    AudioMixer m;
    auto fast = m.CreateChannel(Params(1, 2));
    auto once = m.Play(fast, Flat(0.1f, 100), 1.f, false, false);
    // At pitch 2 the 100 clip frames last 50 output frames: after 49 the voice stands at 98, and
    // the next two carry it past the end.
    Mix(m, 49);
    EXPECT_TRUE(m.IsPlaying(once));
    Mix(m, 2);
    EXPECT_FALSE(m.IsPlaying(once));

    auto looping = m.Play(m.CreateChannel(), Flat(0.1f, 100), 1.f, true, false);
    m.Advance(1.0); // ten times the clip
    EXPECT_TRUE(m.IsPlaying(looping));
    EXPECT_NEAR(Mix(m, 1)[0], 0.1f, 1e-6);
    m.Stop(looping);
    EXPECT_EQ(m.ActiveVoices(), 0u);

    // Asks for a loop and a one-shot at once. The one-shot wins, so the voice is gone after 0.2 s,
    // twice the clip's length.
    auto noLoopForOneShots = m.Play(m.CreateChannel(), Flat(0.1f, 100), 1.f, true, true);
    m.Advance(0.2);
    EXPECT_FALSE(m.IsPlaying(noLoopForOneShots));
}

TEST(AudioMixer, DropsTheOldestVoiceWhenFullButKeepsTheMusicAndIgnoresBadRequests) {
    AudioMixer m;
    auto channel = m.CreateChannel();
    auto music = m.Play(channel, Flat(0.01f, 1000), 1.f, true, false);
    auto first = m.Play(channel, Flat(0.01f, 1000), 1.f, false, true);
    // Starts at 2 because music and first already hold two voices; the loop fills the mixer
    // exactly and evicts nothing yet.
    for (std::size_t i = 2; i < AudioMixer::kMaxVoices; ++i)
        m.Play(channel, Flat(0.01f, 1000), 1.f, false, true);
    EXPECT_TRUE(m.IsPlaying(first));
    // One voice too many. The music is older than first, yet first is the one that has to go.
    m.Play(channel, Flat(0.01f, 1000), 1.f, false, true);
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_EQ(m.ActiveVoices(), AudioMixer::kMaxVoices);

    // A play that cannot start returns voice 0, here for a null clip and then for a channel that
    // was never created.
    EXPECT_EQ(m.Play(channel, nullptr, 1.f, false, true), 0u);
    EXPECT_EQ(m.Play(9999, Flat(0.1f, 10), 1.f, false, true), 0u);
    // Releasing the channel also ends the voices on it, including the looping music that eviction
    // spared.
    m.ReleaseChannel(channel);
    EXPECT_EQ(m.ActiveVoices(), 0u);
    auto out = Mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.f);
}

TEST(AudioMixer, RecordsWhatWasStartedWithItsSettings) {
    AudioMixer m;
    m.SetRecording(true);
    auto channel = m.CreateChannel(
        {.volume = 0.5f, .pitch = 1.5f, .mute = true, .group = AudioMixerGroup::Get("MixerTestMusic")});
    m.Play(channel, Flat(0.1f, 10, "Win"), 0.5f, false, true);
    m.Play(channel, Flat(0.1f, 10, "Theme"), 1.f, true, false);
    auto r = m.Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].clip, "Win");
    EXPECT_EQ(r[0].group, "MixerTestMusic");
    // The recorded volume is voice times channel, 0.5 * 0.5. Muting is recorded as a flag and does
    // not turn it into 0.
    EXPECT_FLOAT_EQ(r[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(r[0].pitch, 1.5f);
    EXPECT_TRUE(r[0].oneShot && r[0].muted && !r[0].loop);
    EXPECT_TRUE(r[1].loop && !r[1].oneShot);
    m.ClearRecords();
    EXPECT_TRUE(m.Records().empty());
}

TEST(AudioMixer, RecordsKeepTheLatestPlaysInOrderOnceFull) {
    AudioMixer m;
    m.SetRecording(true);
    auto channel = m.CreateChannel({});
    const AudioClip* a = Flat(0.1f, 10, "A");
    const AudioClip* b = Flat(0.1f, 10, "B");
    // One more than the record holds, then two more: the three oldest are gone, the rest in order.
    const std::size_t n = AudioMixer::kMaxRecords + 3;
    for (std::size_t i = 0; i < n; ++i) {
        m.Play(channel, i % 2 ? b : a, 1.f, false, true);
        // Stopping the voice keeps voice eviction out of this test; the record of the play stays.
        m.StopChannel(channel);
    }
    auto r = m.Records();
    ASSERT_EQ(r.size(), AudioMixer::kMaxRecords);
    // Entry i is play i + 3, as the first three were dropped: r[0] is play 3, which is odd and
    // therefore "B".
    for (std::size_t i = 0; i < r.size(); ++i)
        ASSERT_EQ(r[i].clip, (i + 3) % 2 ? "B" : "A") << i;
    m.ClearRecords();
    EXPECT_TRUE(m.Records().empty());
    m.Play(channel, b, 1.f, false, true);
    ASSERT_EQ(m.Records().size(), 1u);
    EXPECT_EQ(m.Records()[0].clip, "B");
}
