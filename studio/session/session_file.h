#pragma once

// The studio's session, kept between runs in a small text file under the
// user's configuration folder, so that the studio starts where it stopped:
// the time, paused or playing, the loop, the markers, the lanes, the
// inspector and overlays, the strip's zoom and the window's size.
//
// The file is text, one setting a line ("time 99.84", "marker 4992 the
// drop"), after a first line that names the format and its version, so that
// a file of anything else is recognised. Reading is tolerant (blank lines,
// CR LF endings and settings it does not know are passed over); a file that
// is not a session, or a setting it cannot read, makes the whole file
// ignored. Writing replaces the file whole (core/output_file.h), so a reader
// never sees half a file, and follows a session file that is a link.

#include <string>
#include <vector>

#include "studio/preview/preview_scale.h"
#include "studio/strip/markers.h"
#include "studio/transport/transport.h"

struct StudioSession {
    double time = 0.0;
    bool playing = true;
    LoopMarks loop;
    std::vector<Marker> markers;
    bool lanesShown = true;
    std::vector<std::string> lanes;  // the lanes chosen, by name, top to bottom
    bool inspectorShown = true;
    bool overlaysHidden = false;
    double viewStart = 0.0;  // the strip's zoom: the first second shown
    double viewSpan = 0.0;   // and how many; 0 when not kept
    int windowWidth = 0;     // 0 when not kept
    int windowHeight = 0;
    PreviewSetting preview;  // the scale the picture plays at
};

// Whether two sessions differ in more than the moment (the time, playing or
// not, the strip's view), which changes all the while the studio plays: a
// change beyond it (a marker, the loop, the lanes) is kept at once, the
// moment when the studio ends.
bool differsBeyondTheMoment(const StudioSession& a, const StudioSession& b);

// The session's file: $XDG_CONFIG_HOME/kalmerion/studio-session.txt, or
// under $HOME/.config when XDG_CONFIG_HOME is unset, empty or not an
// absolute path, or else (on Windows, which sets neither as a rule) under
// the user's application-data folder, %APPDATA%. Empty when none names a
// folder.
std::string sessionFilePath(const char* xdgConfigHome, const char* home, const char* appData = nullptr);

// The file's text for a session, and a session from a file's text: false
// with a one-line reason ("line 3: 'time x' is not a time") for a file that
// is not a session of this format or that holds a setting it cannot read;
// `session` is then left as it was.
std::string sessionText(const StudioSession& session);
bool parseSessionText(const std::string& text, StudioSession& session, std::string& problem);

// The session file of one run of the studio. It is read once, before
// anything is written to it: a file that is not a readable session is
// reported and then left as it is for the rest of the run (a newer
// studio's, or one a person wants to look at), and the run's session is
// then not kept.
class SessionFile {
public:
    explicit SessionFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Reads the file: true with `session` filled from it. No file is no
    // problem; for a damaged or foreign one, `report` says in one line what
    // was ignored and why. After this, save may write.
    bool load(StudioSession& session, std::string& report);

    // Writes the session (the folder made when missing) when load found the
    // file good or absent, and the session differs from what was last
    // written. A failure fills `report` the first time only.
    void save(const StudioSession& session, std::string& report);

private:
    std::string path_;
    bool mayWrite_ = false;
    bool failureReported_ = false;
    std::string written_;  // the text last written or read
};
