// Sound effects by identifier: the synthesized clip of that name on one effect source for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "vesk/audio/Audio.h"

using namespace engine;
using Vesk::Audio;
using Vesk::AudioList;

namespace {

class AudioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        audio::RegisterAudio();
        Mixer().StopAll();
        Mixer().ClearRecords();
    }
    static audio::AudioMixer& Mixer() { return audio::AudioSystem::Get().Mixer(); }
};

} // namespace

TEST_F(AudioTest, PlayPutsTheNamedClipOnOnePersistentEffectSourceAndStillRaisesTheEvent) {
    std::vector<AudioList> heard;
    const auto h = Audio::onPlayed().Add([&](AudioList k) { heard.push_back(k); });
    Audio::Play(AudioList::Hit);
    audio::AudioSource* source = Audio::soundEffect();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->object().name, "SOUND EFFECT");

    // A new scene replaces the match; the effect source stays and the next sound overlaps the first.
    testing_support::TempDir dir;
    const std::string oldAssets = AssetsDir();
    SetAssetsDir(dir.str());
    dir.Write("scenes/Next.json", R"({"objects": [{"id": 1, "name": "Thing"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Next"));
    SetAssetsDir(oldAssets);
    Audio::Play(AudioList::Win);
    EXPECT_EQ(Audio::soundEffect(), source);
    EXPECT_EQ(world.FindObjectsOfType<audio::AudioSource>().size(), 1u);

    const auto r = Mixer().Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].clip, "Hit");
    EXPECT_EQ(r[1].clip, "Win");
    EXPECT_TRUE(r[0].oneShot && r[1].oneShot);
    EXPECT_EQ(Mixer().ActiveVoices(), 2u);
    EXPECT_EQ(heard, (std::vector<AudioList>{AudioList::Hit, AudioList::Win}));
    Audio::onPlayed().Remove(h);
}
