/*
 * Mixes the four buses into one stereo master. Pads, leads and a little of the drums are summed
 * into a send, and a comb-and-allpass reverb adds that send to the master. The leads' left channel
 * alone feeds a ping-pong echo into the master, and then every bus is added dry at full level.
 * Each effect adds into its output rather than overwriting it, and the loops index every buffer up
 * to kLength.
 */
#include "mixer.h"

#include <vector>

namespace {

// A stereo reverb of parallel combs and serial allpasses per channel.
void reverb(const Stereo& in, Stereo& out, float mix) {
    const int combs[2][4] = {{1557, 1617, 1491, 1422}, {1580, 1640, 1514, 1445}};
    const int allpasses[2][2] = {{225, 556}, {248, 579}};
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float>& x = channel == 0 ? in.left : in.right;
        std::vector<float>& y = channel == 0 ? out.left : out.right;
        std::vector<float> wet(kLength, 0.0f);
        for (int c = 0; c < 4; ++c) {
            // Comb delays are doubled from the table: 1557 gives 3114 samples, about 71 ms. The
            // right channel's slightly longer delays keep the two sides apart.
            const int delay = combs[channel][c] * 2;
            std::vector<float> buffer(size_t(delay), 0.0f);
            float damped = 0;
            for (int i = 0; i < kLength; ++i) {
                float& cell = buffer[size_t(i % delay)];
                const float output = cell;
                // A one-pole low-pass inside the loop makes the highs die faster than the lows.
                // The 0.82 feedback sets the decay, and the four combs are summed at a quarter
                // each.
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
                // Each allpass works in place on the summed combs, smearing the echoes in time.
                cell = input + delayed * 0.5f;
                wet[size_t(i)] = delayed - input * 0.5f;
            }
        }
        for (int i = 0; i < kLength; ++i) y[size_t(i)] += wet[size_t(i)] * mix;
    }
}

// A ping-pong echo of three eighths.
void pingPong(const Stereo& in, Stereo& out, float feedback, float mix) {
    // 1.5 beats: 31752 samples at 21168 per beat.
    const int delay = kBeat * 3 / 2;
    std::vector<float> l(kLength, 0.0f), r(kLength, 0.0f);
    for (int i = 0; i < kLength; ++i) {
        const float fromRight = i >= delay ? r[size_t(i - delay)] : 0.0f;
        const float fromLeft = i >= delay ? l[size_t(i - delay)] : 0.0f;
        // Only the left input feeds the echo. With feedback 0.45, an impulse x on the left returns
        // on the right after one delay at 0.45x, then on the left after two delays at 0.2025x, and
        // so on. Subtracting the dry input leaves only the echoes.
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

}  // namespace

Stereo mixDown(const Buses& buses) {
    Stereo sends, master;
    mixInto(sends, buses.pads, 0.6f);
    mixInto(sends, buses.leads, 0.5f);
    mixInto(sends, buses.drums, 0.12f);
    reverb(sends, master, 0.35f);
    pingPong(buses.leads, master, 0.45f, 0.35f);
    mixInto(master, buses.drums, 1.0f);
    mixInto(master, buses.bass, 1.0f);
    mixInto(master, buses.pads, 1.0f);
    mixInto(master, buses.leads, 1.0f);
    return master;
}
