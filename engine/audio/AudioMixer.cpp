/*
 * Mixes playing mono clips into one interleaved stereo buffer. Play adds a voice that refers to
 * its channel by id; Mix renders the voices and moves them on, while Advance moves them without
 * rendering, and both then drop those that have ended. Channel settings are looked up on each
 * pass, so a change also reaches sounds already playing. One mutex guards voices, channels and
 * records; FindChannel, AdvanceVoice and RecordName do not take it and rely on the caller holding
 * it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

AudioMixer::Channel AudioMixer::CreateChannel(const ChannelParams& params) {
    std::lock_guard lock(mutex);
    Channel id = nextChannel++;
    channels.push_back({id, params});
    return id;
}

void AudioMixer::ReleaseChannel(Channel channel) {
    std::lock_guard lock(mutex);
    // The channel's voices go with it: Mix skips a voice without a channel and does not move it,
    // so it would never reach its end there.
    std::erase_if(voices, [&](const VoiceState& v) { return v.channel == channel; });
    std::erase_if(channels, [&](const ChannelState& c) { return c.id == channel; });
}

void AudioMixer::SetParams(Channel channel, const ChannelParams& params) {
    std::lock_guard lock(mutex);
    for (auto& c : channels)
        if (c.id == channel) c.params = params;
}

// The pointer leads into the channels vector, so use it only under the same lock and before
// channels are added or removed.
const AudioMixer::ChannelState* AudioMixer::FindChannel(Channel c) const {
    for (const auto& ch : channels)
        if (ch.id == c) return &ch;
    return nullptr;
}

// Returns 0 when nothing starts: no clip, no samples or an unknown channel. A one-shot never
// loops, even if `loop` is set.
AudioMixer::Voice AudioMixer::Play(Channel channel, const AudioClip* clip, float volumeScale, bool loop,
                                   bool oneShot, float pitchScale) {
    if (!clip || !clip->data || clip->data->empty()) return 0;
    std::lock_guard lock(mutex);
    const ChannelState* ch = FindChannel(channel);
    if (!ch) return 0;
    if (voices.size() >= kMaxVoices) {
        // Make room: the oldest sound that ends by itself goes first, so music keeps playing.
        auto victim = std::find_if(voices.begin(), voices.end(), [](const VoiceState& v) { return !v.loop; });
        // New voices go to the back and removals keep the order, so the front is the oldest. If
        // every voice loops, that one goes.
        voices.erase(victim != voices.end() ? victim : voices.begin());
    }
    Voice id = nextVoice++;
    if (voices.capacity() < kMaxVoices) voices.reserve(kMaxVoices); // once: no allocation per sound
    const float voicePitch = std::max(0.f, pitchScale);
    voices.push_back(
        {id, channel, clip->data, clip->sampleRate, 0.0, volumeScale, loop && !oneShot, voicePitch});
    // Only plays that got a voice are recorded. The volume is channel times scale, without the
    // group's or the master volume.
    if (recording) {
        static const std::string noGroup;
        const RecordEntry e{RecordName(clip->name),
                            RecordName(ch->params.group ? ch->params.group->Name() : noGroup),
                            ch->params.volume * volumeScale,
                            ch->params.pitch * voicePitch,
                            loop && !oneShot,
                            oneShot,
                            ch->params.mute};
        if (records.capacity() < kMaxRecords) records.reserve(kMaxRecords);
        if (records.size() < kMaxRecords) {
            records.push_back(e);
        } else { // the oldest goes
            // Once full, the list is a ring with recordStart at its oldest entry: were the limit
            // 4, a fifth record would replace slot 0 and move the start to 1.
            records[recordStart] = e;
            recordStart = (recordStart + 1) % kMaxRecords;
        }
    }
    return id;
}

void AudioMixer::Stop(Voice voice) {
    std::lock_guard lock(mutex);
    std::erase_if(voices, [&](const VoiceState& v) { return v.id == voice; });
}

void AudioMixer::StopChannel(Channel channel) {
    std::lock_guard lock(mutex);
    std::erase_if(voices, [&](const VoiceState& v) { return v.channel == channel; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex);
    voices.clear();
}

bool AudioMixer::IsPlaying(Voice voice) const {
    std::lock_guard lock(mutex);
    return std::any_of(voices.begin(), voices.end(), [&](const VoiceState& v) { return v.id == voice; });
}

float AudioMixer::Time(Voice voice) const {
    std::lock_guard lock(mutex);
    // Position counts the clip's own frames, so this is the place within the clip, whatever the
    // pitch: frame 22050 at 44100 Hz is 0.5 s. A voice that has ended or was stopped gives -1.
    for (const auto& v : voices)
        if (v.id == voice) return static_cast<float>(v.position / v.sampleRate);
    return -1.f;
}

std::size_t AudioMixer::ActiveVoices() const {
    std::lock_guard lock(mutex);
    return voices.size();
}

void AudioMixer::AdvanceVoice(VoiceState& v, double clipFrames) {
    v.position += clipFrames;
    const double length = static_cast<double>(v.samples->size());
    // The overshoot is kept so loops stay in time: in a clip of 100 frames, 98.5 plus 3 wraps to
    // 1.5. A voice that does not loop stays past the end, which marks it for removal.
    if (v.loop && v.position >= length) v.position = std::fmod(v.position, length);
}

// `out` must hold two floats per frame; it is overwritten, not added to.
void AudioMixer::Mix(float* out, int frames, int sampleRate) {
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.f);
    std::lock_guard lock(mutex);
    for (auto& v : voices) {
        const ChannelState* ch = FindChannel(v.channel);
        if (!ch) continue;
        const ChannelParams& p = ch->params;
        // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 steps by
        // 0.5. At pitch 0 the voice stands still and does not end.
        const double step = std::max(0.f, p.pitch) * v.pitch * v.sampleRate / static_cast<double>(sampleRate);
        float gain = p.volume * v.scale * masterVolume;
        if (p.group) gain *= p.group->mute.load() ? 0.f : p.group->volume.load();
        // Muting only silences: the voice still moves on, so after unmuting it is heard from where
        // it would have been.
        if (p.mute) gain = 0;
        const float pan = std::clamp(p.pan, -1.f, 1.f);
        // Panning lowers the far side and leaves the near one: 0.5 gives half gain left and full
        // right, and the centre gives full gain on both.
        const float left = gain * std::min(1.f, 1.f - pan), right = gain * std::min(1.f, 1.f + pan);
        const auto& s = *v.samples;
        const double length = static_cast<double>(s.size());
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) break;
            const std::size_t i0 = static_cast<std::size_t>(v.position);
            // After the last frame a loop blends into its first one, which avoids a step at the
            // seam; other voices repeat the last frame.
            const std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            // Position 2.25 takes three quarters of frame 2 and one quarter of frame 3.
            const float sample = s[i0] + (s[i1] - s[i0]) * t;
            out[i * 2] += sample * left;
            out[i * 2 + 1] += sample * right;
            AdvanceVoice(v, step);
        }
    }
    // Done after the loop, since erasing inside it would invalidate its iterators.
    std::erase_if(voices,
                  [](const VoiceState& v) { return v.position >= static_cast<double>(v.samples->size()); });
    // Clamped only once all voices are summed, as several together can go beyond the range.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::Advance(double seconds) {
    std::lock_guard lock(mutex);
    for (auto& v : voices) {
        const ChannelState* ch = FindChannel(v.channel);
        const float pitch = ch ? std::max(0.f, ch->params.pitch) : 1.f;
        // Half a second at pitch 2 moves a 44100 Hz clip by 44100 frames.
        AdvanceVoice(v, seconds * pitch * v.pitch * v.sampleRate);
    }
    std::erase_if(voices,
                  [](const VoiceState& v) { return v.position >= static_cast<double>(v.samples->size()); });
}

void AudioMixer::SetRecording(bool on) {
    std::lock_guard lock(mutex);
    recording = on;
}

// Gives each distinct name one index, so records hold small numbers instead of strings.
std::uint32_t AudioMixer::RecordName(const std::string& name) {
    if (recordNames.capacity() == 0) recordNames.reserve(128);
    for (std::size_t i = 0; i < recordNames.size(); ++i)
        if (recordNames[i] == name) return static_cast<std::uint32_t>(i);
    recordNames.push_back(name);
    return static_cast<std::uint32_t>(recordNames.size() - 1);
}

std::vector<PlayRecord> AudioMixer::Records() const {
    std::lock_guard lock(mutex);
    std::vector<PlayRecord> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Unrolls the ring, oldest first. The names are copied, so the result can be used after
        // the lock is released.
        const RecordEntry& e = records[(recordStart + i) % records.size()];
        out.push_back(
            {recordNames[e.clip], recordNames[e.group], e.volume, e.pitch, e.loop, e.oneShot, e.muted});
    }
    return out;
}

void AudioMixer::ClearRecords() {
    std::lock_guard lock(mutex);
    // recordNames is kept, so names already seen keep their index. The start must return to 0,
    // because the list fills from its front again.
    records.clear();
    recordStart = 0;
}

} // namespace engine::audio
