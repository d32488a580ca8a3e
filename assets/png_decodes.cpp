// Decoding PNG images on worker threads ahead of their upload.

#include "assets/png_decodes.h"

#include <new>
#include <system_error>

namespace {

// An image that cannot even be decoded for want of memory becomes one that
// did not decode: its texture shows the stand-in colour, nothing aborts.
RgbaImage decodeOrFail(const PngFile& file) {
    try {
        return decodePngToRgba(file.bytes, file.size);
    } catch (const std::bad_alloc&) {
        return RgbaImage{};
    }
}

}  // namespace

PngDecodes::PngDecodes(std::vector<PngFile> files_, const PngDecodeOptions& options)
    : files(std::move(files_)), claimed(files.size()), decoded(files.size()) {
    results.reserve(files.size());
    for (std::promise<RgbaImage>& promise : decoded) results.push_back(promise.get_future());
    if (!options.onWorkers) return;
    for (int i = 0; i < options.workerCount; ++i) {
        // A thread that cannot be started leaves its images to take().
        try {
            workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

PngDecodes::~PngDecodes() {
    stopping = true;
    for (std::thread& worker : workers) worker.join();
}

void PngDecodes::work() {
    for (;;) {
        const size_t index = nextIndex++;
        if (index >= files.size() || stopping) return;
        if (claimed[index].exchange(true)) continue;
        decoded[index].set_value(decodeOrFail(files[index]));
    }
}

RgbaImage PngDecodes::take(size_t index) {
    if (index >= files.size()) return RgbaImage{};
    if (!claimed[index].exchange(true)) return decodeOrFail(files[index]);
    return results[index].get();
}
