#pragma once

#include <cstdint>

// The render and display size, process-wide: the setup dialog may change it
// before the window opens; every target size and resolution derives from it.
extern int16_t screenWidth;
extern int16_t screenHeight;
