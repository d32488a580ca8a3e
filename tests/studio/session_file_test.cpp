// The studio's session file: what one run keeps the next reads back, and a
// file that is not a readable session is reported with its line, ignored,
// and never written over.

#include "studio/session/session_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "support/text_files.h"

namespace {

// Makes a new, uniquely named folder with mkdtemp and returns its path, or an empty string if
// mkdtemp fails; every caller asserts the result is not empty, so no path is ever built on a
// failed folder.
std::string temporaryFolder() {
    // mkdtemp rewrites the trailing X's in place, so the pattern must be a writable array, not a
    // string literal.
    char pattern[] = "/tmp/kalmerion-session-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Creates any missing parent folders first, so the kalmerion subfolder exists before the first
// case is written.
void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps CR LF and NUL bytes exactly as given. The temporary stream closes at the
    // end of the statement, so the file is complete before load reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A session with every setting away from its default.
StudioSession aSession() {
    StudioSession session;
    session.time = 99.84;
    session.playing = false;
    session.loop = LoopMarks{true, 12.48, true, 20.16, true};
    // One marker has an empty name and one has leading, inner and trailing spaces, so the round
    // trip shows that names come back exactly as written, not trimmed.
    session.markers = {{960, ""}, {4992, "the drop"}, {6000, "  spaced  name "}};
    session.lanesShown = false;
    // A lane name with a space shows that each lane is kept as one whole name.
    session.lanes = {"sceneFade", "camera position y"};
    session.inspectorShown = false;
    session.overlaysHidden = true;
    session.viewStart = 90.5;
    session.viewSpan = 12.25;
    session.windowWidth = 960;
    session.windowHeight = 540;
    session.preview = PreviewSetting{false, 4};
    return session;
}

// Doubles are compared with EXPECT_EQ, so times such as 99.84 must be written precisely enough to
// read back as the identical double.
void expectSame(const StudioSession& read, const StudioSession& written) {
    EXPECT_EQ(read.time, written.time);
    EXPECT_EQ(read.playing, written.playing);
    EXPECT_EQ(read.loop.haveIn, written.loop.haveIn);
    EXPECT_EQ(read.loop.in, written.loop.in);
    EXPECT_EQ(read.loop.haveOut, written.loop.haveOut);
    EXPECT_EQ(read.loop.out, written.loop.out);
    EXPECT_EQ(read.loop.looping, written.loop.looping);
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter marker list.
    ASSERT_EQ(read.markers.size(), written.markers.size());
    for (size_t i = 0; i < read.markers.size(); ++i) {
        EXPECT_EQ(read.markers[i].frame, written.markers[i].frame);
        EXPECT_EQ(read.markers[i].name, written.markers[i].name);
    }
    EXPECT_EQ(read.lanesShown, written.lanesShown);
    EXPECT_EQ(read.lanes, written.lanes);
    EXPECT_EQ(read.inspectorShown, written.inspectorShown);
    EXPECT_EQ(read.overlaysHidden, written.overlaysHidden);
    EXPECT_EQ(read.viewStart, written.viewStart);
    EXPECT_EQ(read.viewSpan, written.viewSpan);
    EXPECT_EQ(read.windowWidth, written.windowWidth);
    EXPECT_EQ(read.windowHeight, written.windowHeight);
    EXPECT_EQ(read.preview, written.preview);
}

TEST(SessionFile, WrittenThenReadBackByTheNextRunMarkersAndAll) {
    const std::string folder = temporaryFolder();
    ASSERT_FALSE(folder.empty());
    // The configuration folder is set to the test's folder and home does not exist. The expected
    // path shows that the configuration folder is used, with the file under a kalmerion subfolder.
    const std::string path = sessionFilePath(folder.c_str(), "/nonexistent-home");
    ASSERT_EQ(path, folder + "/kalmerion/studio-session.txt");

    // The first run finds no file: nothing to report, and it may keep its session.
    StudioSession session;
    std::string report;
    SessionFile first(path);
    // A missing file loads as false with an empty report: having no session yet is not an error.
    EXPECT_FALSE(first.load(session, report));
    EXPECT_EQ(report, "");
    first.save(aSession(), report);
    EXPECT_EQ(report, "");
    const std::string text = readText(path);
    // rfind with position 0 finds the header only at the very start, so the result is 0 exactly
    // when the first line is the format name with version 1.
    EXPECT_EQ(text.rfind("kalmerion-studio-session 1\n", 0), 0u) << text;
    // The temporary file was renamed, none is left beside it.
    int files = 0;
    // Counting the folder's entries shows that exactly one file remains after the save, the
    // session itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/kalmerion")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "studio-session.txt");
    }
    EXPECT_EQ(files, 1);

    // The next run starts from it.
    SessionFile second(path);
    StudioSession read;
    ASSERT_TRUE(second.load(read, report)) << report;
    expectSame(read, aSession());

    // A run that has not read the file does not write over it.
    StudioSession other = aSession();
    // Clearing the markers makes other differ from the file, so an unchanged file below means the
    // save was refused, not that it wrote the same bytes.
    other.markers.clear();
    // unread never calls load, so its save must leave the file's bytes as they were.
    SessionFile unread(path);
    unread.save(other, report);
    EXPECT_EQ(readText(path), text);
    // Having read it, it keeps its own session in its place.
    second.save(other, report);
    StudioSession again;
    ASSERT_TRUE(SessionFile(path).load(again, report));
    EXPECT_TRUE(again.markers.empty());
}

TEST(SessionFile, ADamagedOrForeignFileIsReportedWithItsLineIgnoredAndLeftAsItIs) {
    struct Case {
        std::string text;
        std::string reported;  // part of the report
    };
    const Case cases[] = {
        {"kalmerion-studio-session 1\ntime 12.5\nplaying maybe\nlanes-shown no\n",
         "line 3: 'playing maybe' wants yes or no"},
        {"kalmerion-studio-session 1\r\n\r\nmarker 4992x the drop\r\n", "line 3: 'marker 4992x the drop'"},
        {"kalmerion-studio-session 1\ntime -3\n", "line 2"},
        {"kalmerion-studio-session 1\nwindow 10 10\n", "line 2"},
        {"kalmerion-studio-session 1\nview 3\n", "line 2"},
        {"kalmerion-studio-session 1\npreview 3\n", "line 2: 'preview 3' wants auto, 1, 2, 4 or 8"},
        {"[Window][Inspector]\nPos=8,8\n", "line 1: '[Window][Inspector]' is not a studio session's first line"},
        {"kalmerion-studio-session 2\ntime 1\n", "line 1: a studio session of version '2', not 1"},
        {"", "line 1: the file is empty"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\n\x1b[2J",
                     14),
         "line 1: '?ELF?????"
         "'"},
    };
    const std::string folder = temporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/kalmerion/studio-session.txt";
    // Every case reuses one path; writeText replaces the previous case's file.
    for (const Case& c : cases) {
        writeText(path, c.text);
        SessionFile file(path);
        // The session starts as aSession, not the default, so any field a failed load assigned
        // would show up in expectSame.
        StudioSession session = aSession();
        std::string report;
        EXPECT_FALSE(file.load(session, report));
        // The report must name the file's path, contain the case's fragment, and stay on one line.
        EXPECT_NE(report.find(path), std::string::npos) << report;
        EXPECT_NE(report.find(c.reported), std::string::npos) << report;
        EXPECT_EQ(report.find('\n'), std::string::npos) << "one line: " << report;
        expectSame(session, aSession());  // nothing of the file taken
        // Even after a failed load, a save must not touch the file, so its bytes must still equal
        // the case's text.
        file.save(StudioSession(), report);
        EXPECT_EQ(readText(path), c.text) << "the ignored file was written over";
    }
}

TEST(SessionFile, ReadingPassesOverWhatItNeedNotUnderstand) {
    // CR LF endings, blank lines, a comment and a later studio's setting.
    const std::string text =
        "kalmerion-studio-session 1\r\n\r\n# kept by hand\r\ntime 30.74\r\ncolour-scheme dark\r\n"
        "marker 1537 picture\r\nlane sceneFade\r\nplaying no\r\n";
    StudioSession session;
    std::string problem;
    // parseSessionText reads text directly, without a file. Comments, blank lines and the unknown
    // colour-scheme key are skipped rather than failing the parse.
    ASSERT_TRUE(parseSessionText(text, session, problem)) << problem;
    EXPECT_EQ(session.time, 30.74);
    EXPECT_FALSE(session.playing);
    ASSERT_EQ(session.markers.size(), 1u);
    EXPECT_EQ(session.markers[0].name, "picture");
    EXPECT_EQ(session.lanes, std::vector<std::string>{"sceneFade"});
    // What the file does not say stays as a first run has it.
    EXPECT_TRUE(session.inspectorShown);
    EXPECT_EQ(session.windowWidth, 0);
}

TEST(SessionFile, TheFileLivesUnderTheUsersConfigurationFolder) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* appData;
        std::string path;
    };
    const char* roaming = "C:\\Users\\maker\\AppData\\Roaming";
    // The configuration folder is used only when it is set, non-empty and absolute. Otherwise home
    // plus .config is used, then appData. When none of them is usable, the path is empty.
    const Case cases[] = {
        {"/cfg", "/home/maker", roaming, "/cfg/kalmerion/studio-session.txt"},
        {nullptr, "/home/maker", roaming, "/home/maker/.config/kalmerion/studio-session.txt"},
        {"", "/home/maker", nullptr, "/home/maker/.config/kalmerion/studio-session.txt"},
        {"relative/cfg", "/home/maker", nullptr, "/home/maker/.config/kalmerion/studio-session.txt"},
        // Windows: neither of the others as a rule.
        {nullptr, nullptr, roaming, std::string(roaming) + "/kalmerion/studio-session.txt"},
        {nullptr, "", "", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The message names which inputs were unset, so a failure identifies its case.
        EXPECT_EQ(sessionFilePath(c.xdgConfigHome, c.home, c.appData), c.path)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << ", " << (c.home ? c.home : "(unset)") << ", "
            << (c.appData ? c.appData : "(unset)");
    }
    StudioSession session;
    std::string report;
    // An empty path means no session is kept; load fails and its report says so.
    EXPECT_FALSE(SessionFile("").load(session, report));
    EXPECT_NE(report.find("no session is kept"), std::string::npos) << report;
}

