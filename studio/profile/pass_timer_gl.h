#pragma once

#include <map>
#include <string>
#include <vector>

#include "gl/gl_functions.h"
#include "studio/profile/windowed_average.h"

// Where a frame's GPU time goes: a pair of timer stamps around each pass,
// read back a few frames later (so that reading never waits for the GPU)
// and averaged over the last few frames (WindowedAverage) per pass name.
class PassTimer : public GLFunctions {
public:
    explicit PassTimer(GLProcLookup lookup);

    // False when the context has no timer queries; then nothing is measured.
    bool available() const { return available_; }

    // Opens and closes one frame's measurement; passes in between.
    void beginFrame();
    void endFrame();
    // Around one pass; the name is copied.
    void beginPass(const std::string& name);
    void endPass();

    // Reads, oldest first, every measured frame the GPU has finished,
    // without waiting for one that it has not. Called once a turn of the
    // studio's loop: a paused studio draws no further frames, and without
    // this the frames drawn just before the pause (a seek's among them)
    // would wait for three more to be read, showing an older frame's passes
    // meanwhile.
    void collectFinished();

    struct Row {
        std::string name;
        double milliseconds = 0.0;  // the average over the window
    };
    // The passes of the last frame read back, in their order, with averages.
    const std::vector<Row>& rows() const { return rows_; }

private:
    struct Pass {
        std::string name;
        GLuint begin = 0, end = 0;
    };
    struct Slot {
        std::vector<Pass> passes;
        bool pending = false;
    };
    void collect(Slot& slot);
    GLuint nextQuery();

    bool available_ = false;
    static constexpr int kSlots = 3;
    Slot slots_[kSlots];
    int current_ = 0;
    bool open_ = false;
    std::vector<GLuint> spare_;
    std::map<std::string, WindowedAverage> averages_;  // per pass name
    std::vector<Row> rows_;
};
