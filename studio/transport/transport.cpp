/*
 * Maps between seconds and the seek grid, and moves the transport along it. Every seek ends in
 * seekToFrame(), which clamps to the last grid frame at or before the production's end, sets the
 * position to that frame's time and raises jumped_ for takeJump(). Beat and bar steps, section
 * jumps and loop wraps all go through it; only advance() moves the position continuously. The in
 * and out marks are kept apart from loop_, which updateLoop() derives from them.
 */
#include "studio/transport/transport.h"

#include <cmath>

#include "timeline/timeline.h"

namespace {

constexpr double kBeatSeconds = seekFramesPerBeat / seekFramesPerSecond;
// A position counts as on a grid point within this many grid frames
// (a float time read back as double is off by far less).
constexpr double kOnPoint = 1e-3;

double gridFrames(double seconds) { return seconds * seekFramesPerSecond; }

// Floored, so the last frame's time never passes the production's end.
long lastFrame() { return static_cast<long>(std::floor(productionEndTime * seekFramesPerSecond)); }

}  // namespace

long seekFrameNear(double seconds) {
    // Rounds to the nearest frame, then clamps: any negative time gives frame 0.
    const long frame = std::lround(gridFrames(seconds));
    return frame < 0 ? 0 : frame > lastFrame() ? lastFrame() : frame;
}

long sceneStartFrame(Scene scene) {
    const int beat = sectionStartBeat(scene);
    // A negative start beat gives frame 0.
    if (beat < 0) return 0;
    // Thresholds are strict, so the walk goes forward one frame at a time from the start beat
    // until chooseScene names this scene, stopping at the last frame if it never does.
    long frame = beat * seekFramesPerBeat;
    while (frame < lastFrame() && chooseScene(seekFrameTime(frame), productionBeatLength) != static_cast<int>(scene)) ++frame;
    return frame;
}

double beatAt(double seconds) { return seconds / kBeatSeconds; }

BarBeat barBeatAt(double seconds) {
    // The nudge, kOnPoint grid frames expressed in beats, keeps a time read back a hair below a
    // beat from counting as the beat before; beat index 0 gives bar 1, beat 1.
    const long beat = static_cast<long>(std::floor(beatAt(seconds) + kOnPoint / seekFramesPerBeat));
    BarBeat result;
    result.bar = static_cast<int>(beat / beatsPerBar) + 1;
    result.beat = static_cast<int>(beat % beatsPerBar) + 1;
    return result;
}

void Transport::setPlaying(bool playing) {
    if (playing && position_ >= productionEndTime) jumpTo(0.0);  // play again from the top
    playing_ = playing;
}

void Transport::advance(double seconds) {
    if (!playing_ || seconds <= 0.0) return;
    const double next = position_ + seconds;
    // Wraps only when this step crosses the out point from before it; a position already at or
    // past out plays on toward the end.
    if (loop_.set && position_ < loop_.out && next >= loop_.out) {
        jumpTo(loop_.in);
        return;
    }
    if (next >= productionEndTime) {
        // Stops exactly at the end and pauses; a later setPlaying(true) then restarts from 0.
        position_ = productionEndTime;
        playing_ = false;
        return;
    }
    position_ = next;
}

void Transport::seekTo(double seconds) { seekToFrame(seekFrameNear(seconds)); }

void Transport::seekToFrame(long frame) {
    frame = frame < 0 ? 0 : frame > lastFrame() ? lastFrame() : frame;
    position_ = static_cast<double>(frame) / seekFramesPerSecond;
    jumped_ = true;
}

void Transport::jumpTo(double seconds) { seekTo(seconds); }

void Transport::stepGrid(long framesPerStep, int direction) {
    // The position measured in steps; e.g. frame 48 with 24 frames a step gives 2.0.
    const double at = gridFrames(position_) / static_cast<double>(framesPerStep);
    const double nearest = std::round(at);
    long step;
    // Within kOnPoint frames of a step counts as on it, so the move goes to its neighbour: at
    // frame 48.0005 with 24 a step, +1 lands on frame 72. At frame 50, at is about 2.08, so +1
    // takes the ceiling (frame 72) and -1 the floor (frame 48).
    if (std::fabs(at - nearest) * static_cast<double>(framesPerStep) < kOnPoint) {
        step = static_cast<long>(nearest) + (direction > 0 ? 1 : -1);
    } else {
        step = static_cast<long>(direction > 0 ? std::ceil(at) : std::floor(at));
    }
    seekToFrame(step * framesPerStep);
}

void Transport::stepBeats(int direction) { stepGrid(seekFramesPerBeat, direction); }

void Transport::stepBars(int direction) { stepGrid(seekFramesPerBeat * beatsPerBar, direction); }

void Transport::nextSection() {
    const double here = gridFrames(position_);
    for (const SceneSection& section : sceneSections) {
        const long start = sceneStartFrame(section.scene);
        // The first start in the list's order that lies more than kOnPoint frames ahead is taken;
        // with none, the position stays where it is.
        if (static_cast<double>(start) > here + kOnPoint) {
            seekToFrame(start);
            return;
        }
    }
}

void Transport::previousSection() {
    const double here = gridFrames(position_);
    long target = 0;
    for (const SceneSection& section : sceneSections) {
        const long start = sceneStartFrame(section.scene);
        // Keeps the last start in list order that lies behind the position; with none, the target
        // stays frame 0.
        if (static_cast<double>(start) < here - kOnPoint) target = start;
    }
    seekToFrame(target);
}

void Transport::markIn() {
    markIn_ = position_;
    haveIn_ = true;
    updateLoop();
}

void Transport::markOut() {
    markOut_ = position_;
    haveOut_ = true;
    updateLoop();
}

void Transport::updateLoop() {
    loop_.in = markIn_;
    loop_.out = markOut_;
    // An out at or before the in leaves the loop off, even with both marks made.
    loop_.set = haveIn_ && haveOut_ && markOut_ > markIn_;
}

LoopMarks Transport::loopMarks() const { return LoopMarks{haveIn_, markIn_, haveOut_, markOut_, loop_.set}; }

void Transport::restoreLoopMarks(const LoopMarks& marks) {
    haveIn_ = marks.haveIn;
    markIn_ = marks.in;
    haveOut_ = marks.haveOut;
    markOut_ = marks.out;
    updateLoop();
    // A restored range is on only if it was looping when kept and the marks still make a range.
    loop_.set = loop_.set && marks.looping;
}

bool Transport::takeJump() {
    // Reading clears the flag, so each jump is reported exactly once.
    const bool jumped = jumped_;
    jumped_ = false;
    return jumped;
}
