/*
 * Reads key arrays out of C++ source text and writes edits back as small splices of that text.
 * parseKeySource tokenizes the text, finds function bodies at file scope, and takes each const
 * float array that the same body passes to KEYED. It splits the array's elements into time and
 * value pairs and classifies each element as a plain number, a name looked up among const
 * definitions of the file and its included headers, or an expression. readNumberLiteral and
 * writeNumberLiteral keep a literal's written form, so a rewritten number looks like the one it
 * replaces and reads back as exactly the float asked for. rewriteKey, insertKey and deleteKey
 * return the whole new text, splice at offsets recorded during parsing, and turn away names and
 * expressions through rewriteRefusal.
 */
#include "studio/edit/key_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "core/regular_file.h"
#include "timeline/keyframe_track.h"
#include "timeline/production_clock.h"

namespace {

namespace fs = std::filesystem;

// No source file of the schedule comes near this; anything larger is not one.
constexpr size_t kLargestSourceBytes = 4u << 20;
// How deep #include "..." lines are followed to find a name's definition.
constexpr int kIncludeDepth = 8;

enum class TokenKind { identifier, number, punctuation };

// Offsets into the text, end exclusive, so tokenText and the key literals can point back into the
// source.
struct Token {
    TokenKind kind;
    size_t begin;
    size_t end;
};

bool isIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || isDigit(c); }

// The tokens of C++ text: identifiers, numbers (as the preprocessor reads
// them) and single punctuation characters. Comments, string and character
// literals and preprocessor lines are passed over.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = s.size();
    // lineStart stays true until the first non-blank character of a line, so only a # that opens a
    // line starts a preprocessor line; a # after code is punctuation.
    bool lineStart = true;
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // A preprocessor line, with its continuations.
            while (i < n && s[i] != '\n') {
                // A backslash before a newline skips that newline too, so a continued #define is
                // passed over whole.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') ++i;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            // An unclosed block comment takes the rest of the text.
            const size_t close = s.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            // A backslash skips the next character, so an escaped quote does not end the literal;
            // an unclosed literal stops at the end of its line.
            ++i;
            while (i < n && s[i] != c && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        const size_t begin = i;
        if (isIdentifierStart(c)) {
            while (i < n && isIdentifierChar(s[i])) ++i;
            tokens.push_back({TokenKind::identifier, begin, i});
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            // Digits, letters, points and digit separators, and a sign only right after e, E, p or
            // P: 1e-3 is one token, while 1-3 is three. A suffix such as f stays in the token.
            while (i < n) {
                const char d = s[i];
                if ((d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E' || s[i - 1] == 'p' || s[i - 1] == 'P')) {
                    ++i;
                } else if (isIdentifierChar(d) || d == '.' || d == '\'') {
                    ++i;
                } else {
                    break;
                }
            }
            tokens.push_back({TokenKind::number, begin, i});
        } else {
            // Every other character is its own token, so == is two '=' tokens.
            ++i;
            tokens.push_back({TokenKind::punctuation, begin, i});
        }
    }
    return tokens;
}

std::string tokenText(const std::string& s, const Token& t) { return s.substr(t.begin, t.end - t.begin); }

bool isPunct(const std::string& s, const Token& t, char c) {
    return t.kind == TokenKind::punctuation && s[t.begin] == c;
}

bool isWord(const std::string& s, const Token& t, const char* word) {
    return t.kind == TokenKind::identifier && s.compare(t.begin, t.end - t.begin, word) == 0;
}

// The line of each offset of one text, found by a search of its line starts.
class LineIndex {
public:
    explicit LineIndex(const std::string& text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) starts_.push_back(at + 1);
    }
    int lineAt(size_t offset) const {
        return 1 + static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }

private:
    std::vector<size_t> starts_;  // of every line but the first
};

// A name's definition: `... NAME = <tokens> ;` in a declaration that says
// const or constexpr.
struct Definition {
    std::string at;  // "file:line"
    // False when the initializer is anything but one number literal the reader accepts, such as
    // another name or an expression; value then stays 0.
    bool resolved = false;
    float value = 0.0f;
};

