/*
 * Runs the profile without a window. It checks that the output file can be written, opens a hidden
 * GL context at the requested size and lets a ProfileRun measure a Demo one moment at a time,
 * reporting progress on standard error. It then closes the context, writes the frames as CSV and
 * prints a summary and a table by scene.
 */
#include "studio/app/profile_command.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/output_file.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "demo/scene_table.h"
#include "platform/window.h"
#include "studio/profile/profile.h"
#include "studio/profile/profile_run.h"
#include "timeline/production_clock.h"

int runProfileCommand(const StudioOptions& options) {
    std::string error;
    // Before minutes of rendering, not after them.
    if (!canWriteFile(options.profilePath, error)) {
        std::fprintf(stderr, "kalmerion-studio: %s\n", error.c_str());
        return 1;
    }
    // The render size globals take the requested size before the context and the Demo exist.
    screenWidth = static_cast<int16_t>(options.width);
    screenHeight = static_cast<int16_t>(options.height);
    platform::GLWindow* context = platform::openHiddenContext("Kalmerion studio profile", options.width, options.height);
    if (context == nullptr) {
        std::fprintf(stderr, "kalmerion-studio: cannot open a %d x %d OpenGL 3.3 context for the profile\n",
                     options.width, options.height);
        platform::shutdown();
        return 1;
    }
    ProfileRun run(profileTimes(options.profileEvery));
    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        // Each call measures one moment and returns false when none remain. back() is the frame
        // just measured.
        while (run.measureNext(demo)) {
            const ProfileFrame& frame = run.frames().back();
            std::fprintf(stderr, "kalmerion-studio: profile %zu/%zu: %.2f s, %s, %.0f ms\n", run.measured(),
                         run.total(), static_cast<double>(frame.time), sceneName(frame.scene),
                         frame.frame.wall);
        }
    }
    platform::closeGLWindow(context);
    platform::shutdown();

    // Written only after the context closes, so a failure here still exits 1 after all the
    // rendering.
    if (!writeFileAtomically(options.profilePath, profileCsv(run.frames()), error)) {
        std::fprintf(stderr, "kalmerion-studio: %s\n", error.c_str());
        return 1;
    }
    std::printf("The profile at %d x %d, a frame every %g s from 0 to %g s: %zu frames, written to %s.\n"
                "Wall and processor time (CPU, every thread) with the renderer's work finished around each\n"
                "part, ms.\n",
                options.width, options.height, options.profileEvery, static_cast<double>(productionEndTime),
                run.total(), options.profilePath.c_str());
    std::fputs(profileTable(profileByScene(run.frames())).c_str(), stdout);
    return 0;
}
