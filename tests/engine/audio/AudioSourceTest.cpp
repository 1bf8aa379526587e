/*
 * Checks audio sources from the component down to the process-wide mixer: a source takes its clip
 * from the assets, turns its settings into a channel and voices, and the tests read the mixer's
 * voice count and play records to see what arrived. World frames advance the voices here, as no
 * audio device is opened. The last test builds its own worlds, one after the other, to show which
 * clips outlive a world.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Object.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace engine::audio;

namespace {

class AudioSourceTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        RegisterAudio();
        Mixer().StopAll(); // the mixer lives for the process: start each test silent
        Mixer().ClearRecords();
    }
    static AudioMixer& Mixer() { return AudioSystem::Get().Mixer(); }
    static AudioClip* Clip(const char* name) { return Assets::Load<AudioClip>(name); }
};

} // namespace

TEST_F(AudioSourceTest, ClipsAreAssetsByNameAndUnknownNamesGiveNone) {
    AudioClip* win = Clip("Win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->name, "Win");
    EXPECT_EQ(win->data, ClipLibrary::Find("Win")->data); // samples shared, not copied
    // Names are case sensitive.
    EXPECT_EQ(Clip("win"), nullptr);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainClipAndFinishInRealTime) {
    auto* source = Object::Create("SOUND EFFECT")->AddComponent<AudioSource>();
    source->clip = Clip("Death");
    source->loop = true;
    source->Play();
    source->PlayOneShot(Clip("Hit"));
    source->PlayOneShot(Clip("Hit"), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The looping main clip plus two overlapping hits; a one-shot replaces neither the main clip
    // nor another one-shot.
    EXPECT_EQ(Mixer().ActiveVoices(), 3u);
    Step(30, 1.f / 60); // half a second: both hits (0.25 s) are over, the loop goes on
    EXPECT_EQ(Mixer().ActiveVoices(), 1u);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), 0.f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // Records describe plays that were started, in that order, so all three are still there after
    // the voices have ended.
    auto r = Mixer().Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].clip, "Death");
    EXPECT_TRUE(r[0].loop);
    EXPECT_EQ(r[2].clip, "Hit");
    // The scale passed to PlayOneShot arrives as the play's volume, the source itself being left
    // at its default volume.
    EXPECT_FLOAT_EQ(r[2].volume, 0.5f);
    EXPECT_TRUE(r[2].oneShot);
}

TEST_F(AudioSourceTest, SettingsReachTheMixerAndAMutedSourceStillPlays) {
    auto* source = Object::Create("SOUND EFFECT")->AddComponent<AudioSource>();
    source->mute = true;
    source->volume = 0.8f;
    source->output = AudioMixerGroup::Get("Effects");
    // No frame runs between setting the fields and this call, so the settings have to reach the
    // mixer by the time the play starts.
    source->PlayOneShot(Clip("Win"));
    auto r = Mixer().Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].muted);
    EXPECT_EQ(r[0].group, "Effects");
    EXPECT_FLOAT_EQ(r[0].volume, 0.8f);
    EXPECT_EQ(Mixer().ActiveVoices(), 1u);
    source->object().SetActive(false); // disabling stops what it plays
    EXPECT_EQ(Mixer().ActiveVoices(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    Object* o = Object::Create("BACKGROUND MUSIC");
    // Made inactive before the source is added, so that the source is first enabled when its clip
    // is already set.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    source->clip = Clip("Score");
    EXPECT_FALSE(source->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(source->isPlaying());

    auto* quiet = Object::Create("Quiet")->AddComponent<AudioSource>();
    quiet->playOnAwake = false;
    quiet->clip = Clip("Score");
    quiet->SetEnabled(false);
    // Switching off and on is what would start the clip if playOnAwake had been left on.
    quiet->SetEnabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

// Uses TEST instead of the fixture because it needs two worlds whose lifetimes follow each other.
TEST(ClipLibraryWorlds, AClipMadeInOneWorldIsNotSeenByTheNextWhileTheFilesStay) {
    testing_support::DataDirScope data;
    const std::vector<float>* winSamples = nullptr;
    {
        World first;
        ClipLibrary::Register(AudioClip::Create("Made", std::vector<float>(441, 0.25f)));
        ClipLibrary::Register(AudioClip::Create("Hit", std::vector<float>(441, 0.25f))); // over a file's
        ASSERT_NE(ClipLibrary::Find("Made"), nullptr);
        EXPECT_EQ(ClipLibrary::Find("Hit")->FrameCount(), 441u);
        // Only the address is kept, to be compared after the first world has gone; it is never
        // read through.
        winSamples = ClipLibrary::Find("Win")->data.get();
    }
    // Created after the block has destroyed the first world, so whatever it finds was not
    // registered by hand in its own lifetime.
    World next;
    EXPECT_EQ(ClipLibrary::Find("Made"), nullptr);
    ASSERT_NE(ClipLibrary::Find("Hit"), nullptr);
    EXPECT_NE(ClipLibrary::Find("Hit")->FrameCount(), 441u) << "the file's clip again";
    EXPECT_EQ(ClipLibrary::Find("Win")->data.get(), winSamples) << "a file is decoded once per run";
}