// Every definition of a constant in one file, by name (the first of a name).
void addDefinitions(const std::string& text, const std::string& file, std::map<std::string, Definition>& found) {
    const std::vector<Token> tokens = tokenize(text);
    const LineIndex lines(text);
    // Finds an identifier followed by a single '=' and walks back to the start of its declaration
    // to look for const or constexpr. found is shared across files, so a name already found in an
    // earlier file is not replaced.
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::identifier) continue;
        // A second '=' makes it a comparison, not a definition.
        if (!isPunct(text, tokens[i + 1], '=') || isPunct(text, tokens[i + 2], '=')) continue;
        const std::string name = tokenText(text, tokens[i]);
        if (found.count(name) != 0) continue;
        // The declaration this name stands in starts after the last ';', '{' or '}'.
        bool constant = false;
        // j-- > 0 walks down from i-1 to 0 without wrapping the unsigned index.
        for (size_t j = i; j-- > 0;) {
            const Token& t = tokens[j];
            if (isPunct(text, t, ';') || isPunct(text, t, '{') || isPunct(text, t, '}')) break;
            if (isWord(text, t, "const") || isWord(text, t, "constexpr")) constant = true;
        }
        if (!constant) continue;
        Definition definition;
        definition.at = file + ":" + std::to_string(lines.lineAt(tokens[i].begin));
        // The initializer runs to the next ';' with spaces and tabs dropped, so - 2.5f reads as
        // -2.5f; a newline or any second token leaves it unresolved.
        size_t end = i + 2;
        while (end < tokens.size() && !isPunct(text, tokens[end], ';')) ++end;
        if (end < tokens.size()) {
            const size_t from = tokens[i + 2].begin, to = tokens[end].begin;
            std::string value = text.substr(from, to - from);
            value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == ' ' || c == '\t'; }),
                        value.end());
            NumberForm form;
            definition.resolved = readNumberLiteral(value, definition.value, form);
        }
        // Added even when unresolved, so the name still reports where it is defined.
        found.emplace(name, std::move(definition));
    }
}

// The files `#include "..."` names in `text`, as paths relative to the tree.
std::vector<std::string> includedFiles(const std::string& text) {
    std::vector<std::string> files;
    size_t at = 0;
    // Matches only the spelling #include followed by one space and a quote; 10 skips those ten
    // characters, and a path with no closing quote on its line ends the scan.
    while ((at = text.find("#include \"", at)) != std::string::npos) {
        const size_t begin = at + 10;
        const size_t end = text.find('"', begin);
        if (end == std::string::npos || text.find('\n', begin) < end) break;
        files.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return files;
}

// A relative path that stays inside the tree: no root, no "..".
bool staysInside(const std::string& relative) {
    const fs::path path(relative);
    // A path with a root, a root name or any .. part could leave the tree, so such an include is
    // not read.
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    for (const fs::path& part : path) {
        if (part == "..") return false;
    }
    return true;
}

// The constants a file can name: its own, then those of the tree's headers
// it includes, breadth first, each file read once.
using Definitions = std::map<std::string, Definition>;
// Headers are read level by level, up to kIncludeDepth levels. seen keeps a header from being read
// twice, and the file's own definitions come first, so they win over a header's. Include paths are
// taken relative to the root, and with an empty root only the file itself is searched.
Definitions visibleDefinitions(const std::string& root, const std::string& file, const std::string& text) {
    Definitions found;
    addDefinitions(text, file, found);
    if (root.empty()) return found;
    std::set<std::string> seen{file};
    std::vector<std::string> level = includedFiles(text);
    for (int depth = 0; depth < kIncludeDepth && !level.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& header : level) {
            if (!staysInside(header) || !seen.insert(header).second) continue;
            std::string contents;
            RegularFileLimit limit;
            limit.largestBytes = kLargestSourceBytes;
            // A header missing under the root is passed over; its names stay undefined.
            if (readRegularFile((fs::path(root) / header).string(), contents, limit) != RegularFileRead::read) continue;
            addDefinitions(contents, header, found);
            for (std::string& more : includedFiles(contents)) next.push_back(std::move(more));
        }
        level = std::move(next);
    }
    return found;
}

