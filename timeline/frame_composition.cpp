// The drawing half of a frame.

#include <GL/gl.h>

#include "timeline/demo.h"

void Demo::frame(float t) {
    updateTimeline(t);
    drawFrame(t);
}

void Demo::drawFrame(float /*t*/) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
