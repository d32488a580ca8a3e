/*
 * Collects the source files reachable from some roots through quoted include lines and hashes each
 * one's code, so that edits to comments or to the amount of white space do not change a hash.
 * sourceClosure reads each root through the caller's reader and then scans every collected file
 * for includes, appending new names while it walks. codeHash runs CodeHasher, which feeds code
 * characters to a 64-bit FNV-1a hash. combinedHash folds names and per-file hashes in sorted name
 * order, so the order files were found in does not matter.
 */
#include "core/source_closure.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace {

// 64-bit FNV-1a: for each byte, xor it in and then multiply by the FNV prime, starting from the
// standard offset basis.
class Fnv1a {
public:
    void add(char c) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 1099511628211ull;
    }
    void add(const std::string& text) {
        for (char c : text) add(c);
    }
    void add(uint64_t value) {
        // The eight bytes go in least significant first, so the hash does not depend on the host's
        // byte order.
        for (int i = 0; i < 8; ++i) add(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// A newline is not blank here; CodeHasher and quotedIncludes treat it apart.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Feeds the code of a text to a hash: comments out, white space folded.
class CodeHasher {
public:
    explicit CodeHasher(const std::string& text) : text_(text) {}

    uint64_t run() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            const char next = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
            if (c == '/' && next == '/') {
                skipLineComment();
            } else if (c == '/' && next == '*') {
                skipBlockComment();
            } else if (c == '\n') {
                lineBreak_ = true;
                ++at_;
            } else if (isBlank(c)) {
                space_ = true;
                ++at_;
            } else if (c == '"' && lastCode_ == 'R') {
                rawString();
            } else if (c == '"' || c == '\'') {
                literal(c);
            } else {
                emit(c);
                ++at_;
            }
        }
        return hash_.value();
    }

private:
    // A code character, after the one separator the white space before it
    // folds into (none at the start).
    void emit(char c) {
        // A line break wins over a space: "a \n b" hashes as "a\nb". White space before the first
        // code character, or after the last, adds nothing.
        if (started_ && lineBreak_) {
            hash_.add('\n');
        } else if (started_ && space_) {
            hash_.add(' ');
        }
        lineBreak_ = space_ = false;
        started_ = true;
        hash_.add(c);
        lastCode_ = c;
    }

    void skipLineComment() {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        space_ = true;
    }

    void skipBlockComment() {
        at_ += 2;
        while (at_ < text_.size() && !(text_[at_] == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
            if (text_[at_] == '\n') lineBreak_ = true;
            ++at_;
        }
        // An unterminated comment runs to the end of the text.
        at_ = std::min(at_ + 2, text_.size());
        space_ = true;
    }

    // A string or character literal, every character counted.
    void literal(char quote) {
        emit(quote);
        ++at_;
        while (at_ < text_.size()) {
            // Characters are hashed as they stand, blanks and comment markers included. An escaped
            // character goes in with its backslash, so \" does not end the literal, and a newline
            // ends an unterminated one.
            const char c = text_[at_++];
            hash_.add(c);
            if (c == '\\' && at_ < text_.size()) {
                hash_.add(text_[at_++]);
            } else if (c == quote || c == '\n') {
                break;
            }
        }
        lastCode_ = quote;
    }

    // R"delimiter( ... )delimiter", every character counted.
    void rawString() {
        const size_t open = text_.find('(', at_);
        if (open == std::string::npos) {
            literal('"');
            return;
        }
        // For R"x(a)x" the closing sequence is )x" and the delimiter is "x"; without a '(' the
        // text is hashed as an ordinary literal.
        const std::string close = ")" + text_.substr(at_ + 1, open - at_ - 1) + "\"";
        const size_t end = text_.find(close, open);
        // A raw string without its close runs to the end of the text.
        const size_t stop = end == std::string::npos ? text_.size() : end + close.size();
        emit('"');
        for (size_t i = at_ + 1; i < stop; ++i) hash_.add(text_[i]);
        at_ = stop;
        lastCode_ = '"';
    }

    // A reference only: the hasher must not outlive the text, which codeHash satisfies by running
    // it in one expression.
    const std::string& text_;
    size_t at_ = 0;
    Fnv1a hash_;
    bool started_ = false;
    bool space_ = false;
    bool lineBreak_ = false;
    char lastCode_ = '\0';
};

std::string normalName(const std::string& name) {
    // "src/./a/../b.h" becomes "src/b.h", with '/' as separator, so the same file reached two ways
    // is known once.
    return std::filesystem::path(name).lexically_normal().generic_string();
}

}  // namespace

uint64_t codeHash(const std::string& text) { return CodeHasher(text).run(); }

std::vector<std::string> quotedIncludes(const std::string& text) {
    std::vector<std::string> names;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        size_t i = lineStart;
        auto skipBlanks = [&] {
            while (i < lineEnd && isBlank(text[i])) ++i;
        };
        skipBlanks();
        if (i < lineEnd && text[i] == '#') {
            ++i;
            skipBlanks();
            // Unlike the splicer, blanks between '#' and "include" are allowed. The scan works
            // line by line only, and an include name must close its quote on the same line.
            if (text.compare(i, 7, "include") == 0) {
                i += 7;
                skipBlanks();
                if (i < lineEnd && text[i] == '"') {
                    const size_t close = text.find('"', i + 1);
                    if (close != std::string::npos && close < lineEnd) names.push_back(text.substr(i + 1, close - i - 1));
                }
            }
        }
        lineStart = lineEnd + 1;
    }
    return names;
}

std::vector<SourceFile> sourceClosure(const std::vector<std::string>& roots, const SourceReader& read) {
    std::vector<SourceFile> files;
    auto known = [&files](const std::string& name) {
        return std::any_of(files.begin(), files.end(), [&](const SourceFile& f) { return f.name == name; });
    };
    auto add = [&](const std::string& name) {
        SourceFile file;
        file.name = name;
        // An unreadable name is simply not added, and no error is reported.
        if (!read(name, file.text)) return false;
        file.hash = codeHash(file.text);
        files.push_back(std::move(file));
        return true;
    };
    for (const std::string& root : roots) {
        const std::string name = normalName(root);
        if (!known(name)) add(name);
    }
    // files grows while it is walked: index, not iterators.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string folder = std::filesystem::path(files[i].name).parent_path().generic_string();
        for (const std::string& include : quotedIncludes(files[i].text)) {
            // For "src/a.cpp" including "core/x.h", first "src/core/x.h" is tried, then
            // "core/x.h"; a name found in neither place is dropped.
            const std::string beside = normalName(folder.empty() ? include : folder + "/" + include);
            const std::string fromTop = normalName(include);
            // The known check keeps a file from being read twice, and it ends include cycles.
            if (known(beside) || add(beside)) continue;
            if (!known(fromTop)) add(fromTop);
        }
    }
    return files;
}

uint64_t combinedHash(const std::vector<SourceFile>& files) {
    std::vector<std::pair<std::string, uint64_t>> entries;
    for (const SourceFile& file : files) entries.emplace_back(file.name, file.hash);
    std::sort(entries.begin(), entries.end());
    Fnv1a hash;
    for (const auto& entry : entries) {
        hash.add(entry.first);
        // The '\0' marks where a name ends and its hash bytes begin.
        hash.add('\0');
        hash.add(entry.second);
    }
    return hash.value();
}
