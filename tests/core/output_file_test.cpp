// The one writer of output files: what stands at a path decides how it is
// written (replaced whole, followed, written through, or refused), and a
// refusal or a failure leaves nothing behind.

#include "core/output_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

// Bytes no text writer would keep: a NUL, a carriage return, a byte past 127.
const std::string kBytes("time,scene\r\n0.0,\0\xff\n", 19);

std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

bool isLink(const std::string& path) {
    std::error_code ignored;
    return fs::is_symlink(fs::symlink_status(path, ignored));
}

// What the links at `path` lead to; not_found for nothing or a loop.
fs::file_type kindAt(const std::string& path) {
    std::error_code ignored;
    return fs::status(path, ignored).type();
}

// What a case expects to find after the write.
enum class Outcome {
    written,  // the bytes are at `landing`, whatever stood at the path
    refused,  // false with a one-line reason, everything as it was
};

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/output_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
            if (entry.symlink_status(ignored).type() == fs::file_type::directory) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(folder, ignored);
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }
    std::string file(const std::string& name, const std::string& bytes) {
        std::ofstream(at(name), std::ios::binary) << bytes;
        return at(name);
    }
    std::string link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, at(name));
        return at(name);
    }
    // A folder this process may not make a file in. Permission bits do not
    // stop root: there, the kernel's own folder of devices and drivers, which
    // refuses a new name to everyone.
    std::string unwritableFolder() {
        if (geteuid() == 0) return "/sys";
        fs::create_directory(at("locked"));
        fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        return at("locked");
    }
    std::string folder;
};

// Reads the FIFO at `path` on a thread of its own until its writer closes it.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : thread_([this, path] {
              std::ifstream in(path, std::ios::binary);
              received_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          }) {}
    // What it read, once the writer has closed its end.
    std::string received() {
        thread_.join();
        return received_;
    }

private:
    std::string received_;
    std::thread thread_;
};

TEST_F(OutputFileTest, WritesWhatStandsAtThePathTheWayItShouldBe) {
    fs::create_directory(at("real"));
    fs::create_directory(at("a folder"));
    file("a folder/inside", "kept");

    struct Case {
        const char* what;
        std::function<std::string()> arrange;  // makes what stands there; the path to write
        Outcome outcome;
        std::string landing;  // where the bytes must be found
    };
    const Case cases[] = {
        {"a new name", [&] { return at("new.csv"); }, Outcome::written, at("new.csv")},
        {"a regular file", [&] { return file("old.csv", "the old profile"); }, Outcome::written, at("old.csv")},
        {"a symlink", [&] { file("real/target.csv", "old"); return link("out.csv", "real/target.csv"); },
         Outcome::written, at("real/target.csv")},
        {"a dangling symlink", [&] { return link("dangling.csv", "real/made.csv"); }, Outcome::written,
         at("real/made.csv")},
        {"a chain of symlinks to an absolute target",
         [&] { link("second.csv", at("real/end.csv")); return link("first.csv", "second.csv"); },
         Outcome::written, at("real/end.csv")},
        {"a symlink loop", [&] { link("loop-b", "loop-a"); return link("loop-a", "loop-b"); }, Outcome::refused, ""},
        {"a folder", [&] { return at("a folder"); }, Outcome::refused, ""},
        {"in a folder that is not there", [&] { return at("missing/p.csv"); }, Outcome::refused, ""},
        {"below a file", [&] { return file("a file", "not a folder") + "/p.csv"; }, Outcome::refused, ""},
        {"in a folder without write permission", [&] { return unwritableFolder() + "/p.csv"; }, Outcome::refused,
         ""},
        {"a device that takes everything", [] { return std::string("/dev/null"); }, Outcome::written, ""},
        {"a full device", [] { return std::string("/dev/full"); }, Outcome::refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.arrange();
        const std::set<std::string> before = listing(folder);
        const bool wasLink = isLink(path);
        const fs::file_type kind = kindAt(path);
        std::string error;
        const bool written = writeFileAtomically(path, kBytes, error);
        ASSERT_EQ(written, c.outcome == Outcome::written) << error;
        // Links stay links and devices devices, whichever way it went.
        EXPECT_EQ(isLink(path), wasLink);
        if (!wasLink && kind != fs::file_type::not_found) {
            EXPECT_EQ(kindAt(path), kind);
        }
        if (c.outcome == Outcome::refused) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
            EXPECT_NE(error.find(path), std::string::npos) << "names the path: " << error;
            EXPECT_EQ(listing(folder), before) << "something was left behind";
            continue;
        }
        if (!c.landing.empty()) {
            EXPECT_EQ(readText(c.landing), kBytes);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.landing)));
        }
        std::set<std::string> expected = before;
        if (!c.landing.empty()) expected.insert(c.landing);
        EXPECT_EQ(listing(folder), expected) << "a temporary stayed behind";
    }
    EXPECT_EQ(readText(at("a folder/inside")), "kept");
}

