#pragma once
// A sound held in memory as mono float samples in [-1, 1]. An asset, found by name; its samples are
// shared, so a voice that is still playing keeps them even if the clip asset goes away.
#include "engine/core/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip : public Asset {
public:
    static std::unique_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                             int sampleRate = 44100) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = std::move(name);
        clip->data = std::make_shared<const std::vector<float>>(std::move(samples));
        clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
        return clip;
    }

    std::shared_ptr<const std::vector<float>> data = std::make_shared<const std::vector<float>>();
    int sampleRate = 44100;

    const std::vector<float>& samples() const { return *data; }
    std::size_t FrameCount() const { return data->size(); }
    float Length() const { return static_cast<float>(data->size()) / static_cast<float>(sampleRate); }
};

} // namespace engine::audio
