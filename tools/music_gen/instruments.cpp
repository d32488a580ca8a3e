// The instruments of the soundtrack, synthesised sample by sample.

#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace {

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    // Advances the 32-bit xorshift state (shifts 13, 17, 5) and maps it onto about -1 to 1. A
    // nonzero state never becomes zero, but a seed of 0 stays 0 and yields a constant -1.
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Equal temperament from MIDI note 69 at 440 Hz, with 12 notes to each doubling: note 57 gives 220
// Hz and note 33 gives 55 Hz.
double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A resonant low-pass (state-variable), run sample by sample.
struct LowPass {
    // This state carries from one sample to the next, so each note builds its own filter and
    // starts from rest.
    float low = 0, band = 0;
    float process(float in, float cutoff, float resonance) {
        // The tuning coefficient comes from the cutoff, which is held at 12 kHz or below; at 1000
        // Hz, f is 2 sin(0.0712), about 0.142.
        const float f = float(2.0 * std::sin(kPi * std::min(cutoff, 12000.0f) / kRate));
        // Damping: resonance 0 damps fully, and values towards 1 damp less and raise a peak at the
        // cutoff.
        const float q = 1.0f - resonance;
        // low and band update in this order, each from the other's newest value; high is what
        // remains of the input after both, and only low is returned.
        low += f * band;
        const float high = in - low - q * band;
        band += f * high;
        return low;
    }
};

}  // namespace

void kick(Stereo& bus, double beat, float gain) {
    const int start = beatSample(beat);
    double phase = 0;
    for (int i = 0; i < int(0.45 * kRate); ++i) {
        const double t = double(i) / kRate;
        // Pitch falls from 155 Hz towards 45 Hz; after 1/28 s it is near 85 Hz. Amplitude
        // meanwhile decays at a rate of 7.5 per second.
        const double frequency = 45.0 + 110.0 * std::exp(-t * 28.0);
        // Phase is accumulated rather than computed from t, so the falling pitch bends without
        // jumps.
        phase += 2.0 * kPi * frequency / kRate;
        const float body = float(std::sin(phase) * std::exp(-t * 7.5));
        // A click of 90 samples (about 2 ms) falls linearly from 0.35 to 0 and gives the attack
        // its edge.
        const float click = i < 90 ? float((90 - i) / 90.0 * 0.35) : 0.0f;
        const float v = (body + click) * gain;
        // Both sides are equal; add drops samples that fall outside the bus.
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
        // Noise minus its own low-passed part keeps what lies above roughly 900 Hz.
        const float band = n - tone.process(n, 900.0f, 0.3f);
        // The clap decays at 16 per second. In the first 30 ms, each 10 ms holds 4 ms at full
        // level and 6 ms at 0.3, which makes the bursts. The left side plays at 0.9 of the right.
        const float v = float(band * std::exp(-t * 16.0) * bursts) * gain;
        bus.add(start + i, v * 0.9f, v);
    }
}

void hat(Stereo& bus, double beat, float gain, float decay, float pan, uint32_t seed) {
    Noise noise(seed);
    float previous = 0;
    const int start = beatSample(beat);
    // A hat lasts six decay times: decay 0.05 s gives 0.3 s (13230 samples), by which point the
    // envelope has fallen to about 0.0025.
    for (int i = 0; i < int(decay * 6.0f * kRate); ++i) {
        const float n = noise.next();
        const float high = n - previous;  // a crude high-pass
        previous = n;
        const float v = float(high * std::exp(-double(i) / kRate / decay)) * gain;
        // Left is scaled by 1 - pan and right by 1 + pan: pan 0.2 gives 0.8 and 1.2, and pan 0
        // leaves both sides at the gain.
        bus.add(start + i, v * (1.0f - pan), v * (1.0f + pan));
    }
}

void crash(Stereo& bus, double beat, float gain, uint32_t seed) {
    Noise noise(seed);
    float previous = 0;
    const int start = beatSample(beat);
    for (int i = 0; i < int(2.5 * kRate); ++i) {
        const float n = noise.next();
        // Only 0.6 of the previous sample is taken away, a softer high-pass than the hat's. Over
        // 2.5 s at a decay of 1.8 per second the crash ends near 0.011.
        const float high = n - previous * 0.6f;
        previous = n;
        const float v = float(high * std::exp(-double(i) / kRate * 1.8)) * gain;
        bus.add(start + i, v * 0.8f, v);
    }
}

