// "Meridian", the soundtrack of the demo, synthesised from code: 125 beats
// per minute (one beat is exactly 21168 samples at 44100 Hz), arranged to the
// schedule so that music and picture change together. Deterministic: the
// same bytes on every run. Writes a 16-bit stereo WAV file.
//
//   music_gen OUTPUT.wav
//
// Sections (in beats): 0 intro, 64 breath for the title, 81 build-up, 129 a
// calmer passage, 161 the main theme (cuts at 176, 192, 224, 240, 256, 272),
// 288 a darker drive, 335 the finale, fading out by 387.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "timeline/sections.h"

namespace {

// The section starts, from the table the picture's schedule reads.
constexpr double kTitle = sectionStartBeat(Scene::picture);
constexpr double kBuild = sectionStartBeat(Scene::spheres);
constexpr double kCalm = sectionStartBeat(Scene::metaballs);
constexpr double kMainTheme = sectionStartBeat(Scene::lattice);
constexpr double kDrive = sectionStartBeat(Scene::tunnel);
constexpr double kFinale = sectionStartBeat(Scene::zoom);

constexpr int kRate = 44100;
constexpr int kBeat = 21168;  // samples per beat at 125 bpm
constexpr int kBeats = 392;
constexpr int kLength = kBeats * kBeat + 2 * kRate;  // a reverb tail after the last beat
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<float> left, right;
    Stereo() : left(kLength, 0.0f), right(kLength, 0.0f) {}
    void add(int i, float l, float r) {
        if (i < 0 || i >= kLength) return;
        left[size_t(i)] += l;
        right[size_t(i)] += r;
    }
};

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int beatSample(double beat) { return int(std::lround(beat * kBeat)); }

// A resonant low-pass (state-variable), run sample by sample.
struct LowPass {
    float low = 0, band = 0;
    float process(float in, float cutoff, float resonance) {
        const float f = float(2.0 * std::sin(kPi * std::min(cutoff, 12000.0f) / kRate));
        const float q = 1.0f - resonance;
        low += f * band;
        const float high = in - low - q * band;
        band += f * high;
        return low;
    }
};

// ---------------------------------------------------------------------------
// Instruments: each renders one note into a bus.

void kick(Stereo& bus, double beat, float gain) {
    const int start = beatSample(beat);
    double phase = 0;
    for (int i = 0; i < int(0.45 * kRate); ++i) {
        const double t = double(i) / kRate;
        const double frequency = 45.0 + 110.0 * std::exp(-t * 28.0);
        phase += 2.0 * kPi * frequency / kRate;
        const float body = float(std::sin(phase) * std::exp(-t * 7.5));
        const float click = i < 90 ? float((90 - i) / 90.0 * 0.35) : 0.0f;
        const float v = (body + click) * gain;
        bus.add(start + i, v, v);
    }
}

void clap(Stereo& bus, double beat, float gain, uint32_t seed) {
    Noise noise(seed);
    LowPass tone;
    const int start = beatSample(beat);
    for (int i = 0; i < int(0.3 * kRate); ++i) {
        const double t = double(i) / kRate;
        // Three quick bursts, then the tail.
        const double bursts = t < 0.03 ? (std::fmod(t, 0.01) < 0.004 ? 1.0 : 0.3) : 1.0;
        const float n = noise.next();
        const float band = n - tone.process(n, 900.0f, 0.3f);
        const float v = float(band * std::exp(-t * 16.0) * bursts) * gain;
        bus.add(start + i, v * 0.9f, v);
    }
}

void hat(Stereo& bus, double beat, float gain, float decay, float pan, uint32_t seed) {
    Noise noise(seed);
    float previous = 0;
    const int start = beatSample(beat);
    for (int i = 0; i < int(decay * 6.0f * kRate); ++i) {
        const float n = noise.next();
        const float high = n - previous;  // a crude high-pass
        previous = n;
        const float v = float(high * std::exp(-double(i) / kRate / decay)) * gain;
        bus.add(start + i, v * (1.0f - pan), v * (1.0f + pan));
    }
}

