#include "engine/audio/ClipLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <filesystem>
#include <map>

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine::audio {
namespace {

// Null entries remember names that have no clip, so a missing file is looked for once.
std::map<std::string, std::unique_ptr<AudioClip>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    return clips;
}

bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\') return false;
    return true;
}

} // namespace

void ClipLibrary::Register(std::unique_ptr<AudioClip> clip) {
    if (clip) {
        std::string name = clip->name;
        Clips()[name] = std::move(clip);
    }
}

std::unique_ptr<AudioClip> ClipLibrary::DecodeOgg(const std::string& path, std::string* error) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels < 1) {
        if (pcm) std::free(pcm);
        if (error) *error = path + ": not a readable Ogg Vorbis file";
        return nullptr;
    }
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += pcm[i * channels + c];
        mono[i] = sum / (32768.f * channels);
    }
    std::free(pcm);
    const std::string name = std::filesystem::path(path).stem().string();
    return AudioClip::Create(name, std::move(mono), rate);
}

const AudioClip* ClipLibrary::Find(const std::string& name) {
    auto& clips = Clips();
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    std::unique_ptr<AudioClip> clip;
    if (SafeName(name)) {
        const std::string path = AssetsDir() + "/audio/" + name + ".ogg";
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::string error;
            clip = DecodeOgg(path, &error);
            if (!clip)
                Log::Error("Audio clip " + error);
            else
                clip->name = name;
        }
    }
    return (clips[name] = std::move(clip)).get();
}

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [name, clip] : Clips())
        if (clip) names.push_back(name);
    return names;
}

} // namespace engine::audio
