/*
 * Reads the X server through Xlib: pixel grabs of the root window, the screen size, and the
 * top-level windows with their names, classes and geometry. Each call opens its own display
 * connection from DISPLAY and closes it before returning, so no connection is shared between
 * calls. writePpm only turns a grab into a file.
 */
#include "x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

bool grabScreen(int x, int y, int width, int height, ScreenImage& out) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    // Grabbing from the root window yields what is on screen in that rectangle, including anything
    // that covers a window there.
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            uint8_t* dst = &out.rgb[(static_cast<size_t>(row) * width + col) * 3];
            // Each masked channel is shifted down into one byte; with masks 0xff0000, 0x00ff00 and
            // 0x0000ff, the pixel 0x336699 becomes the bytes 0x33, 0x66 and 0x99.
            dst[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
            dst[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
            dst[2] = static_cast<uint8_t>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

bool writePpm(const ScreenImage& image, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    // A binary PPM is a text header of magic, width, height and maximum value 255, followed by the
    // RGB bytes in the grab's row order; ok holds only if every byte was written.
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    const bool ok = std::fwrite(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
    std::fclose(file);
    return ok;
}

bool rootSize(int& width, int& height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<TopWindow> topWindows() {
    std::vector<TopWindow> result;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return result;
    // A window may go between the listing and the questions about it (a
    // program closing its dialog); the question then fails with BadWindow,
    // which Xlib's default handler turns into the end of the test process.
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            TopWindow w;
            w.id = children[i];
            XWindowAttributes attributes;
            // A window that is already gone fails here and is left out of the result, rather than
            // being listed with empty fields.
            if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
            w.viewable = attributes.map_state == IsViewable;
            w.x = attributes.x;
            w.y = attributes.y;
            w.width = attributes.width;
            w.height = attributes.height;
            // STRING and UTF8_STRING names both arrive as 8-bit text; take
            // the bytes as they are.
            XTextProperty property;
            if (XGetWMName(display, children[i], &property) != 0 && property.value != nullptr) {
                // Only 8-bit names are kept; a name in any other format leaves `name` empty.
                if (property.format == 8) w.name.assign(reinterpret_cast<char*>(property.value), property.nitems);
                XFree(property.value);
            }
            XClassHint hint;
            if (XGetClassHint(display, children[i], &hint) != 0) {
                if (hint.res_class != nullptr) w.className = hint.res_class;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            result.push_back(w);
        }
        if (children != nullptr) XFree(children);
    }
    // Errors from the requests above may still be queued; XSync makes them reach ignoreXError
    // before the previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return result;
}
