// The Audio asset: the sound table, the two sources of the run, and the saved switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "vesk/audio/Audio.h"
#include "vesk/audio/AudioData.h"
#include "vesk/audio/AudioInitiator.h"
#include "vesk/file/File.h"

using namespace engine;
using Vesk::Audio;
using Vesk::AudioData;
using Vesk::AudioList;

namespace {

// The mixer is reached through a static getter, not owned by the fixture, so SetUp stops it and
// clears its records before a test reads them. Tests then judge what was played from those
// records.
class AudioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        audio::RegisterAudio();
        RegisterComponent<Vesk::AudioInitiator>();
        Mixer().StopAll();
        Mixer().ClearRecords();
    }
    void TearDown() override {
        // oldAssets is filled by UseAsset alone, so an empty string means the assets folder was
        // not redirected through it and there is nothing to put back.
        if (!oldAssets.empty()) SetAssetsDir(oldAssets);
    }
    static audio::AudioMixer& Mixer() { return audio::AudioSystem::Get().Mixer(); }
    // Points the resources at a temporary folder holding this Audio asset.
    void UseAsset(const std::string& json) {
        // Registered under the names that the JSON rows of a test use, so a row's clip name has
        // something to resolve to. The samples are a constant 0.5.
        for (const char* n : {"ClipA", "ClipB", "ClipLower"})
            audio::ClipLibrary::Register(audio::AudioClip::Create(n, std::vector<float>(4410, 0.5f)));
        dir.Write("resources/Audio.json", json);
        // The folder in force has to be stored before it is replaced. Call UseAsset once per test:
        // a second call would store the temporary folder as the one to restore.
        oldAssets = AssetsDir();
        SetAssetsDir(dir.str());
    }
    // Keeps the order of the mixer's records, so one comparison covers which clips played, how
    // often and in what order.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> out;
        for (auto& r : Mixer().Records())
            out.push_back(r.clip);
        return out;
    }
    testing_support::TempDir dir;
    std::string oldAssets;
};

} // namespace

TEST_F(AudioTest, PlayTakesTheFirstRowWhoseKeyMatchesExactly) {
    UseAsset(R"({"audioList": [{"key": "hit", "clip": "ClipLower"}, {"key": "Hit", "clip": "ClipA"},
                               {"key": "Hit", "clip": "ClipB"}]})");
    // The row "hit" comes first but differs in case, so it is passed over. Of the two "Hit" rows
    // the earlier one wins, which gives ClipA and not ClipB.
    Audio::Play(AudioList::Hit);
    Audio::Play(AudioList::Win); // no row: silent
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"ClipA"}));
}

TEST_F(AudioTest, InitiatorMakesBothSourcesOnceTheySurviveSceneLoadsAndTheMusicStarts) {
    Object* first = Object::Create("Managers");
    first->AddComponent<Vesk::AudioInitiator>();
    // A second initiator must not bring a second pair of sources; the count of two sources further
    // down depends on that.
    Object* second = Object::Create("Managers again");
    second->AddComponent<Vesk::AudioInitiator>();
    Step(2);
    audio::AudioSource* effect = Audio::soundEffect();
    audio::AudioSource* music = Audio::backgroundMusic();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(effect->object().name, "SOUND EFFECT");
    EXPECT_EQ(music->object().name, "BACKGROUND MUSIC");
    // The music asset's settings were copied over, and the loop plays.
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name, "Music");
    EXPECT_TRUE(music->loop);
    ASSERT_NE(music->output, nullptr);
    EXPECT_EQ(music->output->Name(), "Music");
    // Compared with the setting itself and not with a literal, so the music volume can be tuned
    // without touching this test.
    EXPECT_FLOAT_EQ(music->volume, Audio::instance()->musicSetting.volume);
    EXPECT_TRUE(music->isPlaying());

    testing_support::TempDir scenes;
    // UseAsset is not called here, so TearDown would not restore the folder. The test swaps it by
    // hand, just for the scene load.
    const std::string old = AssetsDir();
    SetAssetsDir(scenes.str());
    scenes.Write("scenes/Next.json", R"({"objects": [{"id": 1, "name": "Thing"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Next"));
    SetAssetsDir(old);
    Audio::Play(AudioList::Win);
    // The pointer was taken before the load, so equality shows that the same source lived on and
    // was not rebuilt.
    EXPECT_EQ(Audio::soundEffect(), effect);
    EXPECT_EQ(world.FindObjectsOfType<audio::AudioSource>().size(), 2u);
    EXPECT_TRUE(music->isPlaying());
    const auto r = Mixer().Records();
    ASSERT_FALSE(r.empty());
    // The effect was played last, so the last record is its own, whatever the music left before
    // it.
    EXPECT_EQ(r.back().clip, "Win");
    EXPECT_TRUE(r.back().oneShot);
}

TEST_F(AudioTest, ChangeSoundTwiceComesBackAndAnnouncesBothStates) {
    Audio::Init();
    std::vector<bool> heard;
    // Without an argument ChangeSound flips the saved state. Sound starts switched on, so the
    // first call announces false and the second true.
    const auto h = Audio::onSoundStateChanged.Add([&](bool on) { heard.push_back(on); });
    Audio::instance()->ChangeSound();
    Audio::instance()->ChangeSound();
    // The event belongs to the class while the handler refers to the local vector, so it has to be
    // removed before the test returns.
    Audio::onSoundStateChanged.Remove(h);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(AudioData::instance().enableSound);
}

TEST_F(AudioTest, AMutedEffectSourceIsStillReachedAndSoundsAgainWhenSwitchedOn) {
    Audio::Init();
    Audio::instance()->ChangeSound(false);
    Audio::Play(AudioList::Win);
    Audio::instance()->ChangeSound(true);
    Audio::Play(AudioList::Win);
    const auto r = Mixer().Records();
    // Playing while muted still leaves a record, marked as muted, which is why two are expected
    // and not one.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].muted);
    EXPECT_FALSE(r[1].muted);
    // Music has its own switch.
    Audio::instance()->ToggleMusic();
    EXPECT_TRUE(Audio::backgroundMusic()->mute);
    EXPECT_FALSE(Audio::soundEffect()->mute);
}

TEST_F(AudioTest, SavedSwitchesApplyAtStart) {
    // Just the music switch is changed before saving, so after the new start the effect source
    // must still be audible.
    AudioData::instance().enableMusic = false;
    ASSERT_TRUE(AudioData::Save());
    {
        World next; // a new run reads the file
        Audio::Init();
        ASSERT_NE(Audio::backgroundMusic(), nullptr);
        EXPECT_TRUE(Audio::backgroundMusic()->mute);
        EXPECT_FALSE(Audio::soundEffect()->mute);
    }
}
