// The studio: the demo with a transport, an inspector, pass timings, a free
// camera and screenshots, for the people who make it.

#include <cstdio>
#include <string>
#include <vector>

#include "studio/app/profile_command.h"
#include "studio/app/studio_app.h"
#include "studio/app/studio_options.h"

int main(int argc, char** argv) {
    StudioOptions options;
    std::string error;
    if (!parseStudioOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        // One line, so that a script's log shows the reason rather than the usage.
        std::fprintf(stderr, "kalmerion-studio: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(studioUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    return options.profilePath.empty() ? runStudio(options) : runProfileCommand(options);
}
