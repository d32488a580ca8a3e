// The README and the guides in docs/ against the tree they describe: their
// links resolve, their tables are whole, the paths they name exist, the
// options they give are in the programs' own --help, and the studio guide's
// key table names the keys the studio's --help names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "docs/doc_checks.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

const std::string sourceDir = SOURCE_DIR;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// README.md and every page of docs/, by their path from the top of the tree.
std::map<std::string, std::string> guidePages() {
    std::map<std::string, std::string> pages;
    pages["README.md"] = readText(fs::path(sourceDir) / "README.md");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sourceDir) / "docs")) {
        if (entry.path().extension() == ".md") {
            pages["docs/" + entry.path().filename().string()] = readText(entry.path());
        }
    }
    return pages;
}

bool inTree(const std::string& path) { return fs::exists(fs::path(sourceDir) / path); }

// The folders of the tree a guide may name, without build and output folders
// that live beside them in a developer's checkout.
std::set<std::string> topFolders() {
    std::set<std::string> folders = {".ci"};
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name[0] != '.' && name.rfind("build", 0) != 0 && name != "dist") {
            folders.insert(name);
        }
    }
    return folders;
}

std::string helpOf(const char* program) {
    const Finished run = runProgram(program, {"--help"}, {}, 60.0);
    EXPECT_EQ(run.status, 0) << program << " --help: " << run.errors;
    return run.output;
}

// Each program the guides run, by the names they give it (the package's
// names too), with what its --help prints; each script with its own text,
// whose opening comment gives its options.
const std::map<std::string, std::string>& helps() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> map;
        map["capture"] = map["kalmerion-capture"] = helpOf(CAPTURE_PATH);
        map["kalmerion-studio"] = helpOf(STUDIO_PATH);
        map["timeline_dump"] = map["kalmerion-timeline-dump"] = helpOf(TIMELINE_DUMP_PATH);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sourceDir) / "scripts")) {
            map["scripts/" + entry.path().filename().string()] = readText(entry.path());
        }
        return map;
    }();
    return texts;
}

// Options the guides give to programs that are not ours.
const std::set<std::string> otherOptions = {
    "--build", "--target", "--test-dir", "--output-on-failure", "--gtest_filter",       // cmake, ctest, GoogleTest
    "--sshloginfile", "--workdir", "--return", "--cleanup", "--array",                 // GNU parallel, Slurm
    "--sources", "--shared",  // schedule_stamp, a generator the build runs, which has no --help
};

std::string listed(const Findings& findings) {
    std::string text;
    for (const std::string& finding : findings) text += "\n  " + finding;
    return text;
}

TEST(Guides, TheReadmeAndTheGuidesAreThere) {
    const std::map<std::string, std::string> pages = guidePages();
    EXPECT_GE(pages.size(), 2u);
    for (const auto& page : pages) EXPECT_FALSE(page.second.empty()) << page.first;
}

TEST(Guides, EveryRelativeLinkResolves) {
    const std::map<std::string, std::string> pages = guidePages();
    Findings findings;
    for (const auto& page : pages) {
        const Findings found = brokenLinks({page.first, page.second}, pages, inTree);
        findings.insert(findings.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Guides, NoTableIsCut) {
    Findings findings;
    for (const auto& page : guidePages()) {
        const Findings found = cutTables({page.first, page.second});
        findings.insert(findings.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Guides, EveryPathNamedIsInTheTree) {
    const std::set<std::string> folders = topFolders();
    ASSERT_EQ(folders.count("scripts"), 1u);
    Findings findings;
    for (const auto& page : guidePages()) {
        const Findings found = missingPaths({page.first, page.second}, folders, inTree);
        findings.insert(findings.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Guides, EveryOptionGivenIsInItsProgramsHelp) {
    Findings findings;
    for (const auto& page : guidePages()) {
        const Findings found = optionsMissingFromHelp({page.first, page.second}, helps(), otherOptions);
        findings.insert(findings.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Guides, TheStudioGuidesKeysAreTheStudiosKeys) {
    const std::set<std::string> inHelp = keysOfStudioHelp(helps().at("kalmerion-studio"));
    const std::set<std::string> inGuide = keysOfGuideTable(readText(fs::path(sourceDir) / "docs" / "studio.md"));
    ASSERT_FALSE(inHelp.empty()) << "the studio's --help lists no keys the check can read";
    for (const std::string& key : inHelp) EXPECT_EQ(inGuide.count(key), 1u) << key << " is missing from the guide";
    for (const std::string& key : inGuide) EXPECT_EQ(inHelp.count(key), 1u) << key << " is not in the studio's --help";
}

}  // namespace
