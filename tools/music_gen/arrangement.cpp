// The arrangement of "Meridian": pads all the way, drums, bass, arpeggios
// and a lead melody that enter and leave with the sections of the picture.

#include "arrangement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "instruments.h"
#include "timeline/sections.h"

namespace {

// The section starts, from the table the picture's schedule reads.
constexpr double kTitle = sectionStartBeat(Scene::picture);
constexpr double kBuild = sectionStartBeat(Scene::spheres);
constexpr double kCalm = sectionStartBeat(Scene::metaballs);
constexpr double kMainTheme = sectionStartBeat(Scene::lattice);
constexpr double kDrive = sectionStartBeat(Scene::tunnel);
constexpr double kFinale = sectionStartBeat(Scene::zoom);
constexpr double kFinaleFull = finaleFullBeat;
constexpr double kEnd = productionEndBeat;
// The drums play their last beat one beat before the end.
constexpr double kDrumsEnd = kEnd - 1;
// The two short risers, into the build-up and into the finale.
constexpr double kShortRiserBeats = 4;

struct Chord {
    int root;                // bass note (MIDI)
    std::vector<int> notes;  // pad voicing
};

// A minor: Am F C G; the dark drive: Dm Bb Gm A.
const Chord kBright[4] = {{33, {57, 60, 64, 69}}, {29, {57, 60, 65, 69}}, {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}}};
const Chord kDark[4] = {{38, {57, 62, 65, 69}}, {34, {58, 62, 65, 70}}, {31, {55, 58, 62, 67}}, {33, {57, 61, 64, 69}}};

// The main theme: a 16-beat phrase, one (beat, length, note) per step.
struct Step {
    double beat, length;
    int note;
};
const Step kTheme[] = {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}, {4, 1, 72}, {5, 1, 71}, {6, 2, 69},
                       {8, 1.5, 67}, {9.5, 0.5, 69}, {10, 1, 72}, {11, 1, 71}, {12, 2.5, 74}, {14.5, 1.5, 71}};

bool inRange(double beat, double from, double to) { return beat >= from && beat < to; }

}  // namespace

