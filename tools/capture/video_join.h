#pragma once

#include "tools/capture/capture_status.h"
#include "tools/capture/video_options.h"

// Joins the parts of a spread render (options.joinParts) into
// options.outputPath: checks that they belong together and are complete,
// decodes them in order, checking each one's frame count, and encodes them
// once, with the soundtrack cut from the demo's time of the first frame, as
// a capture of the whole range would. The file appears under its name only
// when everything succeeded; otherwise nothing is left. Returns the exit
// status.
int runVideoJoin(const VideoOptions& options);
