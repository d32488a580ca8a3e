// What the studio's timeline panel costs away from the GPU:
//  - the lanes' sampling of the whole production, which runs at the start
//    and after every change of the schedule's code: every driven value at
//    every frame of the 50 fps seek grid and the key marks of the tracks,
//    beside the timeline stepped over the same frames alone;
//  - the soundtrack's envelope, computed once after the music is decoded.
//
//   lanes_benchmark [RUNS] [MP3]
//
// Each figure is the median of RUNS (default 9) runs, wall and processor
// time. No X server needed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "median_runs.h"
#include "studio/edit/key_edits.h"
#include "studio/strip/lanes.h"
#include "studio/strip/waveform.h"
#include "timeline/production_clock.h"

namespace {

void row(const char* what, const MedianTimes& measured) {
    std::printf("| %s | %.2f | %.2f |\n", what, measured.wall, measured.processor);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string music = argc > 2 ? argv[2] : MUSIC_PATH;
    const long frames = laneFrameCount();
    // Where each run leaves a result, so that no work is optimised away.
    volatile float sink = 0.0f;

    std::printf("The studio's lanes and waveform, median of %d runs, ms\n\n", runs);
    std::printf("| work | wall | CPU |\n|---|---:|---:|\n");

    const MedianTimes stepped = medianOfRuns(runs, [&] {
        Timeline timeline;
        timeline.initTimeline();
        for (long frame = 0; frame < frames; ++frame) timeline.updateTimeline(frameTime(frame, seekFramesPerSecond));
        sink = timeline.sceneParameters.sceneFade;
    });
    char what[160];
    std::snprintf(what, sizeof what, "the timeline alone over the %ld grid frames", frames);
    row(what, stepped);

    Lanes lanes;
    const MedianTimes sampled = medianOfRuns(runs, [&] {
        lanes.resample();
        sink = lanes.curve(0).highest;
    });
    std::snprintf(what, sizeof what, "lanes resample: %d values at every grid frame, with the key marks",
                  drivenValueCount);
    row(what, sampled);

    // As the studio resamples after every step of a key's drag: the keys
    // the source tree's files hold, evaluated in place of the built-in ones.
    KeyEdits edits(SOURCE_DIR);
    std::string report;
    if (edits.load(report)) {
        const MedianTimes edited = medianOfRuns(runs, [&] {
            lanes.resample(builtInScheduleCode(), edits.trackEdits());
            sink = lanes.curve(0).highest;
        });
        row("lanes resample with the keys of the source tree's files (each step of a key's drag)", edited);
    } else {
        std::printf("\n(the source tree's key arrays cannot be read: %s)\n", report.c_str());
    }

    MusicPlayer player;
    if (player.load(music.c_str()) == musicLoaded) {
        const PcmView pcm = soundtrackPcm(player);
        SoundtrackEnvelope envelope;
        const MedianTimes enveloped = medianOfRuns(runs, [&] {
            envelope = envelopeOf(pcm, frames);
            sink = envelope.peak.empty() ? 0.0f : envelope.peak[0];
        });
        std::snprintf(what, sizeof what, "soundtrack envelope: %.1f s of 44100 Hz stereo, peak and RMS per frame",
                      static_cast<double>(pcm.sampleFrames) / 44100.0);
        row(what, enveloped);
    } else {
        std::printf("\n(no soundtrack at %s: the envelope is not measured)\n", music.c_str());
    }
    player.stop();
    return 0;
}
