#pragma once

// The mix: the buses through their effect sends (a reverb, a ping-pong echo
// on the leads) and summed into one stereo master.

#include "arrangement.h"
#include "song.h"

Stereo mixDown(const Buses& buses);
