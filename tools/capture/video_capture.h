#pragma once

#include "tools/capture/capture_status.h"
#include "tools/capture/video_options.h"

// Renders the frames of `options` (the whole range, or one part of it) and
// hands them to ffmpeg, which encodes them into the output file: with the
// soundtrack, or for a part losslessly, without sound and stamped for the
// join. Everything that can be checked beforehand (ffmpeg, the soundtrack,
// the output's folder) is checked before any rendering starts. Returns the
// exit status.
int runVideoCapture(const VideoOptions& options);
