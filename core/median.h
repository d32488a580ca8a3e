#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The median of a set of samples (a benchmark's, a profile's): the middle
// one, or the mean of the two middle ones; 0 when there are none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
