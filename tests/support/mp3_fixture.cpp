/*
 * Makes MP3 fixtures: tone synthesizes a sine, and encodeMp3 writes the samples to a raw file
 * under temporaryPath, has lame encode it, then removes the raw file.
 */
#include "support/mp3_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "support/child_process.h"

// The process id keeps parallel test processes from sharing files.
std::string temporaryPath(const std::string& name) { return "/tmp/kalmerion-music-" + std::to_string(getpid()) + "-" + name; }

// Encodes 16-bit samples (interleaved when stereo) with lame.
std::string encodeMp3(const std::string& name, const std::vector<int16_t>& samples, int rate, bool stereo) {
    const std::string raw = temporaryPath(name + ".raw"), mp3 = temporaryPath(name + ".mp3");
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                               std::streamsize(samples.size() * 2));
    char khz[16];
    // lame takes the rate in kHz: 44100 becomes 44.1, 48000 becomes 48.
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    const Finished lame = runProgram("lame", {"--quiet", "-r", "-s", khz, "--signed", "--little-endian", "--bitwidth",
                                              "16", "-m", stereo ? "s" : "m", "-b", "128", raw, mp3});
    // A failed encode fails the test, but the path is still returned.
    EXPECT_EQ(lame.status, 0) << "lame: " << lame.errors;
    std::remove(raw.c_str());
    return mp3;
}

std::vector<int16_t> tone(double seconds, int rate, bool stereo, double frequency) {
    std::vector<int16_t> samples;
    // count truncates, and stereo pushes each sample twice, so the vector holds count or 2 * count
    // values.
    const int count = int(seconds * rate);
    for (int i = 0; i < count; ++i) {
        const int16_t v = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        samples.push_back(v);
        if (stereo) samples.push_back(v);
    }
    return samples;
}