void riser(Stereo& bus, double fromBeat, double toBeat, float gain, uint32_t seed) {
    Noise noise(seed);
    LowPass filter;
    const int start = beatSample(fromBeat), end = beatSample(toBeat);
    // When toBeat is not after fromBeat, the loop runs no samples.
    for (int i = start; i < end; ++i) {
        const float x = float(i - start) / float(end - start);
        // x runs from 0 at fromBeat towards 1 at toBeat. Both the cutoff (300 Hz up to 7300 Hz)
        // and the level follow x squared, so the noise swells late.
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
    // The note sounds for its length plus a 20 ms release (882 samples), with a 2.5 ms attack and
    // a linear fade to zero in the release.
    for (int i = 0; i < length + int(0.02 * kRate); ++i) {
        phase += frequency / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double square = phase - std::floor(phase) < 0.5 ? 1.0 : -1.0;
        const double t = double(i) / kRate;
        const double envelope = std::min(1.0, t * 400.0) * (i < length ? 1.0 : std::max(0.0, 1.0 - (i - length) / (0.02 * kRate)));
        // The cutoff starts at the given value and settles to 0.35 of it, at a rate of 9 per
        // second.
        const float sweep = cutoff * float(0.35 + 0.65 * std::exp(-t * 9.0));
        float v = filter.process(float(0.6 * saw + 0.4 * square), sweep, 0.55f);
        // Soft clipping, scaled so that an input of 1 still comes out at 1. More drive flattens
        // the wave further; drive must not be 0, since that divides by tanh(0).
        v = std::tanh(v * drive) / std::tanh(drive);
        v *= float(envelope) * gain;
        bus.add(start + i, v, v);
    }
}

void padChord(Stereo& bus, double beat, double beats, const std::vector<int>& notes, float gain, float cutoff) {
    const int start = beatSample(beat), length = beatSample(beats);
    const int release = int(0.8 * kRate);
    // Each note is rendered whole with its own filters, and the notes sum on the bus; an empty
    // list renders nothing.
    for (size_t n = 0; n < notes.size(); ++n) {
        LowPass leftFilter, rightFilter;
        const double frequency = noteFrequency(notes[n]);
        // Three saws per note: the second about 0.35% sharp and the third about 0.34% flat. Note n
        // starts its first saw at phase 0.1 n, so the notes do not start in step.
        double phases[3] = {0.1 * double(n), 0.37, 0.71};
        const double detune[3] = {1.0, 1.0035, 0.9966};
        for (int i = 0; i < length + release; ++i) {
            const double t = double(i) / kRate;
            double l = 0, r = 0;
            for (int k = 0; k < 3; ++k) {
                phases[k] += frequency * detune[k] / kRate;
                const double saw = 2.0 * (phases[k] - std::floor(phases[k])) - 1.0;
                // The left side turns the flat saw down to 0.4 and the right side turns down the
                // sharp one, which spreads the voice in stereo.
                l += saw * (k == 2 ? 0.4 : 1.0);
                r += saw * (k == 1 ? 0.4 : 1.0);
            }
            // Attack over 0.35 s, then a linear release over 0.8 s once the length is reached.
            const double attack = std::min(1.0, t / 0.35);
            const double tail = i < length ? 1.0 : 1.0 - double(i - length) / release;
            // The gain is shared among the notes: with four notes, each gets a quarter.
            const float e = float(attack * tail) * gain / float(notes.size());
            bus.add(start + i, leftFilter.process(float(l), cutoff, 0.2f) * e, rightFilter.process(float(r), cutoff, 0.2f) * e);
        }
    }
}

void pluck(Stereo& bus, double beat, int midi, float gain, float pan, float cutoff) {
    LowPass filter;
    const int start = beatSample(beat);
    const double frequency = noteFrequency(midi);
    double phase = 0;
    // Each pluck lasts half a second, with a 2 ms attack and a decay rate of 7 per second.
    for (int i = 0; i < int(0.5 * kRate); ++i) {
        const double t = double(i) / kRate;
        phase += frequency / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        // The cutoff starts at 1.2 times cutoff and falls towards 0.2 times it, so the tone
        // darkens as it fades.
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
        // Vibrato of 0.4% at 5.5 Hz, faded in over the first third of a second.
        const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t * 3.0);
        phase += frequency * vibrato / kRate;
        const double p = phase - std::floor(phase);
        // A mix of saw (0.55) and square (0.45) taken from the same phase.
        const double wave = 0.55 * (2.0 * p - 1.0) + 0.45 * (p < 0.5 ? 1.0 : -1.0);
        // Attack takes 1/60 s, and during the note the level sinks from 1 towards 0.85. Over the
        // 150 ms tail it falls with a 50 ms time constant, reaching about 0.05 at the end.
        const double envelope = std::min(1.0, t * 60.0) *
                                (i < length ? 0.85 + 0.15 * std::exp(-t * 6.0) : std::exp(-(i - length) / (0.05 * kRate)));
        // The cutoff opens at 3800 Hz and settles towards 2600 Hz.
        const float v = filter.process(float(wave), 2600.0f + 1200.0f * float(std::exp(-t * 4.0)), 0.3f) *
                        float(envelope) * gain;
        bus.add(start + i, v, v);
    }
}
