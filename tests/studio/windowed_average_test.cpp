#include "studio/profile/windowed_average.h"

#include <gtest/gtest.h>

TEST(WindowedAverage, IsTheMeanOfTheLastFramesOnly) {
    WindowedAverage average;
    EXPECT_DOUBLE_EQ(average.add(4.0), 4.0);
    EXPECT_DOUBLE_EQ(average.add(8.0), 6.0);
    // Values 1 to 12 after those two: only the last kFrames (3 to 12) count.
    double mean = 0.0;
    for (int value = 1; value <= 12; ++value) mean = average.add(value);
    ASSERT_EQ(WindowedAverage::kFrames, 10u);
    EXPECT_DOUBLE_EQ(mean, 7.5);
}
