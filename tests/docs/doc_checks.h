#pragma once

// Checks that keep the README and the guides honest, on the Markdown text
// alone: what they need of the tree (which files exist, what a program's
// --help prints) is handed in, so that each check can be tried on a small
// made-up page.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A page: its path from the top of the tree ("README.md", "docs/studio.md")
// and its text.
struct DocPage {
    std::string path;
    std::string text;
};

// One thing found wrong, as "path:line: what".
using Findings = std::vector<std::string>;

// A piece of code as the page shows it: an inline code span or a line of a
// code block, with the line it starts on.
struct CodeText {
    int line;
    std::string text;
    bool block;
};

// Every inline code span and code block line of a page, in order.
std::vector<CodeText> codeTexts(const std::string& markdown);

// The anchors a page's headings get ("## Where you were" -> "where-you-were").
std::set<std::string> headingAnchors(const std::string& markdown);

// Links and images whose target is a relative path (or an anchor) that does
// not resolve: the file is missing, or the anchor names no heading of the
// page it points into. `exists` answers for paths from the top of the tree;
// `pages` holds the text of every page whose anchors can be checked.
Findings brokenLinks(const DocPage& page, const std::map<std::string, std::string>& pages,
                     const std::function<bool(const std::string&)>& exists);

// Table rows that are not part of a table (a table cut by a blank line, or a
// row without its header) and rows whose cell count is not their header's.
Findings cutTables(const DocPage& page);

// Paths into the tree that code on the page names and that do not exist:
// any path whose first folder is one of `topFolders` (the tree's own
// folders, scripts/ among them). Paths with wildcards or placeholders are
// left alone.
Findings missingPaths(const DocPage& page, const std::set<std::string>& topFolders,
                      const std::function<bool(const std::string&)>& exists);

// Options given to a program the page runs, that the program's help does
// not list. `helps` maps a program's name (the last part of its path, as
// "capture" or "scripts/test.sh" for a script) to its --help text (a
// script's own text). Looked at: command lines in code that start one of
// those programs, and tables whose first header cell is "`PROGRAM` option".
// Any other option in code must be in one of the helps or in `otherOptions`
// (options of programs that are not ours: cmake, ctest, ...).
Findings optionsMissingFromHelp(const DocPage& page, const std::map<std::string, std::string>& helps,
                                const std::set<std::string>& otherOptions);

// The keys a studio --help text lists, a row a line after "keys:", without
// modifiers ("Shift+B" is B):
// the one place that knows how --help writes its keys.
std::set<std::string> keysOfStudioHelp(const std::string& help);

// The keys of the page's key table (the first table whose first header cell
// is "key"), without modifiers; cells like "Left, Right" and "1 to 7" name
// several.
std::set<std::string> keysOfGuideTable(const std::string& markdown);
