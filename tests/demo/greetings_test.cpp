#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "demo/greetings.h"

namespace {

TEST(Greetings, TwentySevenInventedNamesInTheirShape) {
    const std::string text(greetingsText, greetingsLength);
    EXPECT_EQ(text.size(), 230u);
    EXPECT_NE(text.back(), '\n');
    std::istringstream lines(text);
    int count = 0;
    size_t longest = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        longest = std::max(longest, line.size());
        EXPECT_FALSE(line.empty());
        for (char c : line) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == ' ') << line;
    }
    EXPECT_EQ(count, 27);
    EXPECT_EQ(longest, 14u);
    EXPECT_EQ(std::string(titleText, titleLength), "KALMERION   CELEBRATING TWENTY YEARS");
}

}  // namespace