// One element of an array (tokens [first, last)), classified.
KeyLiteral classify(const std::string& text, const LineIndex& lines, const std::vector<Token>& tokens, size_t first,
                    size_t last, const Definitions& definitions) {
    // Records the element's full span and text, then strips a beats( ) wrapper and picks the kind
    // from what is inside: one identifier is a name, one number token or a sign and a number is a
    // number, and anything else is an expression.
    KeyLiteral literal;
    literal.begin = tokens[first].begin;
    literal.end = tokens[last - 1].end;
    literal.line = lines.lineAt(literal.begin);
    literal.text = text.substr(literal.begin, literal.end - literal.begin);

    size_t from = first, to = last;
    // At least four tokens (beats, '(', something, ')'), and the ')' must end the element.
    if (last - first >= 4 && isWord(text, tokens[first], "beats") && isPunct(text, tokens[first + 1], '(') &&
        isPunct(text, tokens[last - 1], ')')) {
        literal.inBeats = true;
        from = first + 2;
        to = last - 1;
    }
    const size_t count = to - from;
    if (count == 1 && tokens[from].kind == TokenKind::identifier) {
        literal.kind = LiteralKind::name;
        // A name's text is the bare identifier, without any beats wrapper.
        literal.text = tokenText(text, tokens[from]);
        const auto known = definitions.find(literal.text);
        // A name with no definition keeps definedAt empty and resolved false, which rewriteRefusal
        // reports as defined outside the tree.
        if (known != definitions.end()) {
            literal.definedAt = known->second.at;
            literal.resolved = known->second.resolved;
            literal.value = known->second.value;
        }
        return literal;
    }
    const bool signedNumber = count == 2 && (isPunct(text, tokens[from], '-') || isPunct(text, tokens[from], '+')) &&
                              tokens[from + 1].kind == TokenKind::number;
    // numberBegin and numberEnd cover only the sign and digits inside any beats( ), so a rewrite
    // replaces the number and keeps the wrapper.
    if ((count == 1 && tokens[from].kind == TokenKind::number) || signedNumber) {
        const std::string written = text.substr(tokens[from].begin, tokens[to - 1].end - tokens[from].begin);
        std::string compact = written;
        compact.erase(std::remove_if(compact.begin(), compact.end(), [](char c) { return c == ' ' || c == '\t'; }),
                      compact.end());
        // A number the reader does not accept, such as hexadecimal or one with digit separators,
        // falls through to expression.
        if (readNumberLiteral(compact, literal.value, literal.form)) {
            literal.kind = LiteralKind::number;
            literal.resolved = true;
            literal.numberBegin = tokens[from].begin;
            literal.numberEnd = tokens[to - 1].end;
            return literal;
        }
    }
    literal.kind = LiteralKind::expression;
    return literal;
}

// The literal's time or value as the program has it.
float programValue(const KeyLiteral& literal, float beatLength) {
    // A beats literal holds a count of beats; with a beat length of 0.5 s, beats(8) is 4 seconds.
    // A value can be in beats too and is scaled the same way.
    return literal.inBeats ? literal.value * beatLength : literal.value;
}

// True only when the text parses to exactly value, with NaN matching NaN.
bool readsBackAs(const std::string& text, float value) {
    float read = 0.0f;
    NumberForm form;
    return readNumberLiteral(text, read, form) && (read == value || (std::isnan(read) && std::isnan(value)));
}

std::string describeKey(const KeyArray& array, int index) {
    return "key " + std::to_string(index) + " of " + array.function + "'s " + array.name;
}

// The literal to write for a time of `seconds` in the form `like` writes
// times, and the time the program will then compute from it.
std::string timeLiteral(const KeyLiteral& like, double seconds, float beatLength, float& time) {
    if (like.inBeats) {
        // A time on the seek grid (a drag's, in float seconds whose rounding
        // grows with the time) is written as the grid's own count of beats:
        // 277 or 271.5, never 277.00003.
        double count = seconds / static_cast<double>(beatLength);
        // A count within a thousandth of a grid step is snapped onto the grid, so float noise
        // lands on the grid's exact count; counts farther off keep their value.
        const double steps = std::round(count * seekFramesPerBeat);
        if (std::fabs(count * seekFramesPerBeat - steps) < 1e-3) count = steps / seekFramesPerBeat;
        const float written = static_cast<float>(count);
        // A number keeps its own form, while a name or expression used as the model gives an
        // integer form, which becomes a decimal float with f only when the count is not whole.
        NumberForm form = like.kind == LiteralKind::number ? like.form : NumberForm{};
        form.integer = form.integer || like.kind != LiteralKind::number;
        std::string number = writeNumberLiteral(written, form);
        // The time handed back is what the program computes from the written float count, and
        // callers compare it against the neighbours.
        time = written * beatLength;
        return "beats(" + number + ")";
    }
    NumberForm form = like.kind == LiteralKind::number ? like.form : NumberForm{};
    if (like.kind != LiteralKind::number) form.integer = true;
    // Narrowed to float first, so the neighbour check sees the float the array will hold.
    const float written = static_cast<float>(seconds);
    time = written;
    return writeNumberLiteral(written, form);
}

}  // namespace

