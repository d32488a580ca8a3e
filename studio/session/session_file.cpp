/*
 * Reads and writes the studio session's text file. sessionText writes a header and then one line
 * per setting. parseSessionText checks the header, hands every other line to readSetting, and
 * commits the result only when all lines read. SessionFile ties these to one path: load checks the
 * file's type and size, parses it and remembers its text in normal form. Only a good or absent
 * file lets save write. save skips text equal to what was last read or written, makes the folder,
 * replaces the file atomically, and reports a failure once until a write succeeds.
 */
#include "studio/session/session_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/output_file.h"

namespace {

constexpr const char* kFormat = "kalmerion-studio-session";
constexpr int kVersion = 1;
// A session is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kLargestFile = 1u << 20;
// The window sizes --size accepts.
constexpr int kSmallestWindow = 64, kLargestWindow = 8192;

// A line of the file as a report shows it: quoted, cut short, and one line
// of plain text whatever the file held.
std::string quotedLine(const std::string& line) {
    constexpr size_t kLongest = 60;
    // A line over 60 characters keeps its first 60 and gains three dots.
    std::string shown = line.size() > kLongest ? line.substr(0, kLongest) + "..." : line;
    for (char& c : shown) {
        // Control bytes, DEL and bytes outside ASCII become '?', so the report stays one line of
        // plain text: a tab in "time\tx" shows as 'time?x'.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    }
    return "'" + shown + "'";
}

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod must consume the whole text and give a finite value, so "5s", "nan", "inf" and an
    // overflowing "1e400" all fail.
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseWhole(const std::string& text, long& value) {
    // The text must be digits only, at most nine of them, so the value stays below 10^9 and fits a
    // long; signs, spaces and empty text fail.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

bool parseYesNo(const std::string& text, bool& value) {
    // Only lowercase yes or no is accepted; on anything else the flag is left untouched.
    if (text == "yes" || text == "no") {
        value = text == "yes";
        return true;
    }
    return false;
}

// The first word of a line and the rest after one space.
void splitSetting(const std::string& line, std::string& key, std::string& rest) {
    // The line splits at its first space only: "marker 4992 the drop" gives "marker" and "4992 the
    // drop"; with no space, the rest is empty.
    const size_t space = line.find(' ');
    key = line.substr(0, space);
    rest = space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::string number(double value) {
    char text[64];
    // Values are written with six fixed decimals, so 99.84 becomes 99.840000 and two texts of one
    // session compare equal.
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// One setting line into the session; false with the reason it cannot be read.
bool readSetting(const std::string& key, const std::string& rest, StudioSession& session, std::string& why) {
    double value = 0.0;
    // Times must be finite and at least zero. Reading a loop mark also sets its have flag, since
    // sessionText writes a mark only when that flag is set.
    if (key == "time" || key == "loop-in" || key == "loop-out") {
        if (!parseNumber(rest, value) || value < 0.0) {
            why = "is not a time in seconds";
            return false;
        }
        if (key == "time") {
            session.time = value;
        } else if (key == "loop-in") {
            session.loop.haveIn = true;
            session.loop.in = value;
        } else {
            session.loop.haveOut = true;
            session.loop.out = value;
        }
        return true;
    }
    // The five yes/no settings share one path, through a pointer to the field each fills.
    bool* flag = key == "playing"           ? &session.playing
                 : key == "looping"         ? &session.loop.looping
                 : key == "lanes-shown"     ? &session.lanesShown
                 : key == "inspector-shown" ? &session.inspectorShown
                 : key == "overlays-hidden" ? &session.overlaysHidden
                                            : nullptr;
    if (flag != nullptr) {
        if (!parseYesNo(rest, *flag)) {
            why = "wants yes or no";
            return false;
        }
        return true;
    }
    if (key == "preview") {
        if (!parsePreviewSetting(rest, session.preview)) {
            why = "wants auto, 1, 2, 4 or 8";
            return false;
        }
        return true;
    }
    // Each lane line appends, so lanes keep the file's order; the whole rest of the line is the
    // name, spaces included.
    if (key == "lane") {
        if (rest.empty()) {
            why = "names no lane";
            return false;
        }
        session.lanes.push_back(rest);
        return true;
    }
    // The frame must be a whole number; the name is whatever follows the next space, and may be
    // empty.
    if (key == "marker") {
        std::string frame, name;
        splitSetting(rest, frame, name);
        long at = 0;
        if (!parseWhole(frame, at)) {
            why = "wants a frame number of the 50 fps grid, then a name if any";
            return false;
        }
        session.markers.push_back(Marker{at, name});
        return true;
    }
    // The start may be any finite number, even negative; only the span must be above zero, since a
    // span of zero means no view is kept.
    if (key == "view") {
        std::string start, span;
        splitSetting(rest, start, span);
        double s = 0.0, w = 0.0;
        if (!parseNumber(start, s) || !parseNumber(span, w) || w <= 0.0) {
            why = "wants the first second shown and how many";
            return false;
        }
        session.viewStart = s;
        session.viewSpan = w;
        return true;
    }
    // Width and height must each be 64 to 8192.
    if (key == "window") {
        std::string width, height;
        splitSetting(rest, width, height);
        long w = 0, h = 0;
        if (!parseWhole(width, w) || !parseWhole(height, h) || w < kSmallestWindow || h < kSmallestWindow ||
            w > kLargestWindow || h > kLargestWindow) {
            why = "wants a width and a height, each 64 to 8192";
            return false;
        }
        session.windowWidth = static_cast<int>(w);
        session.windowHeight = static_cast<int>(h);
        return true;
    }
    // Unknown keys are accepted and dropped, so a file with more settings still reads; any save
    // that writes leaves them out.
    return true;  // a setting of a later studio: passed over
}

}  // namespace

// XDG_CONFIG_HOME counts only when it is absolute, and HOME and APPDATA only when non-empty, in
// that order. With XDG unset and HOME "/h", the path is /h/.config/kalmerion/studio-session.txt.
std::string sessionFilePath(const char* xdgConfigHome, const char* home, const char* appData) {
    std::string folder;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        folder = xdgConfigHome;
    } else if (home != nullptr && home[0] != '\0') {
        folder = std::string(home) + "/.config";
    } else if (appData != nullptr && appData[0] != '\0') {
        folder = appData;  // Windows takes either separator
    } else {
        return std::string();
    }
    return folder + "/kalmerion/studio-session.txt";
}

std::string sessionText(const StudioSession& session) {
    std::ostringstream out;
    // The header comes first, so the format is known before any setting is read.
    out << kFormat << ' ' << kVersion << '\n';
    out << "time " << number(session.time) << '\n';
    out << "playing " << yesNo(session.playing) << '\n';
    // Loop marks, the view and the window size are written only when set, so an unset one reads
    // back as its default.
    if (session.loop.haveIn) out << "loop-in " << number(session.loop.in) << '\n';
    if (session.loop.haveOut) out << "loop-out " << number(session.loop.out) << '\n';
    out << "looping " << yesNo(session.loop.looping) << '\n';
    out << "inspector-shown " << yesNo(session.inspectorShown) << '\n';
    out << "overlays-hidden " << yesNo(session.overlaysHidden) << '\n';
    out << "lanes-shown " << yesNo(session.lanesShown) << '\n';
    out << "preview " << previewSettingText(session.preview) << '\n';
    for (const std::string& lane : session.lanes) out << "lane " << oneLineName(lane) << '\n';
    if (session.viewSpan > 0.0) out << "view " << number(session.viewStart) << ' ' << number(session.viewSpan) << '\n';
    if (session.windowWidth > 0 && session.windowHeight > 0) {
        out << "window " << session.windowWidth << ' ' << session.windowHeight << '\n';
    }
    for (const Marker& marker : session.markers) {
        const std::string name = oneLineName(marker.name);
        // A marker with no name has no trailing space: "marker 4992".
        out << "marker " << marker.frame << (name.empty() ? "" : " ") << name << '\n';
    }
    return out.str();
}

bool differsBeyondTheMoment(const StudioSession& a, const StudioSession& b) {
    // Each session is taken by value, so clearing its moment fields leaves the caller's alone; the
    // cleared span also drops the view line.
    auto withoutTheMoment = [](StudioSession session) {
        session.time = 0.0;
        session.playing = false;
        session.viewStart = session.viewSpan = 0.0;
        return sessionText(session);
    };
    return withoutTheMoment(a) != withoutTheMoment(b);
}

bool parseSessionText(const std::string& text, StudioSession& session, std::string& problem) {
    StudioSession read;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool headed = false;
    while (std::getline(in, line)) {
        ++number;
        // A CR before the newline is dropped, so CR LF files read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first line read is taken as the header even when blank, so a blank first line fails.
        if (!headed) {
            std::string format, version;
            splitSetting(line, format, version);
            if (format != kFormat) {
                problem = "line 1: " + quotedLine(line) + " is not a studio session's first line";
                return false;
            }
            // Versions are compared as text, so "01" or "1.0" does not match version 1.
            if (version != std::to_string(kVersion)) {
                problem =
                    "line 1: a studio session of version " + quotedLine(version) + ", not " + std::to_string(kVersion);
                return false;
            }
            headed = true;
            continue;
        }
        // Blank lines and comments are skipped only after the header.
        if (line.empty() || line[0] == '#') continue;
        std::string key, rest, why;
        splitSetting(line, key, rest);
        if (!readSetting(key, rest, read, why)) {
            problem = "line " + std::to_string(number) + ": " + quotedLine(line) + " " + why;
            return false;
        }
    }
    if (!headed) {
        problem = "line 1: the file is empty";
        return false;
    }
    // The session is committed only here, so any failure leaves the caller's session as it was.
    session = read;
    return true;
}

bool SessionFile::load(StudioSession& session, std::string& report) {
    namespace fs = std::filesystem;
    // mayWrite_ stays false, so save writes nothing in this run.
    if (path_.empty()) {
        report = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set), so no session is kept";
        return false;
    }
    std::error_code code;
    const fs::file_status status = fs::status(path_, code);
    if (!fs::exists(status)) {
        // An absent file reports nothing and lets save create it.
        mayWrite_ = true;
        return false;
    }
    std::string problem;
    StudioSession read;
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
    } else if (fs::file_size(path_, code) > kLargestFile) {
        problem = "far too large to be a session";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            problem = "cannot be read";
        } else if (parseSessionText(text.str(), read, problem)) {
            // The text is kept as sessionText writes it, not as read. A save of the same session
            // then leaves the file alone even when it held CR LF endings or comments.
            written_ = sessionText(read);
            session = read;
            mayWrite_ = true;
            return true;
        }
    }
    // mayWrite_ stays false here, so a damaged or foreign file is never overwritten in this run.
    report = "ignoring the session in " + path_ + " (" + problem +
             "); it stays as it is, and no session is kept until it is removed";
    return false;
}

void SessionFile::save(const StudioSession& session, std::string& report) {
    if (!mayWrite_) return;
    const std::string text = sessionText(session);
    // When the text is unchanged since the last read or write, nothing is written.
    if (text == written_) return;
    // The configuration folder may not be there yet on a first run.
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path folder = fs::path(path_).parent_path();
    // Errors land in `code`; a bare file name has an empty folder and needs nothing made.
    if (!folder.empty()) fs::create_directories(folder, code);
    std::string error;
    if (code) {
        error = "cannot make the folder " + folder.string() + ": " + code.message();
    } else if (writeFileAtomically(path_, text, error)) {
        written_ = text;
        // A success re-arms the report, so a later failure is reported again.
        failureReported_ = false;
        return;
    }
    // Failures in a row fill `report` only once, whatever their cause.
    if (!failureReported_) {
        report = "the session is not kept: " + error;
        failureReported_ = true;
    }
}
