#pragma once

// The studio's panel along the bottom of the window: the timeline strip (a
// ruler of beats, the soundtrack's loudness with bars and beats as the
// grid, the sections as blocks, the markers, the loop and the position) and
// under it the lanes: the profile's, once one is taken, then the curves of
// the values the schedule drives. Both
// zoom with the mouse wheel down to single frames of the seek grid, scroll
// with Shift and the wheel, and seek where they are clicked or dragged.
// Drawn with Dear ImGui between the platform's overlay frame calls.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/music_player.h"
#include "studio/strip/lanes.h"
#include "studio/strip/markers.h"
#include "studio/strip/strip_zoom.h"
#include "studio/transport/transport.h"
#include "studio/strip/waveform.h"

// What the strip keeps from one run to the next.
struct StripKept {
    std::vector<Marker> markers;
    bool lanesShown = true;
    std::vector<std::string> lanes;  // the lanes chosen, by name, top to bottom
    double viewStart = 0.0;          // the zoom: the first second shown
    double viewSpan = 0.0;           // and how many; 0 when not kept
};

// A lane another feature draws right under the strip (the profile's): its
// height, and how to draw it at (x, y), `width` wide, where `zoom` places
// the times.
struct StripLane {
    float height = 0.0f;
    std::function<void(const StripZoom& zoom, float x, float y, float width)> draw;
};

// The strip's height in pixels, the lanes left out.
constexpr float timelineStripHeight = 66.0f;
// A lane's height in pixels.
constexpr float laneRowHeight = 30.0f;

// The lanes as drawn this frame: their top left corner and width, the
// curves, the lanes shown top to bottom (by driven value number) and where
// the zoom places the times.
struct LanesArea {
    float x = 0.0f, y = 0.0f, width = 0.0f;
    const Lanes& lanes;
    const std::vector<int>& rows;
    const StripZoom& zoom;
};

// Where a value stands on the lane of `curve` whose top is at `top`, and
// where the mark of a key at `time` stands (on the curve at its grid frame).
float laneValueY(const LaneCurve& curve, float top, float value);
float laneKeyY(const LaneCurve& curve, float top, double time);

// A feature that works on the lanes with the mouse (the key editor): told
// of a press of the left button on them first, and when it takes the press
// (true) the lanes do not seek; it then follows every frame while the
// button is held and once more when it is let go (`held` false). Should the
// lanes leave the screen while it holds a press (the lanes or the overlays
// hidden by a key), it is let go of without that last look (`letGo`). It
// draws over the lanes.
struct LanesPointer {
    std::function<bool(const LanesArea& area)> press;
    std::function<void(const LanesArea& area, bool held)> follow;
    std::function<void()> letGo;
    std::function<void(const LanesArea& area)> draw;
};

class TimelinePanel {
public:
    TimelinePanel();

    // The loudness of the soundtrack a loaded player holds (none: no waveform).
    void setSoundtrack(const MusicPlayer& music);

    // Samples the lanes again from `code`, with `edits` (keys edited by
    // hand) in place of the tracks' own: at the start, and after every
    // change of the schedule's code or of the edited keys.
    void resample(const ScheduleCode& code = builtInScheduleCode(), const TrackEdits& edits = TrackEdits{});

    // What works on the lanes with the mouse besides seeking.
    void takeLanesPointer(LanesPointer pointer) { pointer_ = std::move(pointer); }
    // The lanes are not on the screen this frame (nor the panel, its
    // overlays hidden): a press they held ends.
    void letGoOfLanes();

    // The lane under the strip (one without a height: none).
    void showLane(StripLane lane) { lane_ = std::move(lane); }

    // The panel at the bottom of the display; it follows the position while
    // playing and after a jump.
    void draw(Transport& transport);
    // Its height in pixels in a display `displayHeight` high: the strip,
    // and the lanes shown when they are (the one under the strip whenever it is set).
    float height(float displayHeight) const;

    // Drops a marker at the position.
    void dropMarker(const Transport& transport);
    // Jumps to the previous (direction < 0) or the next marker, where there is one.
    void toMarker(int direction, Transport& transport);
    void toggleLanes() { lanesShown_ = !lanesShown_; }

    // The markers (a name each, a jump, a removal) and the lanes to show,
    // as sections of the inspector window (drawn inside it).
    void drawInspectorSections(Transport& transport);

    const Markers& markers() const { return markers_; }
    const Lanes& lanes() const { return lanes_; }
    const StripZoom& zoom() const { return zoom_; }

    // What the panel keeps for the next run, and back from it.
    StripKept kept() const;
    void restore(const StripKept& kept);

private:
    void drawStrip(float x, float y, float width);
    void drawLanes(const Transport& transport, float x, float y, float width);
    void drawLaneChooser();
    void handleWheelAndDrag(Transport& transport, float x, float width, bool dragging);
    bool chosen(int lane) const;

    Lanes lanes_;
    Markers markers_;
    StripZoom zoom_;
    SoundtrackEnvelope envelope_;
    bool lanesShown_ = true;
    std::vector<int> chosen_;  // the lanes shown, top to bottom, by driven value number
    double lastPosition_ = -1.0;
    StripLane lane_;
    LanesPointer pointer_;
    bool pointerTaken_ = false;  // the press on the lanes is the pointer's
};

// The lanes a first run shows: the fades, the scene's control and motion
// values, and the camera's height.
std::vector<int> defaultLanes();
