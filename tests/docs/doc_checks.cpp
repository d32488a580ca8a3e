/*
 * Checks Markdown documentation pages against the tree and the programs' help texts, and reports
 * each problem as a string that starts with "path:line: ". Every check first splits the page into
 * lines and marks which lines are code with codeLines. It then works on one of two views.
 * codeTexts yields the code lines and the inline code spans, each with its line number. proseOf
 * yields the prose with code lines blanked but line breaks kept, so lineAt can map any offset back
 * to its line. brokenLinks, cutTables, missingPaths and optionsMissingFromHelp build their
 * findings from these views, and keysOfStudioHelp and keysOfGuideTable gather key names into sets.
 */
#include "docs/doc_checks.h"

#include <cctype>
#include <sstream>

namespace {

// Splits at '\n' and drops one trailing '\r', so pages with CRLF line ends give the same lines; a
// final newline yields no empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

std::string at(const DocPage& page, int line) { return page.path + ":" + std::to_string(line) + ": "; }

// Counts indentation width: a space is one column and a tab a flat four, so " \t" counts five.
int leadingSpaces(const std::string& line) {
    int count = 0;
    for (char c : line) {
        if (c == ' ') {
            ++count;
        } else if (c == '\t') {
            count += 4;
        } else {
            break;
        }
    }
    return count;
}

// A bullet ("- ", "* ", "+ ") or an ordered marker of digits, a dot and a space with text after
// it. "12. step" starts an item, while "1." alone does not, since the line is trimmed first.
bool startsListItem(const std::string& line) {
    const std::string text = trim(line);
    if (startsWith(text, "- ") || startsWith(text, "* ") || startsWith(text, "+ ")) return true;
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    return digits > 0 && digits + 1 < text.size() && text[digits] == '.' && text[digits + 1] == ' ';
}

// Which lines are code: fenced blocks (their fences too) and indented
// blocks. Inside a list an indented line goes on with the item unless it is
// indented past the item's text.
std::vector<bool> codeLines(const std::vector<std::string>& lines) {
    // The flags carry state from line to line: whether inside a fence or a list, and whether the
    // line before was blank or indented code.
    std::vector<bool> code(lines.size(), false);
    bool fenced = false;
    bool inList = false;
    bool previousBlank = true;
    bool previousIndentedCode = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = trim(lines[i]);
        // Any fence line, indented or not, toggles the fenced state and is itself code; which kind
        // of fence opened the block is not remembered.
        if (startsWith(text, "```") || startsWith(text, "~~~")) {
            code[i] = true;
            fenced = !fenced;
            previousBlank = false;
            previousIndentedCode = false;
            continue;
        }
        if (fenced) {
            code[i] = true;
            continue;
        }
        // A blank line is never code and leaves previousIndentedCode as it was, so an indented
        // block goes on across blank lines.
        if (text.empty()) {
            previousBlank = true;
            continue;
        }
        const int indent = leadingSpaces(lines[i]);
        // An indented line is code only after a blank line or more indented code, so an indented
        // continuation of a paragraph stays prose. In a list the threshold is six columns: after
        // "- item" and a blank line, a line indented four is item text and one indented six is
        // code.
        if ((previousBlank || previousIndentedCode) && indent >= (inList ? 6 : 4)) {
            code[i] = true;
            previousIndentedCode = true;
            previousBlank = false;
            continue;
        }
        if (startsListItem(lines[i])) {
            inList = true;
        } else if (indent == 0 && previousBlank) {
            inList = false;
        }
        previousBlank = false;
        previousIndentedCode = false;
    }
    return code;
}

// The page's prose: code lines blanked, line breaks kept, so that an offset
// still gives its line.
std::string proseOf(const std::vector<std::string>& lines, const std::vector<bool>& code) {
    std::string prose;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!code[i]) prose += lines[i];
        prose += '\n';
    }
    return prose;
}

