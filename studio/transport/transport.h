#pragma once

// The studio's transport: where in the production it stands, whether it
// plays, and every jump a key or the timeline strip asks for. GL-free.
//
// Every jump lands on a frame of the seek grid, 50 frames a second: a beat
// (0.48 s) is 24 of its frames, so beats, bars and section starts are all
// grid frames, and the picture after a jump is exactly the capture tool's
// frame at that time at 50 frames a second. Playback holds at the
// production's end.

#include "timeline/production_clock.h"
#include "timeline/sections.h"

// The seek grid frame nearest to a time, and the time of a grid frame as a
// run on the grid computes it.
long seekFrameNear(double seconds);
inline float seekFrameTime(long frame) { return frameTime(frame, seekFramesPerSecond); }

// The first grid frame that shows a scene: its section's thresholds are
// strict, so the frame at the start beat itself still shows the scene before.
long sceneStartFrame(Scene scene);

// The beat position of a time (fractional), and the bar (from 1) and beat in
// the bar (from 1) a musician counts.
double beatAt(double seconds);
struct BarBeat {
    int bar = 1;
    int beat = 1;
};
BarBeat barBeatAt(double seconds);

// A range that playback repeats while it is set.
struct LoopRange {
    bool set = false;
    double in = 0.0;
    double out = 0.0;
};

// The loop's in and out marks, each only once it was made, and whether the
// loop is on: what a session keeps of it.
struct LoopMarks {
    bool haveIn = false;
    double in = 0.0;
    bool haveOut = false;
    double out = 0.0;
    bool looping = false;
};

class Transport {
public:
    double position() const { return position_; }
    // The time the timeline is given for the current position.
    float frameTime() const { return static_cast<float>(position_); }
    bool playing() const { return playing_; }
    const LoopRange& loop() const { return loop_; }

    void setPlaying(bool playing);
    void togglePlaying() { setPlaying(!playing_); }

    // Moves on by `seconds` of playing (nothing while paused): wraps from
    // the loop's out point to its in point, holds at the production's end.
    void advance(double seconds);

    // Jumps, each to a grid frame.
    void seekTo(double seconds);
    void seekToFrame(long frame);
    // To the next (+1) or previous (-1) beat or bar start: from between two,
    // to the one in that direction; from on one, to its neighbour.
    void stepBeats(int direction);
    void stepBars(int direction);
    // To the next section start after the position, or the last one before it.
    void nextSection();
    void previousSection();
    void jumpToScene(Scene scene) { seekToFrame(sceneStartFrame(scene)); }

    // The loop range: the in and out points at the position; a range whose
    // out is not after its in is not set. Clearing leaves the marks.
    void markIn();
    void markOut();
    void clearLoop() { loop_.set = false; }
    LoopMarks loopMarks() const;
    // Puts kept marks back: the loop is on when it was and the marks still
    // make a range.
    void restoreLoopMarks(const LoopMarks& marks);

    // True once after each jump (a seek, or the loop wrapping): the picture
    // has to be replayed from 0, and the music moved.
    bool takeJump();

private:
    void jumpTo(double seconds);
    void stepGrid(long framesPerStep, int direction);
    void updateLoop();

    double position_ = 0.0;
    bool playing_ = true;
    bool jumped_ = true;  // the first picture is a jump to 0
    double markIn_ = 0.0;
    double markOut_ = 0.0;
    bool haveIn_ = false;
    bool haveOut_ = false;
    LoopRange loop_;
};
