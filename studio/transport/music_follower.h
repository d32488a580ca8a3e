#pragma once

#include "audio/music_player.h"

// Keeps the music at the transport's position: silent while paused, and
// after every jump and every resume playing from the matching sample.
class MusicFollower {
public:
    explicit MusicFollower(MusicPlayer& music) : music_(music) {}

    // Called once a frame with the transport's state; `jumped` after a seek.
    void follow(double position, bool playing, bool jumped);

private:
    MusicPlayer& music_;
    bool wasPlaying_ = false;
};
