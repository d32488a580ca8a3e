#pragma once

#include <functional>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "studio/profile/pass_timer_gl.h"
#include "studio/transport/transport.h"

// The studio's Dear ImGui overlay: the inspector and the timing chart (the
// strip along the bottom is the TimelinePanel's). Drawn between the
// platform's overlay frame calls.

// The wall times the studio measures itself.
struct StudioTimes {
    double frameMilliseconds = 0.0;  // a drawn frame, averaged over the last ten
    double seekMilliseconds = 0.0;   // the last seek, from its key to the new picture
};

// A section another part of the studio adds to the inspector's window (the
// markers and lanes, the buffer views): drawn inside the window, after the
// inspector's own, in the order given.
using InspectorSection = std::function<void()>;

struct InspectorView {
    const Timeline& timeline;  // as the picture was drawn (the free camera in place)
    const PostSwitches& switches;
    const Transport& transport;
    bool freeCamera = false;
    const StudioTimes& times;
    const PassTimer& timer;
    float bottomPanelHeight = 0.0f;  // the strip and the lanes, which the windows stay clear of
    std::vector<InspectorSection> sections = {};
};
void drawInspector(const InspectorView& view);
// The errors alone, shown even with the inspector closed.
void drawMessages(const std::vector<std::string>& messages);
