#include "engine/audio/ClipLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

#include <filesystem>
#include <map>

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine::audio {
namespace {

// Decoded files by path, for the run: a file's samples are decoded once and shared by every World
// (a clip asset copies the pointer, not the samples). A null entry is a file that did not decode,
// reported once.
std::map<std::string, std::shared_ptr<const AudioClip>>& Decoded() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> decoded;
    return decoded;
}

// One World's clips by name: those registered in it and the files it looked up (a null entry
// remembers a name without a clip, so a missing file is looked for once per World). A clip made in
// one World is not seen by the next.
struct WorldClips : WorldModule {
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
};

bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\') return false;
    return true;
}

} // namespace

void ClipLibrary::Register(std::unique_ptr<AudioClip> clip) {
    if (!clip) return;
    World* w = World::currentOrNull();
    if (!w) {
        Log::Error("ClipLibrary::Register: no World to register the clip '" + clip->name + "' in");
        return;
    }
    std::string name = clip->name;
    w->module<WorldClips>().clips[name] = std::move(clip);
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

namespace {

// The clip decoded from assets/audio/<name>.ogg, or null when there is no such file or it does not
// decode.
const AudioClip* FromFile(const std::string& name) {
    if (!SafeName(name)) return nullptr;
    const std::string path = AssetsDir() + "/audio/" + name + ".ogg";
    auto& decoded = Decoded();
    if (auto it = decoded.find(path); it != decoded.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string error;
    std::unique_ptr<AudioClip> clip = ClipLibrary::DecodeOgg(path, &error);
    if (!clip)
        Log::Error("Audio clip " + error);
    else
        clip->name = name;
    return (decoded[path] = std::move(clip)).get();
}

} // namespace

const AudioClip* ClipLibrary::Find(const std::string& name) {
    World* w = World::currentOrNull();
    if (!w) return FromFile(name); // tools and benchmarks without a World
    auto& clips = w->module<WorldClips>().clips;
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    const AudioClip* file = FromFile(name);
    return (clips[name] = file ? std::make_unique<AudioClip>(*file) : nullptr).get();
}

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> names;
    if (World* w = World::currentOrNull()) {
        for (auto& [name, clip] : w->module<WorldClips>().clips)
            if (clip) names.push_back(name);
    } else {
        for (auto& [path, clip] : Decoded())
            if (clip) names.push_back(clip->name);
    }
    return names;
}

} // namespace engine::audio
