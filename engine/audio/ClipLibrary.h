#pragma once
// Audio clips by name for the current World. A clip is the Ogg Vorbis file assets/audio/<name>.ogg,
// decoded once per run on first use (stb_vorbis) and shared; clips made in code can be registered
// in a World and are gone with it. Asset look-ups of an AudioClip by name (Assets::Load, scene and
// config fields) are served from here. Without a World only the files are found.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine::audio {

class ClipLibrary {
public:
    /// Registers a clip in the current World, replacing one of the same name there.
    static void Register(std::unique_ptr<AudioClip> clip);
    /// The clip of that name: registered, else decoded from assets/audio/<name>.ogg. Null when
    /// there is no such file; a file that does not decode is reported once, naming the file.
    static const AudioClip* Find(const std::string& name);
    /// Decodes an Ogg Vorbis file (mixed down to mono). Null with `error` set on failure.
    static std::unique_ptr<AudioClip> DecodeOgg(const std::string& path, std::string* error = nullptr);
    /// Names of the current World's clips (without a World: the files decoded so far).
    static std::vector<std::string> Names();
};

} // namespace engine::audio
