#pragma once

// One embedded GLSL stage: the whole spliced text the program is built from,
// and the file (relative to the source tree) and variant define it was
// spliced from, so that a tool can splice the same stage again from disk.
// The build's embedding step writes one of these for every stage.
struct ShaderStage {
    const char* text;
    const char* file;
    const char* define;      // "" for the file as written
    const char* includeDir;  // where its include names are found, relative to the source tree
};
