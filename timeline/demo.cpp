#include "timeline/demo.h"

#include "app/screen_size.h"

// Builds each member renderer with the same lookup and fixes the screen's aspect ratio. It then
// loads the Demo's own GL table, texture loader and pass helper.
Demo::Demo(GLProcLookup lookup)
    : textRenderer(lookup),
      particles(lookup),
      quadRenderer(lookup),
      heightOverWidth(static_cast<float>(screenHeight) / static_cast<float>(screenWidth)) {
    load(lookup);
    textureLoader.load(lookup);
    passHelper.load(lookup);
}