// Returns one plus the newlines before `offset`; an offset past the end counts all of them.
int lineAt(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

struct Span {
    size_t begin;  // the opening backticks
    size_t end;    // past the closing backticks
    std::string content;
};

// Inline code spans of prose: a run of backticks up to the next run of the
// same length, within a paragraph.
std::vector<Span> codeSpans(const std::string& prose) {
    std::vector<Span> spans;
    size_t i = 0;
    while (i < prose.size()) {
        // A backslash skips itself and the next character, so an escaped backtick never opens a
        // span.
        if (prose[i] == '\\') {
            i += 2;
            continue;
        }
        if (prose[i] != '`') {
            ++i;
            continue;
        }
        size_t run = 0;
        while (i + run < prose.size() && prose[i + run] == '`') ++run;
        // A span may not cross a blank line; when there is none, npos lets it run to the end of
        // the prose.
        const size_t paragraphEnd = prose.find("\n\n", i);
        size_t j = i + run;
        bool closed = false;
        while (j < prose.size() && j < paragraphEnd) {
            if (prose[j] != '`') {
                ++j;
                continue;
            }
            size_t closing = 0;
            while (j + closing < prose.size() && prose[j + closing] == '`') ++closing;
            // Only a run of exactly the opening length closes the span: in "``a`b``" the single
            // backtick is passed over and the content is "a`b".
            if (closing == run) {
                std::string content = prose.substr(i + run, j - i - run);
                for (char& c : content) {
                    if (c == '\n') c = ' ';
                }
                spans.push_back({i, j + run, trim(content)});
                i = j + run;
                closed = true;
                break;
            }
            j += closing;
        }
        // An unclosed run is skipped whole, so its backticks are not retried as a shorter opener.
        if (!closed) i += run;
    }
    return spans;
}

// The cells of a table row, split at unescaped pipes, as GitHub splits them.
std::vector<std::string> cellsOf(const std::string& line) {
    std::string text = trim(line);
    if (startsWith(text, "|")) text.erase(0, 1);
    if (endsWith(text, "|") && !endsWith(text, "\\|")) text.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') {
            cell += "\\|";
            ++i;
        } else if (text[i] == '|') {
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += text[i];
        }
    }
    cells.push_back(trim(cell));
    return cells;
}

bool isRow(const std::string& line) { return startsWith(trim(line), "|"); }

// Each cell must be one or more dashes with an optional colon at either end: "---", ":--" and
// ":-:" pass, while "::" and "-x-" do not.
bool isSeparator(const std::string& line) {
    if (!isRow(line)) return false;
    for (const std::string& cell : cellsOf(line)) {
        std::string dashes = cell;
        if (startsWith(dashes, ":")) dashes.erase(0, 1);
        if (endsWith(dashes, ":")) dashes.pop_back();
        if (dashes.empty() || dashes.find_first_not_of('-') != std::string::npos) return false;
    }
    return true;
}

// Every table of a page: its header line's index and the indices of its rows.
struct Table {
    size_t header;
    std::vector<size_t> rows;
};

// A table starts at a row followed straight away by a separator, neither of them code. Its rows
// run until the first line that is code or not a row, so a blank line ends it. Resuming after the
// last row keeps those rows from being tried again as headers.
std::vector<Table> tablesOf(const std::vector<std::string>& lines, const std::vector<bool>& code) {
    std::vector<Table> tables;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (code[i] || !isRow(lines[i]) || i + 1 >= lines.size() || code[i + 1] || !isSeparator(lines[i + 1])) {
            continue;
        }
        Table table{i, {}};
        size_t row = i + 2;
        while (row < lines.size() && !code[row] && isRow(lines[row])) table.rows.push_back(row++);
        tables.push_back(table);
        i = row - 1;
    }
    return tables;
}

// A word of code without the quotes, brackets and punctuation around it.
std::string bare(std::string word) {
    const std::string around = "\"'(),;`[]";
    while (!word.empty() && around.find(word.front()) != std::string::npos) word.erase(0, 1);
    while (!word.empty() && (around.find(word.back()) != std::string::npos || word.back() == '.' ||
                             word.back() == ':')) {
        word.pop_back();
    }
    return word;
}