void crash(Stereo& bus, double beat, float gain, uint32_t seed) {
    Noise noise(seed);
    float previous = 0;
    const int start = beatSample(beat);
    for (int i = 0; i < int(2.5 * kRate); ++i) {
        const float n = noise.next();
        const float high = n - previous * 0.6f;
        previous = n;
        const float v = float(high * std::exp(-double(i) / kRate * 1.8)) * gain;
        bus.add(start + i, v * 0.8f, v);
    }
}

// Rising noise into a section change.
void riser(Stereo& bus, double fromBeat, double toBeat, float gain, uint32_t seed) {
    Noise noise(seed);
    LowPass filter;
    const int start = beatSample(fromBeat), end = beatSample(toBeat);
    for (int i = start; i < end; ++i) {
        const float x = float(i - start) / float(end - start);
        const float n = filter.process(noise.next(), 300.0f + 7000.0f * x * x, 0.5f);
        const float v = n * x * x * gain;
        bus.add(i, v, v * 0.9f);
    }
}

void bassNote(Stereo& bus, double beat, double beats, int midi, float gain, float cutoff, float drive) {
    LowPass filter;
    const int start = beatSample(beat), length = beatSample(beats);
    const double frequency = noteFrequency(midi);
    double phase = 0;
    for (int i = 0; i < length + int(0.02 * kRate); ++i) {
        phase += frequency / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double square = phase - std::floor(phase) < 0.5 ? 1.0 : -1.0;
        const double t = double(i) / kRate;
        const double envelope = std::min(1.0, t * 400.0) * (i < length ? 1.0 : std::max(0.0, 1.0 - (i - length) / (0.02 * kRate)));
        const float sweep = cutoff * float(0.35 + 0.65 * std::exp(-t * 9.0));
        float v = filter.process(float(0.6 * saw + 0.4 * square), sweep, 0.55f);
        v = std::tanh(v * drive) / std::tanh(drive);
        v *= float(envelope) * gain;
        bus.add(start + i, v, v);
    }
}

// Three detuned saws a voice, slow attack and release, spread in stereo.
void padChord(Stereo& bus, double beat, double beats, const std::vector<int>& notes, float gain, float cutoff) {
    const int start = beatSample(beat), length = beatSample(beats);
    const int release = int(0.8 * kRate);
    for (size_t n = 0; n < notes.size(); ++n) {
        LowPass leftFilter, rightFilter;
        const double frequency = noteFrequency(notes[n]);
        double phases[3] = {0.1 * double(n), 0.37, 0.71};
        const double detune[3] = {1.0, 1.0035, 0.9966};
        for (int i = 0; i < length + release; ++i) {
            const double t = double(i) / kRate;
            double l = 0, r = 0;
            for (int k = 0; k < 3; ++k) {
                phases[k] += frequency * detune[k] / kRate;
                const double saw = 2.0 * (phases[k] - std::floor(phases[k])) - 1.0;
                l += saw * (k == 2 ? 0.4 : 1.0);
                r += saw * (k == 1 ? 0.4 : 1.0);
            }
            const double attack = std::min(1.0, t / 0.35);
            const double tail = i < length ? 1.0 : 1.0 - double(i - length) / release;
            const float e = float(attack * tail) * gain / float(notes.size());
            bus.add(start + i, leftFilter.process(float(l), cutoff, 0.2f) * e, rightFilter.process(float(r), cutoff, 0.2f) * e);
        }
    }
}

// A plucked saw for arpeggios and a singing square-saw lead with vibrato.
void pluck(Stereo& bus, double beat, int midi, float gain, float pan, float cutoff) {
    LowPass filter;
    const int start = beatSample(beat);
    const double frequency = noteFrequency(midi);
    double phase = 0;
    for (int i = 0; i < int(0.5 * kRate); ++i) {
        const double t = double(i) / kRate;
        phase += frequency / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const float v = filter.process(float(saw), cutoff * float(0.2 + std::exp(-t * 14.0)), 0.4f) *
                        float(std::exp(-t * 7.0) * std::min(1.0, t * 500.0)) * gain;
        bus.add(start + i, v * (1.0f - pan), v * (1.0f + pan));
    }
}

