#pragma once

// The studio's markers: moments a maker drops while looking (M) and jumps
// back to ([ and ]), each on a frame of the 50 fps seek grid, with an
// optional name. GL-free.

#include <cstddef>
#include <string>
#include <vector>

struct Marker {
    long frame = 0;
    std::string name;
};

class Markers {
public:
    // In frame order, one marker per frame at most.
    const std::vector<Marker>& all() const { return markers_; }

    // Drops a marker on `frame` (clamped to the production's grid frames);
    // on a frame that has one already, that one stays as it is. The index of
    // the marker on that frame.
    size_t drop(long frame);
    void remove(size_t index);
    // A name is one line: control characters become spaces.
    void rename(size_t index, const std::string& name);
    // Takes `markers` in place of these (a session read back): put in frame
    // order, clamped, one per frame (the first of a frame keeps its name).
    void replace(const std::vector<Marker>& markers);

    // The frame of the last marker before `seconds` or of the first after
    // it, -1 when there is none. A position on a marker's frame counts as
    // that marker, so that from one marker the next jump goes on to its
    // neighbour; a position between frames (playing) counts as in between.
    long previousFrame(double seconds) const;
    long nextFrame(double seconds) const;

private:
    std::vector<Marker> markers_;
};

// The one-line form of a marker's name, as rename keeps it.
std::string oneLineName(const std::string& name);
