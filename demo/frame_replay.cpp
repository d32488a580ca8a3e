#include "demo/frame_replay.h"

#include "demo/scene_table.h"

bool frameReadsEarlierFrames(const Demo& demo, float t) {
    return sceneRow(chooseScene(t, demo.timeline().beatLength)).trails == Trails::fedBack;
}

void stepFrame(Demo& demo, float t, long framesUntilKept, float keptTime) {
    const bool draw = framesUntilKept <= 0 ||
                      (framesUntilKept <= trailWarmUpFrames && frameReadsEarlierFrames(demo, keptTime));
    if (draw) {
        demo.frame(t);
    } else {
        demo.stepTimeline(t);
    }
}

void Demo::restart() {
    // The edited keys are the schedule's, not a state of the run.
    const TrackEdits edits = timeline_.trackEdits;
    timeline_ = Timeline();
    timeline_.trackEdits = edits;
    schedule_.init(timeline_);
    clearCarriedImages();
}

void Demo::replayTo(float t, double framesPerSecond) { replayMoment(*this, t, framesPerSecond, MomentOptions{}); }

void replayMoment(Demo& demo, float t, double framesPerSecond, const MomentOptions& keptFrame) {
    demo.restart();
    // The grid frames strictly before t; t itself is the kept frame after them.
    long before = 0;
    while (frameTime(before, framesPerSecond) < t) ++before;
    for (long n = 0; n < before; ++n) stepFrame(demo, frameTime(n, framesPerSecond), before - n, t);
    // A frame: its timeline half, then its drawing half.
    demo.stepTimeline(t);
    demo.drawMoment(t, keptFrame);
}

void Demo::clearCarriedImages() {
    // The frame relies on the clear colour it set last; keep it.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.halfTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);  // fringeColour
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT5);  // postColour, the layer buffer
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}
