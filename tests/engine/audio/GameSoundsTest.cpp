#include "engine/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace engine::audio;

namespace {

// Zero crossings per second over a stretch of the clip: a rough measure of pitch and noisiness.
float CrossingRate(const AudioClip& c, float from, float to) {
    std::size_t a = static_cast<std::size_t>(from * c.samples().size()),
                b = static_cast<std::size_t>(to * c.samples().size());
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        crossings += (c.samples()[i - 1] < 0) != (c.samples()[i] < 0);
    return crossings / (static_cast<float>(b - a) / c.sampleRate);
}

// The game's effects, decoded from their asset files.
const AudioClip* Stock(const std::string& name) {
    auto clip = ClipLibrary::Find(name);
    EXPECT_NE(clip, nullptr) << name;
    return clip;
}

} // namespace

TEST(GameSounds, AllNineAreShortAudibleAndUnclipped) {
    for (const char* name :
         {"Hit", "Death", "AttackSuccess", "AttackFailed", "Lose", "Water", "Win", "ExternalHit", "Score"}) {
        auto clip = Stock(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.1f) << name;
        EXPECT_LT(clip->Length(), 1.5f) << name;
        float peak = 0;
        for (float s : clip->samples())
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.5f) << name;
        EXPECT_LE(peak, 1.f) << name;
        EXPECT_LT(std::abs(clip->samples().back()), 0.02f) << name; // ends without a click
    }
    EXPECT_EQ(ClipLibrary::Find("hit"), nullptr);
}

TEST(GameSounds, EachHasItsOwnCharacter) {
    // Arpeggios and the death fall move in pitch the way their names say.
    EXPECT_GT(CrossingRate(*Stock("Win"), 0.5f, 0.8f), CrossingRate(*Stock("Win"), 0.0f, 0.15f) * 1.5f);
    EXPECT_LT(CrossingRate(*Stock("Lose"), 0.6f, 0.9f), CrossingRate(*Stock("Lose"), 0.0f, 0.18f) / 1.5f);
    EXPECT_LT(CrossingRate(*Stock("Death"), 0.6f, 0.9f), CrossingRate(*Stock("Death"), 0.0f, 0.2f) / 1.5f);
    // The thump is low, the ding and the splash are bright.
    const float hit = CrossingRate(*Stock("Hit"), 0.1f, 0.9f);
    EXPECT_LT(hit, 400.f);
    EXPECT_GT(CrossingRate(*Stock("Score"), 0.0f, 0.5f), 2500.f);
    EXPECT_GT(CrossingRate(*Stock("Water"), 0.0f, 0.3f), hit * 4);
    // The hazard crash outlasts a plain blow.
    EXPECT_GT(Stock("ExternalHit")->Length(), Stock("Hit")->Length());
}

TEST(GameSounds, TheMusicLoopsWithoutASeam) {
    const AudioClip* music = Stock("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->Length(), 10.f);
    const auto& s = music->samples();
    // Both ends are quiet, so the jump from the last sample to the first does not click.
    EXPECT_LT(std::abs(s.back() - s.front()), 0.05f);
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.4f);
}

TEST(GameSounds, AFileThatDoesNotDecodeIsAnErrorNamingIt) {
    const std::string path = std::string(BRAWL_BINARY_DIR) + "/not_vorbis.ogg";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("OggS but not really", f);
    std::fclose(f);
    std::string error;
    EXPECT_EQ(ClipLibrary::DecodeOgg(path, &error), nullptr);
    EXPECT_NE(error.find("not_vorbis.ogg"), std::string::npos);
    EXPECT_EQ(ClipLibrary::Find("../resources/GameConfig"), nullptr); // names stay inside assets/audio
}