void leadNote(Stereo& bus, double beat, double beats, int midi, float gain) {
    LowPass filter;
    const int start = beatSample(beat), length = beatSample(beats);
    const double frequency = noteFrequency(midi);
    double phase = 0;
    for (int i = 0; i < length + int(0.15 * kRate); ++i) {
        const double t = double(i) / kRate;
        const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t * 3.0);
        phase += frequency * vibrato / kRate;
        const double p = phase - std::floor(phase);
        const double wave = 0.55 * (2.0 * p - 1.0) + 0.45 * (p < 0.5 ? 1.0 : -1.0);
        const double envelope = std::min(1.0, t * 60.0) *
                                (i < length ? 0.85 + 0.15 * std::exp(-t * 6.0) : std::exp(-(i - length) / (0.05 * kRate)));
        const float v = filter.process(float(wave), 2600.0f + 1200.0f * float(std::exp(-t * 4.0)), 0.3f) *
                        float(envelope) * gain;
        bus.add(start + i, v, v);
    }
}

// ---------------------------------------------------------------------------
// Effects.

// A stereo reverb of parallel combs and serial allpasses per channel.
void reverb(const Stereo& in, Stereo& out, float mix) {
    const int combs[2][4] = {{1557, 1617, 1491, 1422}, {1580, 1640, 1514, 1445}};
    const int allpasses[2][2] = {{225, 556}, {248, 579}};
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float>& x = channel == 0 ? in.left : in.right;
        std::vector<float>& y = channel == 0 ? out.left : out.right;
        std::vector<float> wet(kLength, 0.0f);
        for (int c = 0; c < 4; ++c) {
            const int delay = combs[channel][c] * 2;
            std::vector<float> buffer(size_t(delay), 0.0f);
            float damped = 0;
            for (int i = 0; i < kLength; ++i) {
                float& cell = buffer[size_t(i % delay)];
                const float output = cell;
                damped = output * 0.7f + damped * 0.3f;
                cell = x[size_t(i)] + damped * 0.82f;
                wet[size_t(i)] += output * 0.25f;
            }
        }
        for (int a = 0; a < 2; ++a) {
            const int delay = allpasses[channel][a];
            std::vector<float> buffer(size_t(delay), 0.0f);
            for (int i = 0; i < kLength; ++i) {
                float& cell = buffer[size_t(i % delay)];
                const float delayed = cell;
                const float input = wet[size_t(i)];
                cell = input + delayed * 0.5f;
                wet[size_t(i)] = delayed - input * 0.5f;
            }
        }
        for (int i = 0; i < kLength; ++i) y[size_t(i)] += wet[size_t(i)] * mix;
    }
}

// A ping-pong echo of three eighths.
void pingPong(const Stereo& in, Stereo& out, float feedback, float mix) {
    const int delay = kBeat * 3 / 2;
    std::vector<float> l(kLength, 0.0f), r(kLength, 0.0f);
    for (int i = 0; i < kLength; ++i) {
        const float fromRight = i >= delay ? r[size_t(i - delay)] : 0.0f;
        const float fromLeft = i >= delay ? l[size_t(i - delay)] : 0.0f;
        l[size_t(i)] = in.left[size_t(i)] + fromRight * feedback;
        r[size_t(i)] = fromLeft * feedback;
        out.add(i, (l[size_t(i)] - in.left[size_t(i)]) * mix, r[size_t(i)] * mix);
    }
}

void mixInto(Stereo& out, const Stereo& in, float gain) {
    for (int i = 0; i < kLength; ++i) {
        out.left[size_t(i)] += in.left[size_t(i)] * gain;
        out.right[size_t(i)] += in.right[size_t(i)] * gain;
    }
}

// ---------------------------------------------------------------------------
// The arrangement.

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

