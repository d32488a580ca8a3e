// The one reader of whole files: a regular file's bytes as they are, and a
// refusal, given at once, for everything else that can stand at a path.

#include "core/regular_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/not_regular_files.h"

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/regular_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path folder;
};

// Bytes no text reader would keep: a NUL, a carriage return, a byte past
// 127, and no newline at the end.
const std::string kAwkwardBytes("line\r\n\0\xff tail", 13);

TEST_F(RegularFileTest, ReadsWhatStandsThereOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::string path;
        RegularFileLimit limit;
        RegularFileRead expected;
        std::string contents;
    };
    const Case cases[] = {
        {"a file", write("a", kAwkwardBytes), {}, RegularFileRead::read, kAwkwardBytes},
        {"an empty file", write("empty", ""), {}, RegularFileRead::read, ""},
        {"a file as long as the limit", write("ten", "0123456789"), {10}, RegularFileRead::read, "0123456789"},
        {"a file one byte past the limit", write("eleven", "0123456789!"), {10}, RegularFileRead::tooLarge, ""},
        {"nothing", (folder / "nothing").string(), {}, RegularFileRead::missing, ""},
        {"in a folder that is not there", (folder / "gone" / "a").string(), {}, RegularFileRead::missing, ""},
        {"a device", "/dev/zero", {}, RegularFileRead::notRegular, ""},
        {"the folder itself", folder.string(), {}, RegularFileRead::notRegular, ""},
        // Regular by its kind, but nothing is mapped at offset 0 to read.
        {"a file whose read fails", "/proc/self/mem", {}, RegularFileRead::unreadable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string contents = "left over";
        EXPECT_EQ(readRegularFile(c.path, contents, c.limit), c.expected);
        EXPECT_EQ(contents, c.contents);
        std::vector<uint8_t> bytes = {1, 2, 3};
        EXPECT_EQ(readRegularFile(c.path, bytes, c.limit), c.expected);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contents);
        // The yes-or-no reader has no limit.
        const bool whole = c.expected == RegularFileRead::read || c.expected == RegularFileRead::tooLarge;
        std::string plain;
        EXPECT_EQ(readWholeFile(c.path, plain), whole);
        // Opening is all the check does: the file whose read fails opens.
        EXPECT_EQ(regularFileReadable(c.path), whole || c.expected == RegularFileRead::unreadable);
    }
}

// A FIFO would hold its reader until a writer came: refused without
// waiting, by the reader and by the check, like every other thing that is
// not a regular file.
TEST_F(RegularFileTest, NothingElseIsOpenedToWaitOn) {
    for (const NotRegularFile& c : notRegularFiles) {
        SCOPED_TRACE(c.what);
        const std::string path = (folder / "not-a-file").string();
        ASSERT_EQ(c.make(path.c_str()), 0);
        RegularFileRead result = RegularFileRead::read;
        bool readable = true;
        std::string contents;
        EXPECT_TRUE(endsWithoutAWriter(path.c_str(), [&] {
            result = readRegularFile(path, contents);
            readable = regularFileReadable(path);
        })) << "waited on the path";
        EXPECT_EQ(result, RegularFileRead::notRegular);
        EXPECT_FALSE(readable);
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

}  // namespace
