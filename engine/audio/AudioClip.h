#pragma once
// A sound held in memory as mono float samples in [-1, 1].
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    static AudioClipPtr Create(std::string name, std::vector<float> samples, int sampleRate = 44100) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->samples = std::move(samples);
        clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
        return clip;
    }

    std::string name;
    std::vector<float> samples;
    int sampleRate = 44100;

    std::size_t FrameCount() const { return samples.size(); }
    float Length() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

} // namespace engine::audio
