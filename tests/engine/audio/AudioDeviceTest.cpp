#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace engine::audio;

// SDL's dummy driver consumes sound in real time without hardware, so the device path runs here.
TEST(AudioDevice, TheDeviceThreadMixesVoicesToTheEndAndClosingFallsBackToTheNullOutput) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem& audio = AudioSystem::Get();
    std::string error;
    ASSERT_TRUE(audio.OpenDevice(&error)) << error;
    EXPECT_TRUE(audio.HasDevice());
    EXPECT_GT(audio.SampleRate(), 0);

    auto clip = AudioClip::Create("blip", std::vector<float>(4410, 0.5f), 44100); // 0.1 s
    AudioMixer& mixer = audio.Mixer();
    auto voice = mixer.Play(mixer.CreateChannel(), clip.get(), 1.f, false, true);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    audio.Update(10.f); // with a device, frame time does not advance voices
    EXPECT_TRUE(mixer.IsPlaying(voice));
    for (int i = 0; i < 200 && mixer.IsPlaying(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.IsPlaying(voice));

    audio.CloseDevice();
    EXPECT_FALSE(audio.HasDevice());
    mixer.ClearRecords();
    mixer.Play(mixer.CreateChannel(), clip.get(), 1.f, false, true);
    EXPECT_EQ(mixer.Records().size(), 1u); // the null output records again
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