// The first match in parse order.
const KeyArray* KeySource::find(const std::string& function, const std::string& name) const {
    for (const KeyArray& array : arrays) {
        if (array.function == function && array.name == name) return &array;
    }
    return nullptr;
}

// Accepts an optional sign, decimal digits with at most one point, an optional exponent and an
// optional f or F, and records each in form. 2.50f gives 2.5 with decimals 2 and suffix f; -3
// gives an integer form with negative set.
bool readNumberLiteral(const std::string& written, float& value, NumberForm& form) {
    form = NumberForm{};
    size_t i = 0;
    if (i < written.size() && (written[i] == '-' || written[i] == '+')) {
        form.negative = written[i] == '-';
        form.plus = written[i] == '+';
        ++i;
    }
    std::string body = written.substr(i);
    if (body.empty()) return false;
    if (body.back() == 'f' || body.back() == 'F') {
        form.suffix = body.back();
        body.pop_back();
    }
    // Decimal digits, one point at most, an exponent at most: hexadecimal,
    // octal, binary, digit separators and other suffixes are left to the
    // compiler, and so are expressions.
    size_t k = 0;
    int digits = 0;
    while (k < body.size() && isDigit(body[k])) ++k, ++digits;
    bool point = false;
    if (k < body.size() && body[k] == '.') {
        point = true;
        ++k;
        while (k < body.size() && isDigit(body[k])) ++k, ++digits, ++form.decimals;
    }
    // Needs a digit before or after the point: a lone '.' is refused.
    if (digits == 0) return false;
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        form.scientific = true;
        form.exponentLetter = body[k];
        ++k;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) {
            form.exponentPlus = body[k] == '+';
            ++k;
        }
        const size_t exponentDigits = k;
        while (k < body.size() && isDigit(body[k])) ++k;
        // An exponent letter needs digits: 1e and 1e+ are refused.
        if (k == exponentDigits) return false;
    }
    if (k != body.size()) return false;
    form.integer = !point && !form.scientific;
    if (form.integer && form.suffix != 0) return false;  // 12f is not C++
    if (form.integer && body.size() > 1 && body[0] == '0') return false;  // octal
    const char* begin = body.data();
    const char* end = body.data() + body.size();
    if (form.integer) {
        long long whole = 0;
        // A whole number beyond long long makes from_chars fail, and the literal is refused.
        const auto result = std::from_chars(begin, end, whole);
        if (result.ec != std::errc() || result.ptr != end) return false;
        value = static_cast<float>(form.negative ? -whole : whole);
    } else if (form.suffix != 0) {
        float number = 0.0f;
        const auto result = std::from_chars(begin, end, number);
        if (result.ec != std::errc() || result.ptr != end) return false;
        value = form.negative ? -number : number;
    } else {
        // A double literal reaches the float array through a double.
        double number = 0.0;
        const auto result = std::from_chars(begin, end, number);
        if (result.ec != std::errc() || result.ptr != end) return false;
        value = static_cast<float>(form.negative ? -number : number);
    }
    return true;
}

std::string writeNumberLiteral(float value, const NumberForm& form) {
    // Negative zero is written without a minus; the sign and magnitude are handled apart so the
    // form's plus can be applied again.
    const bool negative = std::signbit(value) && value != 0.0f;
    const double magnitude = std::fabs(static_cast<double>(value));
    const std::string sign = negative ? "-" : form.plus ? "+" : "";
    // An integer form stays an integer while the value is whole and small enough to convert to
    // long long exactly.
    if (form.integer && magnitude == std::floor(magnitude) && magnitude < 1e15) {
        return sign + std::to_string(static_cast<long long>(magnitude));
    }
    // A suffix keeps the literal a float; an integer that must take decimals
    // becomes one too, as the schedule writes fractions.
    const char suffix = form.suffix != 0 ? form.suffix : form.integer ? 'f' : 0;
    const std::string suffixText = suffix != 0 ? std::string(1, suffix) : std::string();
    char buffer[128];
    // Tries more and more decimals, starting from the literal's own count (at least one unless
    // scientific), and returns the first text that reads back as exactly value. An integer form
    // with value 2.5 gives 2.5f at one decimal.
    for (int decimals = std::max(form.integer ? 1 : form.decimals, form.scientific ? 0 : 1); decimals <= 60;
         ++decimals) {
        const std::chars_format format = form.scientific ? std::chars_format::scientific : std::chars_format::fixed;
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, decimals);
        if (result.ec != std::errc()) continue;
        std::string digits(buffer, result.ptr);
        if (form.scientific) {
            // to_chars writes e+05; the file may write e5, E+5 or e-3.
            const size_t e = digits.find('e');
            // The exponent is built again from its number with the file's letter and plus sign, so
            // to_chars's 1.5e+03 becomes 1.5E3 for a file that writes 1.5E3.
            const int exponent = std::atoi(digits.c_str() + e + 1);
            std::string exponentText = std::to_string(std::abs(exponent));
            exponentText = (exponent < 0 ? "-" : form.exponentPlus ? "+" : "") + exponentText;
            digits = digits.substr(0, e) + form.exponentLetter + exponentText;
        }
        const std::string text = sign + digits + suffixText;
        if (readsBackAs(text, value)) return text;
    }
    return sign + std::to_string(magnitude) + suffixText;  // not reached for a finite float
}

