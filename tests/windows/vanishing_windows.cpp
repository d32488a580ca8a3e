// Wine makes and drops helper windows all the time: a window that went away
// between being listed and being asked about must not end the test program
// (Xlib's default handler exits on any error; the listing skips such windows).

#include <X11/Xlib.h>

namespace {

int ignoreVanishedWindows(Display*, XErrorEvent*) { return 0; }

const auto previousHandler = XSetErrorHandler(ignoreVanishedWindows);

}  // namespace
