// Holds the Wine session of a Windows test run open from its first test to
// its last.
//
//   desktop_session <ready file>
//
// Wine starts its desktop process when the first program of a session needs
// a window, gives it ten seconds to come up, and closes the desktop a moment
// after the last program using it has gone. A test run starts and ends one
// program after another, each right after the last: left alone, every start
// brings the desktop up again, and a start that meets a desktop still
// closing, or a first start that takes longer than those ten seconds on a
// loaded machine, finds no display driver at all and cannot show a window.
// This program stays a user of the desktop for the whole run, so it comes up
// once, here, where a failure is reported as what it is.
//
// It asks for the desktop, proves that a window can be made on it (the
// display driver loaded), writes the ready file, and then waits until the
// session is ended (wineserver -k). Exit status 1, with the reason on
// standard error, when no window can be made.

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_session <ready file>\n");
        return 2;
    }
    if (GetDesktopWindow() == nullptr) {
        std::fprintf(stderr, "desktop_session: no desktop window\n");
        return 1;
    }
    // Hidden, so that nothing appears on the test's screen.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
    if (probe == nullptr) {
        std::fprintf(stderr, "desktop_session: no window can be made on the desktop (error %lu)\n", GetLastError());
        return 1;
    }
    DestroyWindow(probe);

    FILE* ready = std::fopen(argv[1], "w");
    if (ready == nullptr) {
        std::fprintf(stderr, "desktop_session: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fputs("ready\n", ready);
    std::fclose(ready);
    Sleep(INFINITE);
    return 0;
}