// First finds function bodies at file scope, looking inside namespaces but skipping every other
// braced block whole, then scans each body for const float arrays that the same body passes to
// KEYED. Problems are collected rather than stopping the parse, and the text is moved into the
// result so the literals' offsets refer to it.
KeySource parseKeySource(const std::string& root, const std::string& file, std::string text) {
    KeySource source;
    source.file = file;
    source.text = std::move(text);
    const std::string& s = source.text;
    const std::vector<Token> tokens = tokenize(s);

    // The functions at file scope (namespaces are looked into), each with
    // its body's tokens.
    struct Function {
        std::string name;
        size_t first, last;  // tokens inside the braces
    };
    std::vector<Function> functions;
    std::set<std::string> ambiguous;  // "function/name" declared twice
    const LineIndex lines(s);
    const Definitions definitions = visibleDefinitions(root, file, s);
    // Any '}' at file scope while a namespace is open closes the innermost one.
    std::vector<bool> namespaceBraces;  // the open braces at file scope that belong to namespaces
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (isPunct(s, tokens[i], '}') && !namespaceBraces.empty()) {
            namespaceBraces.pop_back();
            continue;
        }
        if (!isPunct(s, tokens[i], '{')) continue;
        // A namespace's brace: namespace, an optional name, {.
        if ((i >= 1 && isWord(s, tokens[i - 1], "namespace")) ||
            (i >= 2 && isWord(s, tokens[i - 2], "namespace") && tokens[i - 1].kind == TokenKind::identifier)) {
            namespaceBraces.push_back(true);
            continue;
        }
        // Anything else at file scope: find its matching brace.
        size_t depth = 0, close = i;
        for (; close < tokens.size(); ++close) {
            if (isPunct(s, tokens[close], '{')) ++depth;
            if (isPunct(s, tokens[close], '}') && --depth == 0) break;
        }
        // A function's body follows ")" (and perhaps const, noexcept or
        // override); its name stands before the matching "(".
        size_t j = i;
        while (j > 0 && (isWord(s, tokens[j - 1], "const") || isWord(s, tokens[j - 1], "noexcept") ||
                         isWord(s, tokens[j - 1], "override"))) {
            --j;
        }
        if (j > 0 && isPunct(s, tokens[j - 1], ')')) {
            size_t open = j - 1;
            int parens = 0;
            // open == 0 ends the backward walk at the first token, since the index is unsigned.
            for (;; --open) {
                if (isPunct(s, tokens[open], ')')) ++parens;
                if (isPunct(s, tokens[open], '(') && --parens == 0) break;
                if (open == 0) break;
            }
            if (open > 0 && parens == 0 && tokens[open - 1].kind == TokenKind::identifier) {
                functions.push_back({tokenText(s, tokens[open - 1]), i + 1, close});
            }
        }
        // Skipping to the closing brace keeps anything nested from being seen at file scope, so
        // functions defined inside a class body are not found.
        i = close;
    }

    for (const Function& function : functions) {
        // The arrays the function evaluates under their names.
        std::set<std::string> evaluated;
        // Only arrays named as the first argument of KEYED( in the same body count as key arrays.
        for (size_t i = function.first; i + 2 < function.last; ++i) {
            if (isWord(s, tokens[i], "KEYED") && isPunct(s, tokens[i + 1], '(') &&
                tokens[i + 2].kind == TokenKind::identifier) {
                evaluated.insert(tokenText(s, tokens[i + 2]));
            }
        }
        std::set<std::string> declared;
        // i + 6 leaves room for const float NAME [ ] = {, the shortest form.
        for (size_t i = function.first; i + 6 < function.last; ++i) {
            // const float NAME [ ] = {   (constexpr in place of const too)
            if (!(isWord(s, tokens[i], "const") || isWord(s, tokens[i], "constexpr"))) continue;
            if (!isWord(s, tokens[i + 1], "float") || tokens[i + 2].kind != TokenKind::identifier) continue;
            size_t k = i + 3;
            if (!isPunct(s, tokens[k], '[')) continue;
            while (k < function.last && !isPunct(s, tokens[k], ']')) ++k;
            if (k + 2 >= function.last || !isPunct(s, tokens[k + 1], '=') || !isPunct(s, tokens[k + 2], '{')) continue;
            const std::string name = tokenText(s, tokens[i + 2]);
            if (evaluated.count(name) == 0) continue;
            const size_t open = k + 2;
            KeyArray array;
            array.function = function.name;
            array.name = name;
            array.line = lines.lineAt(tokens[i].begin);
            array.open = tokens[open].begin;
            // The elements: split at the commas outside any brackets.
            std::vector<std::pair<size_t, size_t>> elements;
            // depth counts (, [ and { inside the initializer, so commas inside beats( ) or nested
            // braces do not split elements; the '}' at depth zero closes the array.
            int depth = 0;
            size_t start = open + 1, close = open + 1;
            for (; close < function.last; ++close) {
                const Token& t = tokens[close];
                if (isPunct(s, t, '(') || isPunct(s, t, '[') || isPunct(s, t, '{')) ++depth;
                if (isPunct(s, t, ')') || isPunct(s, t, ']')) --depth;
                if (isPunct(s, t, '}')) {
                    if (depth == 0) break;
                    --depth;
                }
                if (depth == 0 && isPunct(s, t, ',')) {
                    elements.emplace_back(start, close);
                    start = close + 1;
                }
            }
            // A trailing comma leaves start equal to close and adds no element, but an empty
            // element elsewhere, as from a double comma, is kept and caught below.
            if (start < close) elements.emplace_back(start, close);
            array.close = close < tokens.size() ? tokens[close].begin : s.size();
            const std::string place = file + ":" + std::to_string(array.line) + ": ";
            bool empty = false;
            for (const auto& element : elements) empty = empty || element.first == element.second;
            // A second array of one name in a function is reported and marks the pair ambiguous;
            // the first, already added, is removed after the loop.
            if (!declared.insert(name).second) {
                source.problems.push_back(place + function.name + " declares a second key array named " + name +
                                          "; give each its own name");
                ambiguous.insert(function.name + "/" + name);
                continue;
            }
            // An even count of at least four elements: 6 elements make 3 keys, the last being the
            // end key.
            if (empty || elements.size() % 2 != 0 || elements.size() < 4) {
                source.problems.push_back(place + function.name + "'s " + name +
                                          " is not a list of (time, value) pairs ending in the end key");
                continue;
            }
            for (size_t e = 0; e < elements.size(); e += 2) {
                SourceKey key;
                key.time = classify(s, lines, tokens, elements[e].first, elements[e].second, definitions);
                key.value = classify(s, lines, tokens, elements[e + 1].first, elements[e + 1].second, definitions);
                array.keys.push_back(std::move(key));
            }
            source.arrays.push_back(std::move(array));
        }
    }
    // A second array of one name makes the name mean nothing: the first goes too.
    source.arrays.erase(std::remove_if(source.arrays.begin(), source.arrays.end(),
                                       [&](const KeyArray& a) { return ambiguous.count(a.function + "/" + a.name) != 0; }),
                        source.arrays.end());
    return source;
}

