#pragma once

#include "studio/app/studio_options.h"

// `kalmerion-studio --profile FILE`: renders the profile without a window,
// writes FILE and prints the table by scene. The process's exit status: 0, or
// 1 (with one line on standard error) when FILE cannot be written or no
// context can be had.
int runProfileCommand(const StudioOptions& options);
