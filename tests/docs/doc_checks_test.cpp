// The checks on small made-up pages: each fault they exist for is caught,
// at its line, and the Markdown that only looks like it is left alone.

#include "docs/doc_checks.h"

#include <gtest/gtest.h>

namespace {

// One made-up page for a check and the lines its findings must name; an empty faultLines means the
// page must yield no finding. Each test runs its array of cases and names the failing case with
// its name.
struct PageCase {
    const char* name;
    const char* markdown;
    std::vector<int> faultLines;  // the lines the findings name, in order
};

// The line each finding names ("page.md:12: ..." -> 12).
std::vector<int> linesOf(const Findings& findings) {
    std::vector<int> lines;
    for (const std::string& finding : findings) {
        // A finding reads "path:line: what", so the number follows the first colon, and stoi stops
        // at the next one: "page.md:12: x" gives 12. This holds only for paths without a colon.
        const size_t colon = finding.find(':');
        lines.push_back(std::stoi(finding.substr(colon + 1)));
    }
    return lines;
}

TEST(DocChecks, CutTablesAndRowsOfTheWrongWidth) {
    const PageCase cases[] = {
        {"a whole table", "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n", {}},
        {"a row cut off by a blank line", "| a | b |\n|---|---|\n| 1 | 2 |\n\n| 3 | 4 |\n", {5}},
        {"a row with a cell too many", "| a | b |\n|---|---|\n| 1 | 2 | 3 |\n", {3}},
        {"an escaped pipe is no cell", "| a | b |\n|---|---|\n| x \\| y | 2 |\n", {}},
        {"a pipe in a code span still splits", "| a | b |\n|---|---|\n| `x | y` | 2 |\n", {3}},
        {"two tables one after the other", "| a |\n|---|\n| 1 |\n\n| b | c |\n|---|---:|\n| 2 | 3 |\n", {}},
        {"a row in a fenced block is code", "```\n| not | a table |\n```\n", {}},
        {"a row in an indented block is code", "text\n\n    | not | a table |\n", {}},
    };
    for (const PageCase& c : cases) {
        EXPECT_EQ(linesOf(cutTables({"page.md", c.markdown})), c.faultLines) << c.name;
    }
}

TEST(DocChecks, LinksToMissingFilesAndHeadings) {
    // These are the pages whose anchors can be checked. The guide has "## Notes" twice, so the
    // second heading's anchor is "notes-1". In `exists`, "scripts" stands for a folder, so a link
    // to a folder passes.
    const std::map<std::string, std::string> pages = {
        {"README.md", "# Top\n\n## Where you were\n"},
        {"docs/guide.md", "# A guide\n\n## The studio on Windows\n\n## Notes\n\n## Notes\n"},
    };
    const auto exists = [](const std::string& path) {
        return path == "README.md" || path == "docs/guide.md" || path == "docs/picture.png" || path == "scripts";
    };
    const PageCase cases[] = {
        {"a picture beside the page", "![a picture](picture.png)\n", {}},
        {"a missing picture", "text\n![a picture](pictures.png)\n", {2}},
        {"up to the README and its heading", "see [the top](../README.md#where-you-were)\n", {}},
        {"a heading the README does not have", "see [the top](../README.md#where-we-were)\n", {1}},
        {"a heading of this page", "## The studio on Windows\n\n[below](#the-studio-on-windows)\n", {}},
        {"the second of two equal headings", "[notes](guide.md#notes-1)\n", {}},
        {"out of the tree", "[up](../../elsewhere.md)\n", {1}},
        {"a folder", "[the scripts](../scripts)\n", {}},
        {"addresses are not checked", "[site](https://example.org/x.md)\n", {}},
        {"a link in code is no link", "`[x](missing.md)`\n\n    [y](missing.md)\n", {}},
    };
    for (const PageCase& c : cases) {
        std::map<std::string, std::string> withPage = pages;
        // For this case, the anchor lookup for docs/guide.md reads the case's own markdown instead
        // of the fixed guide text.
        if (std::string(c.name) == std::string("a heading of this page")) withPage["docs/guide.md"] = c.markdown;
        // Every case is checked as docs/guide.md, so relative targets resolve from docs/.
        // "picture.png" becomes docs/picture.png, "../README.md" becomes README.md, and
        // "../../elsewhere.md" climbs above the top and is flagged.
        EXPECT_EQ(linesOf(brokenLinks({"docs/guide.md", c.markdown}, withPage, exists)), c.faultLines) << c.name;
    }
}

TEST(DocChecks, PathsIntoTheTreeThatDoNotExist) {
    // Only paths whose first folder is one of these are checked, which is why build/ and music/
    // pass unseen. A compiler message's ":150:5" has to be cut off before the file is looked up.
    const std::set<std::string> topFolders = {"scripts", "studio", "timeline"};
    const auto exists = [](const std::string& path) {
        return path == "scripts/test.sh" || path == "studio" || path == "timeline/scene_schedule.cpp";
    };
    const PageCase cases[] = {
        {"a script that is there", "run `bash scripts/test.sh`\n", {}},
        {"a script that is not", "run\n\n    bash scripts/tests.sh --skip-windows\n", {3}},
        {"a folder with its slash", "in `studio/`\n", {}},
        {"a compiler message's file and line", "`timeline/scene_schedule.cpp:150:5: error`\n", {}},
        {"a file moved away", "`timeline/schedule.cpp:150:5: error`\n", {1}},
        {"wildcards and placeholders", "`timeline/*.cpp` `studio/<name>.h` `$HOME/studio/x`\n", {}},
        {"folders outside the tree", "`build/tools/capture` `music/Meridian.mp3`\n", {}},
    };
    for (const PageCase& c : cases) {
        EXPECT_EQ(linesOf(missingPaths({"page.md", c.markdown}, topFolders, exists)), c.faultLines) << c.name;
    }
}

TEST(DocChecks, OptionsAProgramsHelpDoesNotList) {
    // Here --fresh is the studio's option and not capture's, so it is flagged on a capture line.
    // "--siz" is only a prefix of --size and is flagged too. After a pipe, the loose --fresh only
    // has to be in some help, and the studio's help has it.
    const std::map<std::string, std::string> helps = {
        {"capture", "usage: capture --video FILE [options]\n  --size WxH\n  --from SECONDS\n  --quiet\n"},
        {"kalmerion-studio", "usage: kalmerion-studio [--size WxH] [--fresh] [--profile FILE]\n"},
        {"scripts/test.sh", "#   bash scripts/test.sh [--skip-windows]\n"},
    };
    const std::set<std::string> otherOptions = {"--build"};
    const PageCase cases[] = {
        {"every option listed", "    build-release/tools/capture --video x.mp4 --size 640x360 --quiet\n", {}},
        {"an option of another program", "    build-release/tools/capture --video x.mp4 --fresh\n", {1}},
        {"a made-up option", "`./kalmerion-studio --sizes 100x100`\n", {1}},
        {"a prefix of a listed option is not it", "`capture --siz 640x360`\n", {1}},
        {"a Windows program's name", "`kalmerion-studio.exe --fresh`\n", {}},
        {"after a pipe the program is another", "`capture --video - | other --fresh`\n", {}},
        {"a script's option from its text", "`bash scripts/test.sh --skip-windows`\n", {}},
        {"a script's unknown option", "`bash scripts/test.sh --skip-linux`\n", {1}},
        {"an option alone must be some help's", "`--fresh` and `--build` and `--sparkle`\n", {1}},
        {"an option table", "| `capture` option | |\n|---|---|\n| `--from S`, `--fresh` | start |\n", {3}},
        {"a table of an unknown program", "| `render` option | |\n|---|---|\n| `--size` | size |\n", {1}},
    };
    for (const PageCase& c : cases) {
        EXPECT_EQ(linesOf(optionsMissingFromHelp({"page.md", c.markdown}, helps, otherOptions)), c.faultLines)
            << c.name;
    }
}

TEST(DocChecks, KeysOfTheStudiosHelpAndOfTheGuidesTable) {
    // Keys are read only from the section after "keys:". "Shift+Left" adds nothing beyond Left, "1
    // to 3" gives 1, 2 and 3, and F's wrapped second line adds no key. "mouse on the strip:" ends
    // the section, so Q is not taken.
    const std::string help =
        "usage: kalmerion-studio [--size WxH]\n"
        "  --size WxH   window size\n"
        "keys:\n"
        "  Space                    pause and resume\n"
        "  Left, Right              to the previous or next beat start\n"
        "  Shift+Left, Shift+Right  to the previous or next bar start\n"
        "  Page Up, Page Down       to the previous or next section start\n"
        "  1 to 3                   to the start of that scene\n"
        "  F                        free camera: mouse look and the keys below; F again returns to the\n"
        "                           timeline's camera\n"
        "  B, Shift+B               the next or previous image\n"
        "  [, ]                     to the previous or next marker\n"
        "  F12                      write the picture\n"
        "mouse on the strip: click to seek\n"
        "  Q                        not a key: the mouse's block\n";
    // Both the help and the guide table below must give exactly these 13 keys.
    const std::set<std::string> expected = {"Space", "Left", "Right", "Page Up", "Page Down", "1", "2", "3",
                                            "F", "B", "[", "]", "F12"};
    EXPECT_EQ(keysOfStudioHelp(help), expected);

    // The first table's header is "mouse", so it is skipped for the later one headed "key". The
    // backticks around `[` and `]` are stripped from those keys.
    const std::string guide =
        "| mouse | |\n|---|---|\n| wheel | zoom |\n\n"
        "| key | |\n|---|---|\n| Space | pause |\n| Left, Right | a beat |\n| Shift+Left, Shift+Right | a bar |\n"
        "| Page Up, Page Down | a section |\n| 1 to 3 | a scene |\n| F | free camera |\n"
        "| B, Shift+B | views |\n| `[`, `]` | markers |\n| F12 | a PNG |\n";
    EXPECT_EQ(keysOfGuideTable(guide), expected);
}

TEST(DocChecks, CodeSpansAcrossLinesButNotAcrossParagraphs) {
    const std::vector<CodeText> texts = codeTexts("a `first\nspan` and `open\n\nnot `last`\n");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "first span");
    EXPECT_EQ(texts[0].line, 1);
    EXPECT_EQ(texts[1].text, "last");
    EXPECT_EQ(texts[1].line, 4);
}

}  // namespace