// "--name" of an option word ("--size", "--every=2" -> "--every"), or empty.
std::string optionName(const std::string& word) {
    const std::string text = bare(word);
    if (text.size() < 3 || !startsWith(text, "--") || !std::isalpha(static_cast<unsigned char>(text[2]))) return "";
    size_t end = 2;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                 text[end] == '_')) {
        ++end;
    }
    return text.substr(0, end);
}

// Whether `help` lists `option` as a whole word.
bool helpLists(const std::string& help, const std::string& option) {
    if (option == "--help") return true;  // every program of ours takes it
    // An occurrence counts only where the next character cannot continue a name, so "--size" is
    // not found in a help that lists only "--size-x".
    for (size_t found = help.find(option); found != std::string::npos; found = help.find(option, found + 1)) {
        const size_t after = found + option.size();
        const bool wordEnds = after >= help.size() ||
                              !(std::isalnum(static_cast<unsigned char>(help[after])) || help[after] == '-' ||
                                help[after] == '_');
        if (wordEnds) return true;
    }
    return false;
}

// The program of `helps` that a word of a command line starts, or empty.
std::string programOf(const std::string& word, const std::map<std::string, std::string>& helps) {
    const std::string text = bare(word);
    for (const auto& entry : helps) {
        const std::string& name = entry.first;
        if (name.find('/') != std::string::npos) {
            if (text == name || endsWith(text, "/" + name)) return name;
            continue;
        }
        const size_t slash = text.find_last_of("/\\");
        std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
        if (endsWith(base, ".exe")) base.erase(base.size() - 4);
        if (base == name) return name;
    }
    return "";
}

// A shell separator, or a word ending in ';' or a quote, ends the current command, so later
// options are no longer tied to its program.
bool endsCommand(const std::string& word) {
    return word == "|" || word == "||" || word == "&&" || word == ";" || endsWith(word, ";") ||
           endsWith(word, "'") || endsWith(word, "\"");
}

// Keys named by one piece of a key cell or of a --help clause: "Page Up/Down"
// is Page Up and Page Down, "1-7" and "1 to 7" the seven digits, "B/Shift+B"
// B; modifiers are left off.
void addKeys(const std::string& named, std::set<std::string>& keys) {
    const std::vector<std::string> parts = words(named);
    // "1 to 7" as three words, or "1-7" just below, adds each digit from the first to the last by
    // stepping the character.
    if (parts.size() == 3 && parts[1] == "to" && parts[0].size() == 1 && parts[2].size() == 1 &&
        std::isdigit(static_cast<unsigned char>(parts[0][0])) && std::isdigit(static_cast<unsigned char>(parts[2][0]))) {
        for (char c = parts[0][0]; c <= parts[2][0]; ++c) keys.insert(std::string(1, c));
        return;
    }
    if (named.size() == 3 && named[1] == '-' && std::isdigit(static_cast<unsigned char>(named[0])) &&
        std::isdigit(static_cast<unsigned char>(named[2]))) {
        for (char c = named[0]; c <= named[2]; ++c) keys.insert(std::string(1, c));
        return;
    }
    std::vector<std::string> alternatives;
    std::string alternative;
    for (char c : named) {
        // '/' separates alternatives except when it is the whole piece, so a key named "/" stays
        // itself.
        if (c == '/' && named.size() > 1) {
            alternatives.push_back(alternative);
            alternative.clear();
        } else {
            alternative += c;
        }
    }
    alternatives.push_back(alternative);
    const std::vector<std::string> firstWords = words(alternatives.front());
    for (std::string key : alternatives) {
        key = trim(key);
        // "Page Up/Down": the second alternative keeps the first one's first word.
        if (firstWords.size() == 2 && words(key).size() == 1 && key != alternatives.front()) {
            key = firstWords[0] + " " + key;
        }
        // Each modifier prefix is stripped once, in this order. "B/Shift+B" therefore yields "B"
        // twice, and the set keeps one key.
        for (const char* modifier : {"Shift+", "Ctrl+", "Alt+"}) {
            if (startsWith(key, modifier)) key.erase(0, std::string(modifier).size());
        }
        if (!key.empty()) keys.insert(key);
    }
}

