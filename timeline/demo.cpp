#include "timeline/demo.h"

#include "app/screen_size.h"

Demo::Demo()
    : heightOverWidth(static_cast<float>(screenHeight) / static_cast<float>(screenWidth)) {}
