#pragma once

// The studio's panel along the bottom of the window: the timeline strip (a
// ruler of beats, the soundtrack's loudness with bars and beats as the
// grid, the sections as blocks, the markers, the loop and the position) and
// under it the lanes: the profile's, once one is taken, then the curves of
// the values the schedule drives. Both
// zoom with the mouse wheel down to single frames of the seek grid, scroll
// with Shift and the wheel, and seek where they are clicked or dragged.
// Drawn with Dear ImGui between the platform's overlay frame calls.

#include <vector>

#include "audio/music_player.h"
#include "studio/strip/lanes.h"
#include "studio/strip/markers.h"
#include "studio/session/session_file.h"
#include "studio/strip/strip_zoom.h"
#include "studio/transport/transport.h"
#include "studio/strip/waveform.h"

class ProfileRun;

// The strip's height in pixels, the lanes left out.
constexpr float timelineStripHeight = 66.0f;

class TimelinePanel {
public:
    TimelinePanel();

    // The loudness of the soundtrack a loaded player holds (none: no waveform).
    void setSoundtrack(const MusicPlayer& music);

    // Samples the lanes again from `code`: at the start, and after every
    // change of the schedule's code while the studio runs.
    void resample(const ScheduleCode& code = builtInScheduleCode());

    // The profile's lane under the strip while `profile` is set (null:
    // none); the panel does not own it.
    void showProfile(const ProfileRun* profile) { profile_ = profile; }

    // The panel at the bottom of the display; it follows the position while
    // playing and after a jump.
    void draw(Transport& transport);
    // Its height in pixels in a display `displayHeight` high: the strip,
    // and the lanes shown when they are (the profile's whenever it is set).
    float height(float displayHeight) const;

    // The panel's keys: M drops a marker at the position, [ and ] jump to
    // the previous and next marker, G shows or hides the lanes. True when
    // the key was one of them.
    bool handleKey(char key, Transport& transport);

    // The markers (a name each, a jump, a removal) and the lanes to show,
    // as sections of the inspector window.
    void drawInspectorSections(Transport& transport);

    const Markers& markers() const { return markers_; }
    const Lanes& lanes() const { return lanes_; }
    const StripZoom& zoom() const { return zoom_; }

    // The panel's part of the session, and back from it.
    void keepIn(StudioSession& session) const;
    void restoreFrom(const StudioSession& session);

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
    const ProfileRun* profile_ = nullptr;
};

// The lanes a first run shows: the fades, the scene's control and motion
// values, and the camera's height.
std::vector<int> defaultLanes();
