#pragma once
// Audio clips by name for the run. A clip is the Ogg Vorbis file assets/audio/<name>.ogg, decoded
// once on first use (stb_vorbis) and kept; clips made in code can be registered too. Asset look-ups
// of an AudioClip by name (Assets::Load, scene and config fields) are served from here.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine::audio {

class ClipLibrary {
public:
    static void Register(std::unique_ptr<AudioClip> clip); ///< replaces a clip of the same name
    /// The clip of that name: registered, else decoded from assets/audio/<name>.ogg. Null when
    /// there is no such file; a file that does not decode is reported once, naming the file.
    static const AudioClip* Find(const std::string& name);
    /// Decodes an Ogg Vorbis file (mixed down to mono). Null with `error` set on failure.
    static std::unique_ptr<AudioClip> DecodeOgg(const std::string& path, std::string* error = nullptr);
    /// Names of the registered and decoded clips.
    static std::vector<std::string> Names();
};

} // namespace engine::audio
