#pragma once
// Software mixer: any number of overlapping voices, each a clip played at a volume and pitch,
// grouped into channels (one per audio source) whose volume, pitch, pan, mute and output group
// apply to all their voices. Thread-safe: the device thread mixes while the game thread plays.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine::audio {

struct ChannelParams {
    float volume = 1.f;
    float pitch = 1.f; ///< playback rate; 0 holds the voice still, negative counts as 0
    float pan = 0.f;   ///< -1 left .. 1 right
    bool mute = false; ///< a muted channel's voices keep running, silently
    AudioMixerGroupPtr group;
};

/// What was started, for tests and the headless log.
struct PlayRecord {
    std::string clip;
    std::string group;  ///< empty when the channel has no output group
    float volume = 1.f; ///< channel volume times the one-shot's scale
    float pitch = 1.f;  ///< channel pitch times the voice's own factor
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
};

class AudioMixer {
public:
    using Channel = std::uint32_t;
    using Voice = std::uint64_t;
    static constexpr std::size_t kMaxVoices = 64;
    static constexpr std::size_t kMaxRecords = 4096;

    Channel CreateChannel(const ChannelParams& params = {});
    /// Stops the channel's voices and forgets it.
    void ReleaseChannel(Channel channel);
    void SetParams(Channel channel, const ChannelParams& params);

    /// Starts `clip` on `channel`; returns 0 when nothing was started (no clip, unknown channel).
    /// When all voices are busy the oldest non-looping one (else the oldest) is dropped to make room.
    /// `pitchScale` multiplies the channel's pitch for this voice only (a varied one-shot).
    Voice Play(Channel channel, const AudioClip* clip, float volumeScale, bool loop, bool oneShot,
               float pitchScale = 1.f);
    void Stop(Voice voice);
    void StopChannel(Channel channel);
    /// Stops every voice (channels stay).
    void StopAll();
    bool IsPlaying(Voice voice) const;
    /// Playback position of a voice in seconds of its clip, or -1 when it is not playing.
    float Time(Voice voice) const;
    std::size_t ActiveVoices() const;

    /// Mixes `frames` stereo frames (interleaved, overwriting `out`) at `sampleRate` and advances.
    void Mix(float* out, int frames, int sampleRate);
    /// Advances every voice by `seconds` without producing sound (used when no device is open).
    void Advance(double seconds);

    float masterVolume = 1.f;

    void SetRecording(bool on);
    std::vector<PlayRecord> Records() const;
    void ClearRecords();

private:
    struct ChannelState {
        Channel id;
        ChannelParams params;
    };
    struct VoiceState {
        Voice id;
        Channel channel;
        std::shared_ptr<const std::vector<float>> samples;
        int sampleRate = 44100;
        double position = 0; // in clip frames
        float scale = 1;
        bool loop = false;
        float pitch = 1; // the voice's own factor on the channel's pitch
    };
    const ChannelState* FindChannel(Channel c) const;
    void AdvanceVoice(VoiceState& v, double clipFrames);

    mutable std::mutex mutex;
    std::vector<ChannelState> channels;
    std::vector<VoiceState> voices;
    // The record of plays: a ring of the last kMaxRecords, the clip and group names kept once each,
    // so that recording a play (as every headless run does) allocates nothing.
    struct RecordEntry {
        std::uint32_t clip = 0, group = 0; // into recordNames
        float volume = 1.f, pitch = 1.f;
        bool loop = false, oneShot = false, muted = false;
    };
    std::uint32_t RecordName(const std::string& name);
    std::vector<RecordEntry> records; // oldest at recordStart once full
    std::size_t recordStart = 0;
    std::vector<std::string> recordNames;
    bool recording = false;
    Channel nextChannel = 1;
    Voice nextVoice = 1;
};

} // namespace engine::audio
