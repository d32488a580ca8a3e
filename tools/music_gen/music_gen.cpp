// "Meridian", the soundtrack of the demo, synthesised from code: 125 beats
// per minute (one beat is exactly 21168 samples at 44100 Hz), arranged to the
// section table of the picture's schedule so that music and picture change
// together: an intro under the tube flight, a breath for the title, a
// build-up, a calmer passage under the metaballs, the main theme with a crash
// on each of the lattice's camera cuts, a darker drive through the tunnels
// and the finale, fading out with the picture. Deterministic: the same bytes
// on every run. Writes a 16-bit stereo WAV file, mastered to a loudness of
// -14 LUFS.
//
//   music_gen OUTPUT.wav

#include <cstdio>

#include "arrangement.h"
#include "mastering.h"
#include "mixer.h"
#include "wav_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }
    // The buses go as soon as they are mixed: each holds the whole piece.
    const auto mixed = [] {
        Buses buses;
        arrange(buses);
        return mixDown(buses);
    };
    Stereo mix = mixed();
    const MasteringResult mastered = master(mix);
    std::string error;
    if (!writeStereoWav(argv[1], mastered.samples, kRate, error)) {
        std::fprintf(stderr, "music_gen: %s\n", error.c_str());
        return 1;
    }
    std::printf("music_gen: integrated loudness %.1f LUFS, highest sample %.1f dBFS\n", mastered.loudness,
                mastered.samplePeakDb);
    return 0;
}
