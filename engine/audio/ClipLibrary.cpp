#include "engine/audio/ClipLibrary.h"

#include "engine/audio/Synth.h"

#include <map>

namespace engine::audio {
namespace {

std::map<std::string, std::unique_ptr<AudioClip>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    return clips;
}

constexpr float C4 = 261.63f, E4 = 329.63f, G4 = 392.f, G3 = 196.f, C5 = 523.25f, E5 = 659.25f, G5 = 783.99f,
                C6 = 1046.5f;

// Each effect has its own shape, so a player can tell them apart without looking.
std::vector<std::unique_ptr<AudioClip>> MakeStockSounds() {
    std::vector<std::unique_ptr<AudioClip>> out;
    // A body blow: a low sine thump dropping in pitch under a short dull knock of noise.
    out.push_back(Synth(0.25f, 44100, 11)
                      .Tone(0, 0.25f, 110, 45, 1.f)
                      .Noise(0, 0.06f, 0.6f, 1800, 300)
                      .Normalize()
                      .Clip("Hit"));
    // Two more takes of the blow, so that hits in a row do not all sound alike: a higher, tighter
    // thump and a heavier one with more knock.
    out.push_back(Synth(0.22f, 44100, 21)
                      .Tone(0, 0.22f, 140, 60, 1.f)
                      .Noise(0, 0.05f, 0.7f, 2400, 500)
                      .Normalize()
                      .Clip("Hit_2"));
    out.push_back(Synth(0.28f, 44100, 22)
                      .Tone(0, 0.28f, 95, 38, 1.f)
                      .Noise(0, 0.08f, 0.8f, 1400, 250)
                      .Normalize()
                      .Clip("Hit_3"));
    // A long low fall.
    out.push_back(Synth(0.8f, 44100, 12)
                      .Tone(0, 0.8f, 240, 50, 1.f, Wave::Saw, 0.01f)
                      .Tone(0, 0.8f, 120, 25, 0.5f, Wave::Sine, 0.01f)
                      .Normalize(0.85f)
                      .Clip("Death"));
    // A landed punch: a bright crack of noise over a mid tone.
    out.push_back(Synth(0.18f, 44100, 13)
                      .Noise(0, 0.08f, 1.f, 6000, 1500)
                      .Tone(0, 0.18f, 320, 160, 0.7f, Wave::Square)
                      .Normalize()
                      .Clip("AttackSuccess"));
    out.push_back(Synth(0.16f, 44100, 23)
                      .Noise(0, 0.07f, 1.f, 7000, 2000)
                      .Tone(0, 0.16f, 380, 180, 0.7f, Wave::Square)
                      .Normalize()
                      .Clip("AttackSuccess_2"));
    out.push_back(Synth(0.2f, 44100, 24)
                      .Noise(0, 0.09f, 1.f, 5000, 1200)
                      .Tone(0, 0.2f, 270, 130, 0.75f, Wave::Square)
                      .Normalize()
                      .Clip("AttackSuccess_3"));
    // A swing into the air: a soft noise whoosh that swells and fades.
    out.push_back(
        Synth(0.3f, 44100, 14).Noise(0, 0.3f, 1.f, 400, 2500, 0.12f).Normalize(0.6f).Clip("AttackFailed"));
    // A falling arpeggio.
    {
        Synth s(0.9f, 44100, 15);
        const float notes[] = {G4, E4, C4, G3};
        for (int i = 0; i < 4; ++i)
            s.Tone(i * 0.18f, i == 3 ? 0.36f : 0.2f, notes[i], notes[i], 0.8f, Wave::Triangle);
        out.push_back(s.Normalize(0.85f).Clip("Lose"));
    }
    // A splash: a burst of noise closing from bright to dull, with two bubble blips.
    out.push_back(Synth(0.6f, 44100, 16)
                      .Noise(0, 0.6f, 1.f, 7000, 500, 0.01f)
                      .Tone(0.08f, 0.07f, 500, 1100, 0.25f)
                      .Tone(0.2f, 0.06f, 650, 1300, 0.2f)
                      .Normalize(0.8f)
                      .Clip("Water"));
    // A rising arpeggio.
    {
        Synth s(0.9f, 44100, 17);
        const float notes[] = {C5, E5, G5, C6};
        for (int i = 0; i < 4; ++i)
            s.Tone(i * 0.15f, i == 3 ? 0.45f : 0.18f, notes[i], notes[i], 0.8f, Wave::Triangle);
        out.push_back(s.Normalize(0.85f).Clip("Win"));
    }
    // Struck by a rock: a heavy crash, deeper and longer than a blow.
    out.push_back(Synth(0.45f, 44100, 18)
                      .Noise(0, 0.45f, 1.f, 2500, 150)
                      .Tone(0, 0.4f, 70, 35, 0.9f)
                      .Normalize()
                      .Clip("ExternalHit"));
    // A bright bell-like ding.
    out.push_back(Synth(0.7f, 44100, 19)
                      .Tone(0, 0.7f, 1760, 1760, 0.8f)
                      .Tone(0, 0.45f, 2637, 2637, 0.35f)
                      .Tone(0, 0.25f, 3520, 3520, 0.2f)
                      .Normalize(0.8f)
                      .Clip("Score"));
    return out;
}

} // namespace

void ClipLibrary::Register(std::unique_ptr<AudioClip> clip) {
    if (clip) {
        std::string name = clip->name;
        Clips()[name] = std::move(clip);
    }
}

const AudioClip* ClipLibrary::Find(const std::string& name) {
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : it->second.get();
}

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [name, _] : Clips())
        names.push_back(name);
    return names;
}

void ClipLibrary::RegisterStockSounds() {
    if (Find("Score")) return;
    for (auto& clip : MakeStockSounds())
        Register(std::move(clip));
}

} // namespace engine::audio