TEST(SessionFile, OnlyAChangeBeyondTheMomentIsKeptAtOnce) {
    const StudioSession kept = aSession();
    StudioSession moved = kept;
    moved.time = 150.0;
    moved.playing = true;
    moved.viewStart = 0.0;
    // Changes to time, playing and viewStart alone do not count; one added marker does.
    EXPECT_FALSE(differsBeyondTheMoment(moved, kept));
    moved.markers.push_back({7000, ""});
    EXPECT_TRUE(differsBeyondTheMoment(moved, kept));
}

TEST(SessionFile, TheLoopsMarksGoBackIntoTheTransport) {
    Transport transport;
    // The last field is looping, which is what sets the transport's loop.
    transport.restoreLoopMarks(LoopMarks{true, 12.48, true, 20.16, true});
    EXPECT_TRUE(transport.loop().set);
    EXPECT_EQ(transport.loop().in, 12.48);
    EXPECT_EQ(transport.loop().out, 20.16);

    // A cleared loop comes back cleared with its marks, which the next out mark uses.
    transport.restoreLoopMarks(LoopMarks{true, 12.48, true, 20.16, false});
    EXPECT_FALSE(transport.loop().set);
    const LoopMarks marks = transport.loopMarks();
    EXPECT_TRUE(marks.haveIn && marks.haveOut && !marks.looping);
    // After seeking to 30 s, markOut sets the loop with the restored in mark, 12.48, still in
    // place.
    transport.seekTo(30.0);
    transport.markOut();
    EXPECT_TRUE(transport.loop().set);
    EXPECT_EQ(transport.loop().in, 12.48);
}

}  // namespace
