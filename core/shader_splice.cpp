/*
 * Expands include lines of GLSL stages recursively and maps compiler logs back to the files a
 * developer edits. splice reads each file through the caller's reader and copies every non-include
 * line into out.text, recording its origin in out.lines so that both stay the same length.
 * spliceShader resets the output and runs splice, then adds the variant define to the text and its
 * origin entry at the same index. mapCompilerLog pulls the spliced line number out of each log
 * line and resolves it through originOf, and rewriteCompilerLog formats those messages.
 */
#include "core/shader_splice.h"

#include <cctype>
#include <sstream>

namespace {

// Deep enough for any sensible nesting; an include cycle stops here.
constexpr int maxIncludeDepth = 16;

// Linear search, so each name is stored once; a file included twice keeps one index, though its
// lines are copied each time.
int fileIndex(SplicedShader& out, const std::string& name) {
    for (size_t i = 0; i < out.files.size(); ++i) {
        if (out.files[i] == name) return int(i);
    }
    out.files.push_back(name);
    return int(out.files.size() - 1);
}

bool splice(const std::string& name, const std::string& includeDir, const ShaderFileReader& read, int depth,
            SplicedShader& out, SpliceError& error) {
    std::string text;
    // The error gets no place here; the caller that asked for the include fills in its own file
    // and line.
    if (!read(name, text)) {
        error = {std::string(), 0, "cannot read " + name, name};
        return false;
    }
    // The index is taken only after a successful read, so an unreadable file is never listed.
    const int file = fileIndex(out, name);
    size_t start = 0;
    int lineNumber = 0;
    // A last line without '\n' is still copied and given one, and a trailing '\n' adds no empty
    // line: "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        const size_t first = line.find_first_not_of(" \t");
        // Only the exact spelling "#include" after blanks counts; "# include" is copied as
        // ordinary text.
        if (first != std::string::npos && line.compare(first, 8, "#include") == 0) {
            const size_t open = line.find('"', first);
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos) {
                error = {name, lineNumber, "malformed include line: " + line, std::string()};
                return false;
            }
            // The stage is depth 0, so includes nest at most 16 deep; an include cycle fails here
            // rather than recursing without end.
            if (depth + 1 > maxIncludeDepth) {
                error = {name, lineNumber, "includes nested too deeply", std::string()};
                return false;
            }
            // Names are taken relative to includeDir, never to the including file's folder.
            const std::string included = includeDir + "/" + line.substr(open + 1, close - open - 1);
            if (!splice(included, includeDir, read, depth + 1, out, error)) {
                // A file that cannot be read is named with the line that asked for it.
                if (error.file.empty()) {
                    // A place is set only for a direct read failure; a deeper failure already
                    // names its own include line and passes up unchanged.
                    error.file = name;
                    error.line = lineNumber;
                }
                return false;
            }
            // The include line itself produces no output line and no origin entry.
            continue;
        }
        out.text += line;
        out.text += '\n';
        out.lines.push_back({file, lineNumber});
    }
    return true;
}

// Reads at most 9 digits, so the value fits an int; a longer number leaves digits unread, and the
// following literal check then fails. False when no digit is found, with `at` unchanged.
bool startsWithNumber(const std::string& s, size_t& at, int& value) {
    const size_t begin = at;
    long long v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - begin < 9) {
        v = v * 10 + (s[at] - '0');
        ++at;
    }
    value = int(v);
    return at > begin;
}

// Advances `at` only on a full match, so a failed check leaves the position for the next try.
bool consume(const std::string& s, size_t& at, const char* literal) {
    const std::string l = literal;
    if (s.compare(at, l.size(), l) != 0) return false;
    at += l.size();
    return true;
}

