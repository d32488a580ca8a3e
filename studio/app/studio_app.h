#pragma once

#include "studio/app/studio_options.h"

// Runs the studio: window, demo, music, and the interactive loop until
// Escape or the window closes. The process's exit status.
int runStudio(const StudioOptions& options);
