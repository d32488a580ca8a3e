// The studio: the demo with a transport, an inspector, pass timings, a free
// camera and screenshots, for the people who make it.

#include <cstdio>
#include <string>
#include <vector>

#include "studio/studio_app.h"
#include "studio/studio_options.h"

int main(int argc, char** argv) {
    StudioOptions options;
    std::string error;
    if (!parseStudioOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "kalmerion-studio: %s\n%s", error.c_str(), studioUsage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(studioUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    return runStudio(options);
}
