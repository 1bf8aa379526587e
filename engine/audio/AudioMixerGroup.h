#pragma once
// A named mixer output with its own volume; sources route into one. Groups live for the run and
// are found by name, so a settings asset can name its output.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioMixerGroup;
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixerGroup {
public:
    /// The group of that name, created (volume 1) on first use. An empty name gives null.
    static AudioMixerGroupPtr Get(const std::string& name);
    /// The group of that name if it exists, else null.
    static AudioMixerGroupPtr Find(const std::string& name);
    static std::vector<AudioMixerGroupPtr> All();

    const std::string& Name() const { return name; }
    std::atomic<float> volume{1.f}; ///< linear gain, read by the mixer on every block
    std::atomic<bool> mute{false};

    explicit AudioMixerGroup(std::string name_) : name(std::move(name_)) {}

private:
    std::string name;
};

} // namespace engine::audio
