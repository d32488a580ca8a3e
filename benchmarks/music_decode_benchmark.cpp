// Loading and decoding the soundtrack with our player against the mpg123
// command decoding the same file to a WAV file, in one run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/music_player.h"

namespace {

void musicPlayerLoad(benchmark::State& state) {
    for (auto _ : state) {
        MusicPlayer music;
        benchmark::DoNotOptimize(music.load(MUSIC_PATH));
        benchmark::DoNotOptimize(music.pcmBuffer);
    }
}

void mpg123Command(benchmark::State& state) {
    const std::string output = "/tmp/kalmerion-benchmark-" + std::to_string(getpid()) + ".wav";
    const std::string command = "mpg123 -q -w '" + output + "' '" MUSIC_PATH "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mpg123 failed");
            break;
        }
    }
    std::remove(output.c_str());
}

BENCHMARK(musicPlayerLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(mpg123Command)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