TEST_F(OutputFileTest, AFifoWithAReaderIsWrittenThroughAndStaysAFifo) {
    const std::string path = at("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string through = link("through-a-link", "fifo");
    for (const std::string& named : {path, through}) {
        SCOPED_TRACE(named);
        FifoReader reader(path);
        std::string error;
        EXPECT_TRUE(writeFileAtomically(named, kBytes, error)) << error;
        EXPECT_EQ(reader.received(), kBytes);
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
    }
    EXPECT_EQ(listing(folder), (std::set<std::string>{path, through}));
}

TEST_F(OutputFileTest, ADashIsTheStandardOutput) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedOutput = dup(1);
    ASSERT_GE(savedOutput, 0);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) received.append(chunk, size_t(n));
    });
    std::fflush(stdout);
    ASSERT_EQ(dup2(pipeEnds[1], 1), 1);
    close(pipeEnds[1]);
    // What was printed before goes first, so the order holds.
    std::printf("before ");
    std::string error;
    const bool written = writeFileAtomically("-", kBytes, error);
    std::vector<uint8_t> bytes(kBytes.begin(), kBytes.end());
    const bool writtenAsBytes = writeFileAtomically("-", bytes, error);
    std::fflush(stdout);
    dup2(savedOutput, 1);
    close(savedOutput);
    reader.join();
    close(pipeEnds[0]);
    EXPECT_TRUE(written) << error;
    EXPECT_TRUE(writtenAsBytes) << error;
    EXPECT_EQ(received, "before " + kBytes + kBytes);
    EXPECT_FALSE(fs::exists("-")) << "a file named - was made";
}

TEST_F(OutputFileTest, AReplacedFileIsSwappedWholeAndKeepsItsPermissions) {
    const std::string path = file("old.csv", "the old profile");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    // A reader that opened the old file keeps reading the old file: the new
    // one took its name, the old one was not written over.
    std::ifstream opened(path, std::ios::binary);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, kBytes, error)) << error;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(opened), std::istreambuf_iterator<char>()),
              "the old profile");
    EXPECT_EQ(readText(path), kBytes);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFileTest, AWriteThatRunsOutOfRoomLeavesTheOldFileAndNoTemporary) {
    // The largest file this process may write, as a full disk would: a write
    // past it fails (with the signal it would raise ignored).
    const std::string path = file("old.csv", "the old profile");
    const std::string large(1 << 20, 'x');
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 4096;
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string error;
    const bool written = writeFileAtomically(path, large, error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write " + path + ": "), std::string::npos) << error;
    EXPECT_EQ(readText(path), "the old profile");
    EXPECT_EQ(listing(folder), (std::set<std::string>{path}));
}

TEST_F(OutputFileTest, TheCheckBeforehandAgreesWithTheWriteAndNeverWaits) {
    fs::create_directory(at("a folder"));
    ASSERT_EQ(mkfifo(at("fifo without a reader").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        bool writable;
    };
    const Case cases[] = {
        {"a new name", at("new.csv"), true},
        {"a regular file", file("old.csv", "old"), true},
        {"a dangling symlink", link("dangling", "a folder/made.csv"), true},
        // Opening it would wait for a reader: only the write itself does.
        {"a FIFO without a reader", at("fifo without a reader"), true},
        {"-", "-", true},
        {"a symlink loop", link("loop", "loop"), false},
        {"a folder", at("a folder"), false},
        {"a symlink to a folder", link("to a folder", "a folder"), false},
        {"in a folder that is not there", at("missing/p.csv"), false},
        {"in a folder without write permission", unwritableFolder() + "/p.csv", false},
    };
    const std::set<std::string> before = listing(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(canWriteFile(c.path, error), c.writable) << error;
        if (!c.writable) {
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        EXPECT_EQ(listing(folder), before) << "the check left something behind";
    }
}

TEST_F(OutputFileTest, AWriterOfItsOwnLearnsWhereTheBytesGoAndWhetherToReplace) {
    fs::create_directory(at("real"));
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        bool resolved;
        std::string target;
        bool replaced;
    };
    const Case cases[] = {
        {"a new name", at("new.mkv"), true, at("new.mkv"), true},
        {"a regular file", file("old.mkv", "old"), true, at("old.mkv"), true},
        {"a symlink", link("out.mkv", "real/target.mkv"), true, at("real/target.mkv"), true},
        {"a link to a FIFO", link("to-fifo.mkv", "fifo"), true, at("fifo"), false},
        {"a device", "/dev/null", true, "/dev/null", false},
        {"-", "-", true, "-", false},
        {"a symlink loop", link("loop", "loop"), false, "", false},
        {"a folder", at("real"), false, "", false},
    };
    const std::set<std::string> before = listing(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = "left over", error;
        bool replaced = !c.replaced;
        ASSERT_EQ(resolveOutputFile(c.path, target, replaced, error), c.resolved) << error;
        if (!c.resolved) {
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(replaced, c.replaced);
    }
    EXPECT_EQ(listing(folder), before) << "resolving made something";
}

}  // namespace