// A path with its "." and ".." parts resolved; `leaves` when it climbs out.
std::string resolved(const std::string& path, bool& leaves) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    leaves = startsWith(path, "/");
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            parts.push_back(part);
        } else if (parts.empty()) {
            leaves = true;
        } else {
            parts.pop_back();
        }
    }
    std::string result;
    for (const std::string& part : parts) result += (result.empty() ? "" : "/") + part;
    return result;
}

}  // namespace

// Code lines come first: trimmed, fences left out, marked true, each with its 1-based line. The
// inline spans of the prose follow, marked false, each with the line of its opening backticks. The
// list is therefore not in page order.
std::vector<CodeText> codeTexts(const std::string& markdown) {
    const std::vector<std::string> lines = splitLines(markdown);
    const std::vector<bool> code = codeLines(lines);
    std::vector<CodeText> texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = trim(lines[i]);
        if (code[i] && !startsWith(text, "```") && !startsWith(text, "~~~")) {
            texts.push_back({static_cast<int>(i) + 1, text, true});
        }
    }
    const std::string prose = proseOf(lines, code);
    for (const Span& span : codeSpans(prose)) texts.push_back({lineAt(prose, span.begin), span.content, false});
    return texts;
}

// A heading is one or more '#' at the very start of a non-code line, then a space. The slug keeps
// letters, digits, '-' and '_' in lower case, turns spaces into '-' and drops the rest, so "##
// Build & Run" gives "build--run". A repeated slug gets "-1", "-2" and so on.
std::set<std::string> headingAnchors(const std::string& markdown) {
    const std::vector<std::string> lines = splitLines(markdown);
    const std::vector<bool> code = codeLines(lines);
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (code[i] || !startsWith(lines[i], "#")) continue;
        const size_t text = lines[i].find_first_not_of('#');
        if (text == std::string::npos || lines[i][text] != ' ') continue;
        std::string slug;
        for (char c : trim(lines[i].substr(text))) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_') {
                slug += static_cast<char>(std::tolower(u));
            } else if (c == ' ') {
                slug += '-';
            }
        }
        const int count = seen[slug]++;
        anchors.insert(count == 0 ? slug : slug + "-" + std::to_string(count));
    }
    return anchors;
}

Findings brokenLinks(const DocPage& page, const std::map<std::string, std::string>& pages,
                     const std::function<bool(const std::string&)>& exists) {
    const std::vector<std::string> lines = splitLines(page.text);
    std::string prose = proseOf(lines, codeLines(lines));
    // Inline code spans are blanked with their newlines kept, so a "](" inside code is no link and
    // offsets keep their lines.
    for (const Span& span : codeSpans(prose)) {
        for (size_t i = span.begin; i < span.end; ++i) {
            if (prose[i] != '\n') prose[i] = ' ';
        }
    }
    const size_t slash = page.path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : page.path.substr(0, slash + 1);
    Findings findings;
    // Each "](" up to the next ')' is a target. Anything after its first space is dropped, and
    // targets holding "://" or starting "mailto:" are not checked.
    for (size_t open = prose.find("]("); open != std::string::npos; open = prose.find("](", open + 2)) {
        const size_t close = prose.find(')', open);
        if (close == std::string::npos) break;
        std::string target = prose.substr(open + 2, close - open - 2);
        const size_t title = target.find(' ');
        if (title != std::string::npos) target.erase(title);
        if (target.empty() || target.find("://") != std::string::npos || startsWith(target, "mailto:")) continue;
        const int line = lineAt(prose, open);
        std::string file = target, anchor;
        const size_t hash = target.find('#');
        if (hash != std::string::npos) {
            file = target.substr(0, hash);
            anchor = target.substr(hash + 1);
        }
        // The target as a path from the top of the tree.
        bool leaves = false;
        // A target with only an anchor points into this page. Otherwise the file is taken relative
        // to the page's folder: "../a.md" from docs/x.md gives "a.md".
        const std::string path = file.empty() ? page.path : resolved(folder + file, leaves);
        if (leaves) {
            findings.push_back(at(page, line) + "the link to " + target + " leaves the tree");
            continue;
        }
        if (!file.empty() && !exists(path)) {
            findings.push_back(at(page, line) + "the link to " + target + " names no file of the tree");
            continue;
        }
        if (anchor.empty()) continue;
        // Anchors are checked only on pages given in `pages`, keyed by the resolved path; the
        // linked page's headings are parsed again for each link.
        const auto linked = pages.find(path);
        if (linked == pages.end()) {
            findings.push_back(at(page, line) + "the link to " + target + " has an anchor into a page not checked");
        } else if (headingAnchors(linked->second).count(anchor) == 0) {
            findings.push_back(at(page, line) + "the link to " + target + " names no heading of " + path);
        }
    }
    return findings;
}

