// Decoding speed of our PNG decoder against libpng, on a 1024 x 1024 RGB image
// and a 1280 x 128 8-bit palette image, with the ratio printed at the end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "support/libpng_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Smooth colour fields with a little grain: compresses like a real picture.
Bytes photographLike() {
    // A fixed seed and a linear congruential step give the same grain on every run, so the encoded
    // file is identical each time; colour type 2 is PNG's 8-bit RGB.
    const unsigned w = 1024, h = 1024;
    Bytes rgb(size_t(w) * h * 3);
    uint32_t state = 12345;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top four bits of the state, less 8, give a grain from -8 to 7.
            const int grain = int(state >> 28) - 8;
            const float u = x / float(w), v = y / float(h);
            const float r = 0.5f + 0.5f * std::sin(6.0f * u + 2.0f * v);
            const float g = 0.5f + 0.5f * std::sin(4.0f * v - 3.0f * u * v);
            const float b = 0.5f + 0.5f * std::cos(5.0f * (u - v));
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // Each channel spans 0 to 230 before the grain, so the clamp only bites at the bottom:
            // r = 0 with grain -8 gives -8, stored as 0.
            p[0] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, r * 230.0f + grain)));
            p[1] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, g * 230.0f + grain)));
            p[2] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, b * 230.0f + grain)));
        }
    }
    return encodeWithLibpng(rgb, w, h, 2);
}

// Lettering-like shapes over 256 palette entries, as the caption images are.
Bytes captionLike() {
    const unsigned w = 1280, h = 128;
    Bytes indices(size_t(w) * h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            // d is the distance in rows from a sine curve centred on row 64 that swings 40 rows
            // each way.
            const float d = std::fabs(std::sin(x * 0.031f) * 40.0f + 64.0f - float(y));
            // Within 20 rows of the curve the index falls from 255 by 12 a row (d = 5 gives 195);
            // farther away it is 0.
            indices[size_t(y) * w + x] = static_cast<uint8_t>(d < 20.0f ? 255 - d * 12.0f : 0);
        }
    }
    // All 768 palette bytes are 255, so the 256 entries share one colour and only the indices
    // differ.
    Bytes palette(256 * 3, 255);
    return encodeWithLibpng(indices, w, h, 3, palette);
}

// Both images are built and encoded once, on the first call, and shared by both benchmarks; 0
// picks the photograph and any other value the caption.
const Bytes& image(int which) {
    static const Bytes photograph = photographLike();
    static const Bytes caption = captionLike();
    return which == 0 ? photograph : caption;
}

void ours(benchmark::State& state) {
    const Bytes& file = image(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Bytes pixels;
        unsigned w = 0, h = 0;
        benchmark::DoNotOptimize(decodePng(pixels, w, h, file.data(), file.size(), true));
        benchmark::DoNotOptimize(pixels.data());
    }
    // Throughput is counted over the compressed file's bytes, not the decoded pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void libpng(benchmark::State& state) {
    const Bytes& file = image(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Bytes pixels;
        unsigned w = 0, h = 0;
        std::string error;
        benchmark::DoNotOptimize(decodeWithLibpng(file, pixels, w, h, error));
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

BENCHMARK(ours)->Arg(0)->Arg(1)->ArgName("image")->Unit(benchmark::kMillisecond);
BENCHMARK(libpng)->Arg(0)->Arg(1)->ArgName("image")->Unit(benchmark::kMillisecond);

// Keeps each run's time so that the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Times are kept under the benchmark's full name, such as "ours/image:0", in the
        // milliseconds the benchmarks report in.
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* names[2] = {"1024 x 1024 RGB", "1280 x 128 palette"};
    for (int i = 0; i < 2; ++i) {
        // A benchmark left out by a filter reads as 0 here, since the map's [] inserts a zero; a 0
        // for libpng skips the line.
        const double ourTime = reporter.times["ours/image:" + std::to_string(i)];
        const double theirTime = reporter.times["libpng/image:" + std::to_string(i)];
        if (theirTime > 0.0) {
            // For example, ours at 12 ms and libpng at 4 ms print 3.0.
            std::printf("%-20s ours %.2f ms, libpng %.2f ms: ours takes %.1f times as long (%zu bytes)\n", names[i],
                        ourTime, theirTime, ourTime / theirTime, image(i).size());
        }
    }
    benchmark::Shutdown();
    return 0;
}
