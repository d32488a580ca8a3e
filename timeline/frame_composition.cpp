// The drawing half of a frame.

#include <GL/gl.h>

#include "timeline/demo.h"

void Demo::frame(float t) {
    updateTimeline(t);
    drawFrame(t);
}

void Demo::drawFrame(float /*t*/) {
    // The last pass of a frame writes the window's back buffer and clears it
    // first; until the passes exist, the frame is that clear alone.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
