#include "timeline/demo.h"

#include "app/screen_size.h"

Demo::Demo(GLProcLookup lookup)
    : heightOverWidth(static_cast<float>(screenHeight) / static_cast<float>(screenWidth)) {
    load(lookup);
    passHelper.load(lookup);
}