Findings cutTables(const DocPage& page) {
    const std::vector<std::string> lines = splitLines(page.text);
    const std::vector<bool> code = codeLines(lines);
    std::vector<bool> inTable(lines.size(), false);
    Findings findings;
    for (const Table& table : tablesOf(lines, code)) {
        // The separator line belongs to the table and is checked for width along with the rows.
        inTable[table.header] = inTable[table.header + 1] = true;
        const size_t width = cellsOf(lines[table.header]).size();
        std::vector<size_t> checked = table.rows;
        checked.push_back(table.header + 1);
        for (size_t row : checked) {
            inTable[row] = true;
            const size_t cells = cellsOf(lines[row]).size();
            if (cells != width) {
                findings.push_back(at(page, static_cast<int>(row) + 1) + std::to_string(cells) +
                                   " cells in a row of a table whose header has " + std::to_string(width));
            }
        }
    }
    // A row line that no table claimed is reported, such as rows after a blank line inside a
    // table, since tablesOf ends the table at the blank.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!code[i] && isRow(lines[i]) && !inTable[i]) {
            findings.push_back(at(page, static_cast<int>(i) + 1) +
                               "a table row outside any table (a table cut by a blank line?)");
        }
    }
    return findings;
}

Findings missingPaths(const DocPage& page, const std::set<std::string>& topFolders,
                      const std::function<bool(const std::string&)>& exists) {
    Findings findings;
    for (const CodeText& code : codeTexts(page.text)) {
        for (const std::string& word : words(code.text)) {
            // Each word is bared and cut at its first ':', so "src/a.cpp:12:" is checked as
            // "src/a.cpp". A word holding any of the listed characters is skipped.
            std::string path = bare(word);
            const size_t colon = path.find(':');
            if (colon != std::string::npos) path.erase(colon);  // file:line:
            if (path.find_first_of("*?<>{}[]$~=\\") != std::string::npos) continue;
            const size_t slash = path.find('/');
            // Only words with a slash past the first character, whose first part is in
            // `topFolders`, are checked. So "/usr/bin" is skipped, and so is a URL, which the
            // colon cut leaves as its scheme alone.
            if (slash == std::string::npos || slash == 0) continue;
            if (topFolders.count(path.substr(0, slash)) == 0) continue;
            while (endsWith(path, "/")) path.pop_back();
            if (!exists(path)) findings.push_back(at(page, code.line) + path + " is not in the tree");
        }
    }
    return findings;
}