// Flattens the array into time and value pairs in seconds, the layout lookup hands out; any
// unresolved time or value fails the whole array.
bool evaluateKeys(const KeyArray& array, float beatLength, std::vector<float>& keys) {
    keys.clear();
    for (const SourceKey& key : array.keys) {
        if (!key.time.resolved || !key.value.resolved) return false;
        keys.push_back(programValue(key.time, beatLength));
        keys.push_back(programValue(key.value, beatLength));
    }
    return true;
}

// Empty for a plain number, which can be rewritten in place; otherwise a message that points to
// the name's definition or to the expression in the file.
std::string rewriteRefusal(const KeySource& source, const KeyArray& array, int index, const KeyLiteral& literal,
                           const char* what) {
    const std::string subject = std::string("the ") + what + " of " + describeKey(array, index);
    switch (literal.kind) {
        case LiteralKind::number:
            return "";
        case LiteralKind::name:
            if (literal.definedAt.empty()) {
                return subject + " is the name " + literal.text + " (" + source.file + ":" +
                       std::to_string(literal.line) + "), defined outside the tree's files: edit it by hand";
            }
            return subject + " is the name " + literal.text + ", defined at " + literal.definedAt + ": edit it there";
        case LiteralKind::expression:
            break;
    }
    return subject + " is the expression " + literal.text + " at " + source.file + ":" + std::to_string(literal.line) +
           ": edit it by hand";
}