void arrange(Buses& buses) {
    Stereo& drums = buses.drums;
    Stereo& bass = buses.bass;
    Stereo& pads = buses.pads;
    Stereo& leads = buses.leads;
    uint32_t seed = 1;

    for (int bar = 0; bar < kBeats / 4; ++bar) {
        const double b = bar * 4.0;
        const bool dark = inRange(b, kDrive, kFinale);
        const Chord& chord = dark ? kDark[bar % 4] : kBright[bar % 4];

        // Pads all the way, brighter as the sections open up.
        float padGain = 0.22f, padCutoff = 1800.0f;
        if (b < 16) padGain *= float(b / 16.0 + 0.1);
        if (inRange(b, kTitle, kBuild)) padCutoff = 2600.0f;
        if (inRange(b, kBuild, kCalm)) padCutoff = 900.0f + 2000.0f * float((b - kBuild) / 48.0);
        if (inRange(b, kMainTheme, kDrive) || b >= kFinale) padCutoff = 3200.0f;
        if (dark) padCutoff = 1400.0f;
        padChord(pads, b, 4.0, chord.notes, padGain, padCutoff);

        // Drums.
        for (int q = 0; q < 4; ++q) {
            const double beat = b + q;
            if (beat >= kDrumsEnd) break;
            const bool fourOnTheFloor = inRange(beat, kBuild, kCalm) || inRange(beat, kMainTheme, kDrive) || inRange(beat, kDrive, kFinale) || inRange(beat, kFinaleFull, kDrumsEnd);
            if (fourOnTheFloor) kick(drums, beat, 0.95f);
            else if (inRange(beat, 32, kTitle)) kick(drums, beat, 0.45f);
            else if (inRange(beat, kCalm, kMainTheme) && (q == 0 || q == 2)) kick(drums, beat, 0.6f);

            if ((inRange(beat, 97, kCalm) || inRange(beat, kMainTheme, kFinale) || inRange(beat, kFinaleFull, kDrumsEnd)) && (q == 1 || q == 3)) {
                clap(drums, beat, 0.55f, seed++);
            }
            const bool offHats = inRange(beat, 48, kTitle) || inRange(beat, kBuild, kCalm) || inRange(beat, kMainTheme, kDrive) || inRange(beat, kFinaleFull, kDrumsEnd);
            if (offHats) hat(drums, beat + 0.5, 0.22f, 0.05f, 0.2f, seed++);
            if (dark) {
                for (int s = 0; s < 4; ++s) hat(drums, beat + s * 0.25, s == 2 ? 0.2f : 0.1f, 0.03f, -0.3f, seed++);
            }
            if (inRange(beat, kCalm, kMainTheme)) hat(drums, beat + 0.75, 0.08f, 0.04f, 0.4f, seed++);
        }

        // Bass: eighths on the root, octave jumps in the main theme, a
        // driven sixteenth line in the dark part.
        if (inRange(b, kBuild, kCalm) || inRange(b, kMainTheme, kDrive) || b >= kFinaleFull) {
            const float cutoff = inRange(b, kBuild, kCalm) ? 300.0f + 900.0f * float((b - kBuild) / 48.0) : 1100.0f;
            for (int e = 0; e < 8; ++e) {
                const double beat = b + e * 0.5;
                if (beat >= kDrumsEnd) break;
                const int note = chord.root + ((e % 2 == 1 && (inRange(b, kMainTheme, kDrive) || b >= kFinaleFull)) ? 12 : 0);
                bassNote(bass, beat, 0.42, note, 0.5f, cutoff, 1.5f);
            }
        } else if (dark) {
            for (int s = 0; s < 16; ++s) bassNote(bass, b + s * 0.25, 0.2, chord.root + (s % 4 == 3 ? 12 : 0), 0.5f, 900.0f, 3.0f);
        } else if (inRange(b, kCalm, kMainTheme)) {
            bassNote(bass, b, 3.5, chord.root, 0.45f, 500.0f, 1.0f);
        }

        // Arpeggios: the intro's sparkle, the main theme's motion.
        if (inRange(b, 16, kTitle) || inRange(b, kMainTheme, kDrive) || dark || b >= kFinale) {
            for (int s = 0; s < 16; ++s) {
                const int note = chord.notes[size_t((s * 3) % 4)] + 12 * (s % 8 < 4 ? 0 : 1) + (dark ? -12 : 0);
                const float gain = inRange(b, 16, kTitle) ? 0.09f * float(std::min(1.0, (b - 16) / 16.0 + 0.2)) : 0.07f;
                pluck(leads, b + s * 0.25, note, gain, s % 2 ? 0.4f : -0.4f, dark ? 1500.0f : 3000.0f);
            }
        }
    }

    // The lead melody: softly in the calm passage, fully in the main theme
    // and the finale.
    for (double phrase = kCalm; phrase < kMainTheme; phrase += 16) {
        for (const Step& s : kTheme) leadNote(leads, phrase + s.beat, s.length, s.note - 12, 0.09f);
    }
    for (double phrase = latticePhaseBeats[0]; phrase < kDrive; phrase += 16) {
        for (const Step& s : kTheme) leadNote(leads, phrase + s.beat, s.length, s.note, 0.13f);
    }
    for (double phrase = kFinaleFull; phrase < kEnd; phrase += 16) {
        for (const Step& s : kTheme) leadNote(leads, phrase + s.beat, s.length, s.note, 0.13f);
    }

    // Crashes on every section change and camera cut, risers into them.
    std::vector<double> changes;
    for (const SceneSection& section : sceneSections) changes.push_back(section.startBeat);
    for (int cut : latticePhaseBeats) changes.push_back(cut);
    std::sort(changes.begin(), changes.end());
    for (double at : changes) {
        if (at > 0.0) crash(drums, at, 0.25f, seed++);
    }
    riser(pads, titleRiseBeat, kTitle, 0.25f, seed++);
    riser(pads, kBuild - kShortRiserBeats, kBuild, 0.2f, seed++);
    riser(pads, metaballsFadeOutBeat, kMainTheme, 0.3f, seed++);
    riser(pads, latticeFadeOutBeat, kDrive, 0.3f, seed++);
    riser(pads, kFinale - kShortRiserBeats, kFinale, 0.25f, seed++);
}
