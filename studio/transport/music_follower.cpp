#include "studio/transport/music_follower.h"

void MusicFollower::follow(double position, bool playing, bool jumped) {
    if (!jumped && playing == wasPlaying_) return;
    // Every start plays from the transport's position: the clock leads, and
    // the music may have drifted from it or stood at another place.
    if (playing) {
        music_.playFrom(musicSampleFrameAt(position));
    } else {
        music_.hold();
    }
    wasPlaying_ = playing;
}