float masterFade(double beat) {
    if (beat < 375.0) return 1.0f;
    if (beat >= 387.0) return 0.0f;
    const double x = (387.0 - beat) / 12.0;
    return float(x * x);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }
    Stereo drums, bass, pads, leads, sends, master;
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
            if (beat >= 386) break;
            const bool fourOnTheFloor = inRange(beat, kBuild, kCalm) || inRange(beat, kMainTheme, kDrive) || inRange(beat, kDrive, kFinale) || inRange(beat, 339, 386);
            if (fourOnTheFloor) kick(drums, beat, 0.95f);
            else if (inRange(beat, 32, kTitle)) kick(drums, beat, 0.45f);
            else if (inRange(beat, kCalm, kMainTheme) && (q == 0 || q == 2)) kick(drums, beat, 0.6f);

            if ((inRange(beat, 97, kCalm) || inRange(beat, kMainTheme, kFinale) || inRange(beat, 339, 386)) && (q == 1 || q == 3)) {
                clap(drums, beat, 0.55f, seed++);
            }
            const bool offHats = inRange(beat, 48, kTitle) || inRange(beat, kBuild, kCalm) || inRange(beat, kMainTheme, kDrive) || inRange(beat, 339, 386);
            if (offHats) hat(drums, beat + 0.5, 0.22f, 0.05f, 0.2f, seed++);
            if (dark) {
                for (int s = 0; s < 4; ++s) hat(drums, beat + s * 0.25, s == 2 ? 0.2f : 0.1f, 0.03f, -0.3f, seed++);
            }
            if (inRange(beat, kCalm, kMainTheme)) hat(drums, beat + 0.75, 0.08f, 0.04f, 0.4f, seed++);
        }

        // Bass: eighths on the root, octave jumps in the main theme, a
        // driven sixteenth line in the dark part.
        if (inRange(b, kBuild, kCalm) || inRange(b, kMainTheme, kDrive) || b >= 339) {
            const float cutoff = inRange(b, kBuild, kCalm) ? 300.0f + 900.0f * float((b - kBuild) / 48.0) : 1100.0f;
            for (int e = 0; e < 8; ++e) {
                const double beat = b + e * 0.5;
                if (beat >= 386) break;
                const int note = chord.root + ((e % 2 == 1 && (inRange(b, kMainTheme, kDrive) || b >= 339)) ? 12 : 0);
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
    for (double phrase = 339; phrase < 387; phrase += 16) {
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
    riser(pads, 56, kTitle, 0.25f, seed++);
    riser(pads, 77, kBuild, 0.2f, seed++);
    riser(pads, 153, kMainTheme, 0.3f, seed++);
    riser(pads, 280, kDrive, 0.3f, seed++);
    riser(pads, 331, kFinale, 0.25f, seed++);

    // Effects sends and the master.
    mixInto(sends, pads, 0.6f);
    mixInto(sends, leads, 0.5f);
    mixInto(sends, drums, 0.12f);
    reverb(sends, master, 0.35f);
    pingPong(leads, master, 0.45f, 0.35f);
    mixInto(master, drums, 1.0f);
    mixInto(master, bass, 1.0f);
    mixInto(master, pads, 1.0f);
    mixInto(master, leads, 1.0f);

    // Fade out, then normalise below full scale with a gentle limiter so
    // that no sample clips.
    float peak = 0.0f;
    for (int i = 0; i < kLength; ++i) {
        const float fade = masterFade(double(i) / kBeat);
        master.left[size_t(i)] = std::tanh(master.left[size_t(i)] * fade * 0.8f);
        master.right[size_t(i)] = std::tanh(master.right[size_t(i)] * fade * 0.8f);
        peak = std::max(peak, std::max(std::fabs(master.left[size_t(i)]), std::fabs(master.right[size_t(i)])));
    }
    const float gain = peak > 0.0f ? 0.89f / peak : 1.0f;

    std::vector<int16_t> samples(size_t(kLength) * 2);
    for (int i = 0; i < kLength; ++i) {
        samples[size_t(i) * 2] = int16_t(std::lround(master.left[size_t(i)] * gain * 32767.0f));
        samples[size_t(i) * 2 + 1] = int16_t(std::lround(master.right[size_t(i)] * gain * 32767.0f));
    }

    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "music_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(dataBytes);
    std::fwrite(samples.data(), 2, samples.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
