/*
 * Default render and display size, 1280 wide by 720 high.
 */
#include "core/screen_size.h"

int16_t screenWidth = 1280;
int16_t screenHeight = 720;
