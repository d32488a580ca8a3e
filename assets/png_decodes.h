#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "assets/png_decoder.h"

// One PNG file held in memory.
struct PngFile {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

// Where the images of a PngDecodes are decoded.
struct PngDecodeOptions {
    bool onWorkers = true;  // false: each image on the calling thread, when it is taken
    int workerCount = 1;    // worker threads, when onWorkers
};

// PNG files decoded to RGBA ahead of their use, so that the thread that
// uploads them waits for an image only when it needs it. Workers decode the
// files in their order; take(i) hands over image i, waiting for the worker
// that decodes it, or decoding it on the calling thread when no worker has
// started on it yet (so with the workers off everything is decoded there,
// one image at a time, as it is taken). The destructor stops the workers and
// joins them, whether or not every image was taken.
class PngDecodes {
public:
    PngDecodes(std::vector<PngFile> files, const PngDecodeOptions& options);
    ~PngDecodes();
    PngDecodes(const PngDecodes&) = delete;
    PngDecodes& operator=(const PngDecodes&) = delete;

    size_t count() const { return files.size(); }

    // Image `index` (each index once): its pixels, or a result code other
    // than 0 when it did not decode.
    RgbaImage take(size_t index);

private:
    void work();

    std::vector<PngFile> files;
    std::vector<std::atomic<bool>> claimed;  // a thread has started on the image
    std::vector<std::promise<RgbaImage>> decoded;
    std::vector<std::future<RgbaImage>> results;
    std::atomic<size_t> nextIndex{0};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;
};