// Bounds a key's time by its neighbours' times in seconds: the first key has no lower bound and
// the last is bounded by endKeyTime. An unreadable neighbour gives NaN and false.
bool neighbourTimes(const KeyArray& array, int index, float beatLength, float& before, float& after) {
    const int count = static_cast<int>(array.keys.size());
    if (index < 0 || index >= count) return false;
    auto timeOf = [&](int k) {
        const KeyLiteral& t = array.keys[static_cast<size_t>(k)].time;
        return t.resolved ? programValue(t, beatLength) : std::nanf("");
    };
    before = index > 0 ? timeOf(index - 1) : -INFINITY;
    after = index + 1 < count ? timeOf(index + 1) : endKeyTime;
    return !std::isnan(before) && !std::isnan(after);
}

// Builds a new literal only for each part that changes and splices it over that number's span. A
// part whose new value equals the current one is left alone, so setting a named time to its own
// value succeeds without a refusal.
bool rewriteKey(const KeySource& source, const KeyArray& array, int index, const KeyChange& change, float beatLength,
                std::string& text, std::string& problem) {
    const int count = static_cast<int>(array.keys.size());
    if (index < 0 || index >= count) {
        problem = array.function + "'s " + array.name + " has no key " + std::to_string(index);
        return false;
    }
    const SourceKey& key = array.keys[static_cast<size_t>(index)];
    std::string timeText, valueText;
    if (change.setTime) {
        float time = 0.0f;
        const std::string candidate = timeLiteral(key.time, change.seconds, beatLength, time);
        // Compares the float the program would compute, so a step that rounds back onto the
        // current time writes nothing for the time.
        const bool same = key.time.resolved && time == programValue(key.time, beatLength);
        if (!same) {
            problem = rewriteRefusal(source, array, index, key.time, "time");
            if (!problem.empty()) return false;
            float before = 0.0f, after = 0.0f;
            if (!neighbourTimes(array, index, beatLength, before, after)) {
                problem = "a neighbour of " + describeKey(array, index) + " has a time the studio cannot read";
                return false;
            }
            // The key must stay strictly between its neighbours; an equal time is refused too.
            if (!(time > before && time < after)) {
                problem = describeKey(array, index) + " would pass a neighbouring key";
                return false;
            }
            // substr(6, size - 7) drops the six characters of beats( and the final ), since only
            // the number inside is replaced.
            timeText = key.time.inBeats ? candidate.substr(6, candidate.size() - 7) : candidate;
        }
    }
    if (change.setValue) {
        // The sign is compared too, so 0 and -0 count as different.
        const bool same = key.value.resolved && change.value == programValue(key.value, beatLength) &&
                          std::signbit(change.value) == std::signbit(programValue(key.value, beatLength));
        if (!same) {
            problem = rewriteRefusal(source, array, index, key.value, "value");
            if (!problem.empty()) return false;
            // A value in beats is divided back, so the program's multiplication gives the
            // requested value.
            const float written = key.value.inBeats ? change.value / beatLength : change.value;
            valueText = writeNumberLiteral(written, key.value.form);
        }
    }
    text = source.text;
    // The later literal first, so that the earlier one's offsets still hold.
    if (!valueText.empty()) {
        text.replace(key.value.numberBegin, key.value.numberEnd - key.value.numberBegin, valueText);
    }
    if (!timeText.empty()) text.replace(key.time.numberBegin, key.time.numberEnd - key.time.numberBegin, timeText);
    return true;
}

