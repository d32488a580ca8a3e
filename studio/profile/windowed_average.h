#pragma once

#include <cstddef>
#include <deque>

// The mean of the last few values added. The studio shows its timings
// averaged over this many frames, so that a number stands still long enough
// to be read.
class WindowedAverage {
public:
    static constexpr std::size_t kFrames = 10;

    // Adds a value, forgetting the oldest beyond the window; returns the mean.
    double add(double value) {
        values_.push_back(value);
        if (values_.size() > kFrames) values_.pop_front();
        double sum = 0.0;
        for (double v : values_) sum += v;
        return sum / static_cast<double>(values_.size());
    }

private:
    std::deque<double> values_;
};
