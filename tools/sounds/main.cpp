// make_sounds: writes the game's sound effects and its music loop as Ogg Vorbis files.
//   make_sounds OUT_DIR     (the repo keeps them in assets/audio)
// Everything is synthesised from the recipes below with seeded noise, so a run makes the same sounds.
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace soundtool;

namespace {

constexpr int kRate = 44100;

bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        std::fprintf(stderr, "make_sounds: the encoder refused %d Hz mono\n", rate);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "make_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1); // a fixed serial number keeps the files the same from run to run
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min<std::size_t>(1024, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                buf[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                    eos = ogg_page_eos(&og);
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    const bool ok = std::fflush(f) == 0;
    std::fclose(f);
    return ok;
}

constexpr float C4 = 261.63f, E4 = 329.63f, G4 = 392.f, G3 = 196.f, C5 = 523.25f, E5 = 659.25f, G5 = 783.99f,
                C6 = 1046.5f;

struct Sound {
    const char* name;
    Synth synth;
};

// Each effect has its own shape, so a player can tell them apart without looking.
std::vector<Sound> Effects() {
    std::vector<Sound> out;
    // A body blow: a low sine thump dropping in pitch under a short dull knock of noise.
    out.push_back(
        {"Hit",
         Synth(0.25f, kRate, 11).Tone(0, 0.25f, 110, 45, 1.f).Noise(0, 0.06f, 0.6f, 1800, 300).Normalize()});
    // Two more takes of the blow, so that hits in a row do not all sound alike: a higher, tighter
    // thump and a heavier one with more knock.
    out.push_back(
        {"Hit_2",
         Synth(0.22f, kRate, 21).Tone(0, 0.22f, 140, 60, 1.f).Noise(0, 0.05f, 0.7f, 2400, 500).Normalize()});
    out.push_back(
        {"Hit_3",
         Synth(0.28f, kRate, 22).Tone(0, 0.28f, 95, 38, 1.f).Noise(0, 0.08f, 0.8f, 1400, 250).Normalize()});
    // A long low fall.
    out.push_back({"Death", Synth(0.8f, kRate, 12)
                                .Tone(0, 0.8f, 240, 50, 1.f, Wave::Saw, 0.01f)
                                .Tone(0, 0.8f, 120, 25, 0.5f, Wave::Sine, 0.01f)
                                .Normalize(0.85f)});
    // A landed punch: a bright crack of noise over a mid tone.
    out.push_back({"AttackSuccess", Synth(0.18f, kRate, 13)
                                        .Noise(0, 0.08f, 1.f, 6000, 1500)
                                        .Tone(0, 0.18f, 320, 160, 0.7f, Wave::Square)
                                        .Normalize()});
    out.push_back({"AttackSuccess_2", Synth(0.16f, kRate, 23)
                                          .Noise(0, 0.07f, 1.f, 7000, 2000)
                                          .Tone(0, 0.16f, 380, 180, 0.7f, Wave::Square)
                                          .Normalize()});
    out.push_back({"AttackSuccess_3", Synth(0.2f, kRate, 24)
                                          .Noise(0, 0.09f, 1.f, 5000, 1200)
                                          .Tone(0, 0.2f, 270, 130, 0.75f, Wave::Square)
                                          .Normalize()});
    // A swing into the air: a soft noise whoosh that swells and fades.
    out.push_back(
        {"AttackFailed", Synth(0.3f, kRate, 14).Noise(0, 0.3f, 1.f, 400, 2500, 0.12f).Normalize(0.6f)});
    // A falling arpeggio.
    {
        Synth s(0.9f, kRate, 15);
        const float notes[] = {G4, E4, C4, G3};
        for (int i = 0; i < 4; ++i)
            s.Tone(i * 0.18f, i == 3 ? 0.36f : 0.2f, notes[i], notes[i], 0.8f, Wave::Triangle);
        out.push_back({"Lose", s.Normalize(0.85f)});
    }
    // A splash: a burst of noise closing from bright to dull, with two bubble blips.
    out.push_back({"Water", Synth(0.6f, kRate, 16)
                                .Noise(0, 0.6f, 1.f, 7000, 500, 0.01f)
                                .Tone(0.08f, 0.07f, 500, 1100, 0.25f)
                                .Tone(0.2f, 0.06f, 650, 1300, 0.2f)
                                .Normalize(0.8f)});
    // A rising arpeggio.
    {
        Synth s(0.9f, kRate, 17);
        const float notes[] = {C5, E5, G5, C6};
        for (int i = 0; i < 4; ++i)
            s.Tone(i * 0.15f, i == 3 ? 0.45f : 0.18f, notes[i], notes[i], 0.8f, Wave::Triangle);
        out.push_back({"Win", s.Normalize(0.85f)});
    }
    // Struck by a rock: a heavy crash, deeper and longer than a blow.
    out.push_back(
        {"ExternalHit",
         Synth(0.45f, kRate, 18).Noise(0, 0.45f, 1.f, 2500, 150).Tone(0, 0.4f, 70, 35, 0.9f).Normalize()});
    // A bright bell-like ding.
    out.push_back({"Score", Synth(0.7f, kRate, 19)
                                .Tone(0, 0.7f, 1760, 1760, 0.8f)
                                .Tone(0, 0.45f, 2637, 2637, 0.35f)
                                .Tone(0, 0.25f, 3520, 3520, 0.2f)
                                .Normalize(0.8f)});
    return out;
}

float Note(int semitonesFromA4) {
    return 440.f * std::pow(2.f, semitonesFromA4 / 12.f);
}

// The background music: eight bars of a bouncy loop at 120 beats a minute in C major
// (C - Am - F - G, twice), with a bass line, plucked chord stabs on the off-beats, a lead figure
// and a light beat. Every note ends inside the loop, so it repeats without a seam.
Sound Music() {
    const float beat = 0.5f;
    const int bars = 8;
    const float length = bars * 4 * beat;
    Synth s(length, kRate, 42);
    // Semitones from A4 of each chord's root (an octave down for the bass) and its triad.
    const int roots[4] = {-9, -12, -16, -14}; // C4, A3, F3, G3
    const int thirds[4] = {4, 3, 4, 4};
    // Semitones from C5 of the lead's four notes in each bar.
    const int lead[8][4] = {{4, 7, 12, 7},  {4, 0, 4, 9},  {0, 5, 9, 5},  {2, 7, 11, 7},
                            {4, 7, 16, 14}, {12, 9, 7, 4}, {0, 5, 9, 12}, {11, 7, 5, 2}};
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const float t0 = bar * 4 * beat;
        const int root = roots[chord];
        // Bass: root on beats 1 and 3, the fifth on beat 2 and 4, short and round.
        for (int b = 0; b < 4; ++b) {
            const int n = root - 12 + (b % 2 ? 7 : 0);
            s.Tone(t0 + b * beat, beat * 0.9f, Note(n), Note(n), 0.55f, Wave::Triangle, 0.01f);
        }
        // Chord stabs on the off-beats.
        for (int b = 0; b < 4; ++b)
            for (int iv : {0, thirds[chord], 7})
                s.Tone(t0 + b * beat + beat / 2, beat * 0.4f, Note(root + 12 + iv), Note(root + 12 + iv),
                       0.09f, Wave::Square, 0.004f);
        // Lead: four quarter notes over the chord.
        for (int b = 0; b < 4; ++b) {
            const int n = -9 + 12 + lead[bar][b]; // from C5
            s.Tone(t0 + b * beat, beat * 0.8f, Note(n), Note(n), 0.22f, Wave::Sine, 0.01f);
        }
        // Beat: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int b = 0; b < 4; ++b) {
            const float t = t0 + b * beat;
            if (b % 2 == 0)
                s.Tone(t, 0.18f, 130, 45, 0.8f, Wave::Sine, 0.002f);
            else
                s.Noise(t, 0.16f, 0.35f, 3500, 1200, 0.002f);
            s.Noise(t, 0.05f, 0.12f, 9000, 7000, 0.001f);
            s.Noise(t + beat / 2, 0.05f, 0.1f, 9000, 7000, 0.001f);
        }
    }
    return {"Music", s.Normalize(0.7f)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failed = 0;
    std::vector<Sound> sounds = Effects();
    sounds.push_back(Music());
    for (auto& s : sounds) {
        const std::string path = dir + "/" + s.name + ".ogg";
        const bool music = std::string(s.name) == "Music";
        if (WriteOgg(path, s.synth.Samples(), kRate, music ? 0.3f : 0.5f))
            std::printf("wrote %s (%.2f s)\n", path.c_str(), s.synth.Samples().size() / float(kRate));
        else
            ++failed;
    }
    return failed ? 1 : 0;
}
