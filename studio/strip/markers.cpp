/*
 * Keeps the markers in a vector sorted by frame, with at most one per frame. drop clamps a frame
 * to the grid and inserts a marker at its lower bound unless one is already there, and replace
 * rebuilds the list by dropping each incoming marker in turn. Every name that comes in through
 * rename or replace passes through oneLineName. The jumps scan the sorted list from the start,
 * comparing each marker's frame with the position in grid frames, with a tolerance of kOnFrame.
 */
#include "studio/strip/markers.h"

#include <algorithm>

#include "studio/transport/transport.h"

namespace {

// A position counts as on a frame within this many grid frames (a float
// frame time read back as double is off by far less), as the transport's
// beat steps count it.
constexpr double kOnFrame = 1e-3;

// The grid frame nearest the production's end is the last frame a marker may take.
long lastGridFrame() { return seekFrameNear(productionEndTime); }

long clampFrame(long frame) { return std::clamp(frame, 0L, lastGridFrame()); }

}  // namespace

std::string oneLineName(const std::string& name) {
    std::string line = name;
    for (char& c : line) {
        // The cast to unsigned char keeps the bytes of multi-byte UTF-8 characters, which are
        // negative where char is signed, as they are; only the C0 controls and DEL become spaces.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return line;
}

size_t Markers::drop(long frame) {
    frame = clampFrame(frame);
    // lower_bound finds the first marker at or after `frame`. Inserting there keeps the vector
    // sorted, and a marker already on that frame keeps its name.
    auto at = std::lower_bound(markers_.begin(), markers_.end(), frame,
                               [](const Marker& marker, long f) { return marker.frame < f; });
    if (at == markers_.end() || at->frame != frame) at = markers_.insert(at, Marker{frame, std::string()});
    return static_cast<size_t>(at - markers_.begin());
}

void Markers::remove(size_t index) {
    if (index < markers_.size()) markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Markers::rename(size_t index, const std::string& name) {
    if (index < markers_.size()) markers_[index].name = oneLineName(name);
}

void Markers::replace(const std::vector<Marker>& markers) {
    markers_.clear();
    for (const Marker& marker : markers) {
        const size_t before = markers_.size();
        const size_t index = drop(marker.frame);
        // Only a newly inserted marker takes the name, so a later marker on the same frame leaves
        // the first one's name in place.
        if (markers_.size() > before) markers_[index].name = oneLineName(marker.name);
    }
}

long Markers::previousFrame(double seconds) const {
    const double here = seconds * seekFramesPerSecond;
    long found = -1;
    for (const Marker& marker : markers_) {
        // The list is sorted, so the last match is the nearest marker before the position. A
        // marker on the position's own frame is skipped: at 2.0 s on a marker at frame 100, 100 is
        // not below 100 - 0.001, so the jump goes to the marker before it.
        if (static_cast<double>(marker.frame) < here - kOnFrame) found = marker.frame;
    }
    return found;
}

long Markers::nextFrame(double seconds) const {
    const double here = seconds * seekFramesPerSecond;
    for (const Marker& marker : markers_) {
        // This is the first marker beyond the position plus the tolerance, and sorted order makes
        // it the nearest one after.
        if (static_cast<double>(marker.frame) > here + kOnFrame) return marker.frame;
    }
    return -1;
}
