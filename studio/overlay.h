#pragma once

#include <string>
#include <vector>

#include "demo/demo.h"
#include "studio/pass_timer.h"
#include "studio/transport.h"

// The studio's Dear ImGui overlay: the timeline strip along the bottom, the
// inspector and the timing chart. Drawn between the platform's overlay frame
// calls.

// A short name for each scene, by scene number.
const char* sceneName(int sceneId);

// The strip: sections as labelled blocks, a bar ruler, the loop range and
// the position. A click or drag on it seeks the transport. The strip's
// height in pixels. It stands `raisedBy` pixels above the window's bottom
// edge, for a lane under it.
constexpr float timelineStripHeight = 56.0f;
void drawTimelineStrip(Transport& transport, float raisedBy);

// The wall times the studio measures itself.
struct StudioTimes {
    double frameMilliseconds = 0.0;  // a drawn frame, averaged over the last ten
    double seekMilliseconds = 0.0;   // the last seek, from its key to the new picture
};

struct InspectorView {
    const Timeline& timeline;  // as the picture was drawn (the free camera in place)
    const PostSwitches& switches;
    const Transport& transport;
    bool freeCamera = false;
    const StudioTimes& times;
    const PassTimer& timer;
    // What the strip and any lane under it take at the window's bottom.
    float bottomBand = timelineStripHeight;
};
void drawInspector(const InspectorView& view);
// The errors alone, shown even with the inspector closed.
void drawMessages(const std::vector<std::string>& messages);
