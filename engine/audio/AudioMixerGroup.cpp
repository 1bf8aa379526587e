/*
 * Keeps one process-wide table of mixer groups by name, guarded by a single mutex. Entries are
 * never erased, so a name leads to the same group for the whole run.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <map>
#include <mutex>

namespace engine::audio {
namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, AudioMixerGroupPtr>& Groups() {
    static std::map<std::string, AudioMixerGroupPtr> groups;
    return groups;
}
} // namespace

AudioMixerGroupPtr AudioMixerGroup::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    std::lock_guard lock(Lock());
    // The index inserts a null entry for a new name; filling it under the same lock keeps two
    // threads from making two groups.
    auto& g = Groups()[name];
    if (!g) g = std::make_shared<AudioMixerGroup>(name);
    return g;
}

AudioMixerGroupPtr AudioMixerGroup::Find(const std::string& name) {
    std::lock_guard lock(Lock());
    auto it = Groups().find(name);
    return it == Groups().end() ? nullptr : it->second;
}

std::vector<AudioMixerGroupPtr> AudioMixerGroup::All() {
    std::lock_guard lock(Lock());
    std::vector<AudioMixerGroupPtr> all;
    for (auto& [_, g] : Groups())
        all.push_back(g);
    return all;
}

} // namespace engine::audio