// Inserts a new pair just before the first key whose time is not before seconds, written in the
// form of the key before that one (the first key when adding at the front). Its value is the
// curve's value at the written time.
bool insertKey(const KeySource& source, const KeyArray& array, double seconds, float beatLength, std::string& text,
               int& index, std::string& problem) {
    std::vector<float> keys;
    if (!evaluateKeys(array, beatLength, keys)) {
        problem = array.function + "'s " + array.name + " has a key the studio cannot read: add the key by hand";
        return false;
    }
    const int count = static_cast<int>(array.keys.size());
    // The new key goes before the first key that comes after it.
    int at = 0;
    while (at < count && static_cast<double>(keys[static_cast<size_t>(at) * 2]) < seconds) ++at;
    // Every key, the end key included, lies before seconds, so the new key would follow the end
    // key.
    if (at >= count) {
        problem = "a key cannot be added after the end key";
        return false;
    }
    const SourceKey& like = array.keys[static_cast<size_t>(at > 0 ? at - 1 : 0)];
    float time = 0.0f;
    const std::string timeText = timeLiteral(like.time, seconds, beatLength, time);
    // The check uses the written time, so two times that round to one literal cannot stack two
    // keys.
    for (int k = 0; k < count; ++k) {
        if (keys[static_cast<size_t>(k) * 2] == time) {
            problem = "key " + std::to_string(k) + " of " + array.function + "'s " + array.name +
                      " already stands at that time";
            return false;
        }
    }
    // Where the rounding of the written time moved the key past a neighbour.
    const float before = at > 0 ? keys[static_cast<size_t>(at - 1) * 2] : -INFINITY;
    const float after = keys[static_cast<size_t>(at) * 2];
    if (!(time > before && time < after)) {
        problem = "a key cannot be added between two keys that close";
        return false;
    }
    float value = 0.0f;
    // Evaluates the one value channel from the flattened pairs at the written time.
    evaluateTrack(keys.data(), count, 1, time, &value);
    NumberForm valueForm = like.value.kind == LiteralKind::number ? like.value.form : NumberForm{};
    if (like.value.kind != LiteralKind::number) valueForm.integer = true;
    // The sign comes from the value itself, not from the model key.
    valueForm.negative = false;
    valueForm.plus = false;
    const std::string valueText = writeNumberLiteral(value, valueForm);

    // The separators the array writes inside a key and between keys.
    const SourceKey& first = array.keys[0];
    // Separators are copied from the first key: inside is the text between its time and value,
    // between is the text up to the second key. Parsing keeps only arrays with at least two keys,
    // so keys[1] exists.
    const std::string inside = source.text.substr(first.time.end, first.value.begin - first.time.end);
    const std::string between =
        source.text.substr(array.keys[0].value.end, array.keys[1].time.begin - array.keys[0].value.end);
    // The new key stays on its neighbour's line.
    const std::string separator = between.find('\n') != std::string::npos ? inside : between;
    const std::string pair = timeText + inside + valueText;
    text = source.text;
    // At the front the pair goes before the first key with the separator after it; elsewhere it
    // follows the previous key's value with the separator before it.
    if (at == 0) {
        text.insert(array.keys[0].time.begin, pair + separator);
    } else {
        text.insert(array.keys[static_cast<size_t>(at - 1)].value.end, separator + pair);
    }
    index = at;
    return true;
}

// The end key cannot go, nor the only key before it, and a key whose time or value is a name or
// expression is refused.
bool deleteKey(const KeySource& source, const KeyArray& array, int index, std::string& text, std::string& problem) {
    const int count = static_cast<int>(array.keys.size());
    if (index < 0 || index >= count) {
        problem = array.function + "'s " + array.name + " has no key " + std::to_string(index);
        return false;
    }
    if (index == count - 1) {
        problem = "the end key of " + array.function + "'s " + array.name + " stays";
        return false;
    }
    if (count <= 2) {
        problem = array.function + "'s " + array.name + " keeps at least one key before its end key";
        return false;
    }
    const SourceKey& key = array.keys[static_cast<size_t>(index)];
    problem = rewriteRefusal(source, array, index, key.time, "time");
    if (problem.empty()) problem = rewriteRefusal(source, array, index, key.value, "value");
    if (!problem.empty()) return false;
    text = source.text;
    // The separator before the key goes with it, so the lines after it stay
    // as they were; a first key, or one that starts a line, takes the
    // separator after it instead, so the line break stays.
    const size_t previousEnd = index > 0 ? array.keys[static_cast<size_t>(index) - 1].value.end : 0;
    // A newline between the previous value and this key means the key starts its own line. In "0,
    // 1,\n 4, 2,\n 8, 0", deleting key 1 erases "4, 2,\n " to leave "0, 1,\n 8, 0"; in "0, 1, 4,
    // 2, 8, 0" it erases ", 4, 2".
    if (index == 0 || source.text.find('\n', previousEnd) < key.time.begin) {
        text.erase(key.time.begin, array.keys[static_cast<size_t>(index) + 1].time.begin - key.time.begin);
    } else {
        text.erase(previousEnd, key.value.end - previousEnd);
    }
    return true;
}
