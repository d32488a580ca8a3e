/*
 * Fills a canvas on several threads at once, one per hardware core, and joins every thread before
 * returning; `fill` is shared by reference and called concurrently, so it must tolerate parallel
 * calls.
 */
#pragma once

#include <thread>
#include <vector>

template <class Fill>
void fillCanvas(Canvas& canvas, Fill fill) {
    unsigned workers = std::thread::hardware_concurrency();
    /* hardware_concurrency returns 0 when the core count is unknown; two workers are used then. */
    if (workers == 0) workers = 2;
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            /* Rows are interleaved: with 4 workers, worker 1 fills rows 1, 5, 9 and so on, so no
               two threads write the same pixel. */
            for (int y = static_cast<int>(w); y < canvas.height; y += static_cast<int>(workers)) {
                for (int x = 0; x < canvas.width; ++x) canvas.at(x, y) = fill(x, y);
            }
        });
    }
    for (std::thread& t : threads) t.join();
}
