#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "demo/greetings.h"

namespace {

// The font has the capitals alone; digits and spaces draw as blank advances
// on purpose. Anything else (a lower-case letter, a stray punctuation mark)
// would silently leave a gap on screen.
bool drawable(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

TEST(Greetings, TwentySevenInventedNamesInTheirShape) {
    const std::string text(greetingsText, greetingsLength);
    EXPECT_NE(text.back(), '\n');
    std::istringstream lines(text);
    int count = 0;
    size_t longest = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        longest = std::max(longest, line.size());
        EXPECT_FALSE(line.empty());
        for (char c : line) EXPECT_TRUE(drawable(c)) << line;
    }
    EXPECT_EQ(count, 27);
    EXPECT_EQ(longest, 14u);
}

TEST(Greetings, TheTitleIsOneLineTheFontCanDraw) {
    const std::string title(titleText, titleLength);
    EXPECT_FALSE(title.empty());
    for (char c : title) EXPECT_TRUE(drawable(c)) << "'" << c << "' in " << title;
}

}  // namespace