// Finds the spliced line number a log line names and the message after it.
bool parseLogLine(const std::string& line, int& splicedLine, std::string& message) {
    size_t at = 0;
    int number = 0;
    // "ERROR: 0:12: message" (and WARNING)
    for (const char* kind : {"ERROR", "WARNING"}) {
        size_t k = 0;
        if (consume(line, k, kind) && consume(line, k, ": ") && startsWithNumber(line, k, number) &&
            consume(line, k, ":") && startsWithNumber(line, k, splicedLine) && consume(line, k, ":")) {
            while (k < line.size() && line[k] == ' ') ++k;
            std::string lower = kind;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            message = lower + ": " + line.substr(k);
            return true;
        }
    }
    // The other two forms both begin with that index; each restarts from `at`, so a partial match
    // of one does not shift the next.
    if (!startsWithNumber(line, at, number)) return false;
    // "0:12(5): message"
    size_t k = at;
    if (consume(line, k, ":") && startsWithNumber(line, k, splicedLine) && consume(line, k, "(")) {
        int column = 0;
        if (startsWithNumber(line, k, column) && consume(line, k, "):")) {
            while (k < line.size() && line[k] == ' ') ++k;
            message = line.substr(k);
            return true;
        }
    }
    // "0(12) : message"
    k = at;
    if (consume(line, k, "(") && startsWithNumber(line, k, splicedLine) && consume(line, k, ")")) {
        while (k < line.size() && line[k] == ' ') ++k;
        if (consume(line, k, ":")) {
            while (k < line.size() && line[k] == ' ') ++k;
            message = line.substr(k);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SpliceError::describe() const {
    if (file.empty()) return text;
    return file + ":" + std::to_string(line) + ": " + text;
}

std::string withVariantDefine(const std::string& text, const std::string& define) {
    std::string out = text;
    // A text without a line end (none is spliced so) takes it first.
    const size_t firstLineEnd = out.find('\n');
    // "#version 330\nvoid main" becomes "#version 330\n#define FOO\nvoid main".
    out.insert(firstLineEnd == std::string::npos ? 0 : firstLineEnd + 1, "#define " + define + "\n");
    return out;
}

bool spliceShader(const SpliceRequest& request, const ShaderFileReader& read, SplicedShader& out,
                  SpliceError& error) {
    // Cleared first, so a failure leaves only this run's partial result.
    out = SplicedShader{};
    error = SpliceError{};
    if (!splice(request.stage, request.includeDir, read, 0, out, error)) return false;
    if (!request.define.empty()) {
        out.text = withVariantDefine(out.text, request.define);
        const SourceLine defineLine{0, 0};
        out.lines.insert(out.lines.begin() + (out.lines.empty() ? 0 : 1), defineLine);
    }
    return true;
}

bool originOf(const SplicedShader& shader, int splicedLine, std::string& file, int& line) {
    if (shader.lines.empty() || splicedLine < 1) return false;
    const size_t count = shader.lines.size();
    const size_t index = size_t(splicedLine) <= count ? size_t(splicedLine) - 1 : count - 1;
    const SourceLine& origin = shader.lines[index];
    file = shader.files[size_t(origin.file)];
    line = origin.line + (size_t(splicedLine) > count ? int(size_t(splicedLine) - count) : 0);
    return true;
}

std::vector<ShaderMessage> mapCompilerLog(const std::string& log, const SplicedShader& shader) {
    std::vector<ShaderMessage> messages;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        ShaderMessage message;
        int splicedLine = 0;
        std::string text;
        if (parseLogLine(line, splicedLine, text) && originOf(shader, splicedLine, message.file, message.line)) {
            message.text = text;
        } else {
            message.text = line;
        }
        messages.push_back(message);
    }
    return messages;
}

std::string rewriteCompilerLog(const std::string& log, const SplicedShader& shader) {
    std::string out;
    for (const ShaderMessage& m : mapCompilerLog(log, shader)) {
        if (!m.file.empty()) out += m.file + (m.line > 0 ? ":" + std::to_string(m.line) : std::string()) + ": ";
        out += m.text + "\n";
    }
    return out;
}