Findings optionsMissingFromHelp(const DocPage& page, const std::map<std::string, std::string>& helps,
                                const std::set<std::string>& otherOptions) {
    Findings findings;
    // Within each code text, `program` is the last word that named a program, until a word ends
    // the command.
    for (const CodeText& code : codeTexts(page.text)) {
        const std::vector<std::string> parts = words(code.text);
        std::string program;
        for (const std::string& word : parts) {
            const std::string option = optionName(word);
            // An option after a program must be in that program's help; `helps.at` finds it, since
            // `program` came from the map's keys. An option before any program must be in
            // `otherOptions` or in some help.
            if (!program.empty() && !option.empty() && !helpLists(helps.at(program), option)) {
                findings.push_back(at(page, code.line) + program + " has no option " + option + " in its help");
            } else if (program.empty() && !option.empty()) {
                bool known = otherOptions.count(option) > 0;
                for (const auto& entry : helps) known = known || helpLists(entry.second, option);
                if (!known) findings.push_back(at(page, code.line) + "no program's help lists " + option);
            }
            const std::string started = programOf(word, helps);
            if (!started.empty()) {
                program = started;
            } else if (endsCommand(word)) {
                program.clear();
            }
        }
    }
    // Tables of a program's options: "| `capture` option | ... |".
    const std::vector<std::string> lines = splitLines(page.text);
    for (const Table& table : tablesOf(lines, codeLines(lines))) {
        const std::vector<std::string> header = cellsOf(lines[table.header]);
        const std::vector<std::string> title = words(header.front());
        // An option table's first header cell has two words: a program, then "option" or
        // "options". The first word is bared, so "`capture` option" names capture.
        if (title.size() != 2 || (title[1] != "option" && title[1] != "options")) continue;
        const std::string program = programOf(title[0], helps);
        if (program.empty()) {
            findings.push_back(at(page, static_cast<int>(table.header) + 1) + "an option table of " + title[0] +
                               ", whose help is not at hand");
            continue;
        }
        for (size_t row : table.rows) {
            // A row's options are the first words of the code spans in its first cell.
            for (const Span& span : codeSpans(cellsOf(lines[row]).front())) {
                const std::vector<std::string> spanWords = words(span.content);
                const std::string option = spanWords.empty() ? "" : optionName(spanWords.front());
                if (!option.empty() && !helpLists(helps.at(program), option)) {
                    findings.push_back(at(page, static_cast<int>(row) + 1) + program + " has no option " + option +
                                       " in its help");
                }
            }
        }
    }
    return findings;
}

std::set<std::string> keysOfStudioHelp(const std::string& help) {
    // After "keys:" every row starts two spaces in with its keys ("Left,
    // Right", "1 to 7", "Shift+B"), then two or more spaces and the text;
    // a wrapped text goes on further in, and the mouse's line ends the block.
    std::set<std::string> keys;
    bool inKeys = false;
    for (const std::string& line : splitLines(help)) {
        if (startsWith(line, "keys:")) {
            inKeys = true;
            continue;
        }
        if (!inKeys) continue;
        // The block ends at the first line that is too short or not two spaces in, which also ends
        // it at a blank line.
        if (line.size() < 3 || line[0] != ' ' || line[1] != ' ') break;
        if (line[2] == ' ') continue;  // the text of the row above, wrapped
        // The keys column runs from column 2 to the first double space, or to the line's end when
        // there is none, and is split at commas.
        const size_t gap = line.find("  ", 2);
        std::istringstream pieces(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2));
        for (std::string piece; std::getline(pieces, piece, ',');) {
            piece = trim(piece);
            if (!piece.empty()) addKeys(piece, keys);
        }
    }
    return keys;
}

std::set<std::string> keysOfGuideTable(const std::string& markdown) {
    const std::vector<std::string> lines = splitLines(markdown);
    std::set<std::string> keys;
    for (const Table& table : tablesOf(lines, codeLines(lines))) {
        // Only the first table whose first header cell is exactly "key" is read. Backticks are
        // dropped and each cell is split at commas before addKeys.
        if (trim(cellsOf(lines[table.header]).front()) != "key") continue;
        for (size_t row : table.rows) {
            std::string cell = cellsOf(lines[row]).front();
            std::string plain;
            for (char c : cell) {
                if (c != '`') plain += c;
            }
            std::istringstream pieces(plain);
            for (std::string piece; std::getline(pieces, piece, ',');) {
                piece = trim(piece);
                if (!piece.empty()) addKeys(piece, keys);
            }
        }
        break;
    }
    return keys;
}
