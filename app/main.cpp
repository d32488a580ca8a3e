// The demo's entry: setup dialog, window, loading, music, the run loop and
// shutdown, in that order. Every GL call is made on this thread; the music
// and the catalogue's images decode on worker threads meanwhile, unless
// KALMERION_SERIAL_LOADING is set in the environment (for measuring).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "app/demo_window.h"
#include "audio/music_player.h"
#include "app/run_loop.h"
#include "app/setup_dialog.h"
#include "platform/window.h"
#include "demo/demo.h"

namespace {

constexpr const char* kMusicPath = "music/Meridian.mp3";
constexpr const char* kErrorCaption = "Error";

struct DemoHost {
    DemoWindow& window;
    Demo& demo;

    uint32_t milliseconds() { return platform::milliseconds(); }
    bool pumpMessages() { return window.pumpMessages(); }
    void frame(float t) { demo.frame(t); }
    void present() { window.present(); }
    void updateTitle(float t) { window.updateTitle(t); }
};

// Whether loading may decode on worker threads: the one option the
// environment holds, so that loading can be measured both ways.
bool loadingWorkersAllowed() { return std::getenv("KALMERION_SERIAL_LOADING") == nullptr; }

}  // namespace

int main() {
    DemoWindow window;
    window.fullscreen = false;
    window.vsync = true;

    // Nothing can show the dialog or the window without a display (as over
    // ssh): say so now rather than wait for a key in a window nobody sees,
    // which is what the video subsystem's screenless fallback would give.
    if (!platform::displayAvailable()) {
        platform::showErrorMessage(kErrorCaption, "Problem initializing window: no display to show it on");
        return 1;
    }
    // A display that cannot be reached leaves the dialog out; the window
    // below then cannot open either, which reports the failure.
    const bool haveVideo = platform::initialize();
    if (haveVideo && runSetupDialog(window) == setupExit) {
        platform::shutdown();
        return 0;
    }

    // The music decodes from here on; it is waited for only after the
    // resources were built and the file was found, just before it plays.
    // musicLoad is destroyed first on every path, which joins its worker.
    const bool workers = loadingWorkersAllowed();
    MusicPlayer music;
    MusicLoadOptions musicLoading;
    musicLoading.onWorker = workers;
    std::future<int> musicLoad = startMusicLoad(music, kMusicPath, musicLoading);

    if (!haveVideo || !window.create()) {
        platform::showErrorMessage(kErrorCaption, "Problem initializing window");
        window.destroy();
        platform::shutdown();
        return 1;
    }
    window.drawLoadingScreen(0);

    Demo demo(platform::glProcAddress);
    PngDecodeOptions imageDecoding;
    imageDecoding.onWorkers = workers;
    if (!demo.init([&window](int32_t step) { window.drawLoadingScreen(step); }, imageDecoding)) {
        platform::showErrorMessage(kErrorCaption, "Problem initializing resources");
        window.destroy();
        platform::shutdown();
        return 1;
    }

    if (!musicFileReadable(kMusicPath)) {
        char message[256];
        std::snprintf(message, sizeof message, "MP3 file could not be loaded: '%s'\n", kMusicPath);
        platform::showErrorMessage(kErrorCaption, message);
        window.destroy();
        platform::shutdown();
        return 0;
    }

    // Decoded in full before anything plays; a file that does not decode
    // leaves the run silent, never stopped.
    musicLoad.get();
    music.play();
    const uint32_t clockStart = platform::milliseconds();
    DemoHost host{window, demo};
    runDemoLoop(host, clockStart);

    music.stop();  // at once, then the buffer goes
    window.destroy();
    platform::shutdown();
    return 0;
}
