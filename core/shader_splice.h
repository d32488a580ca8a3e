#pragma once

// The one include splicer of the GLSL stages, shared by the build step that
// embeds them (tools/shader_embed) and by the live reload of the studio.
//
// A line whose first non-blank characters are  #include "NAME"  is replaced
// by the text of INCLUDE_DIR/NAME, recursively; every other line is copied
// as it is, and each copied line ends with '\n'. A variant define, when
// given, becomes the line "#define NAME" right after the stage's first line
// (its version line). The result keeps, for each of its lines, the file and
// line it came from, so that a compiler message about the spliced text can
// name the line the developer edits.
//
// No GL and no operating system here: files are read through a reader the
// caller gives (readWholeFile of core/regular_file.h reads files on disk).

#include <functional>
#include <string>
#include <vector>

// Where one line of a spliced text came from.
struct SourceLine {
    int file = 0;  // index into SplicedShader::files
    int line = 0;  // 1-based line in that file; 0 for the variant's define line
};

struct SplicedShader {
    std::string text;
    // Every file read, by the name it was read under: the stage first, then
    // each included file in the order first met (each name once).
    std::vector<std::string> files;
    // lines[i] is where line i + 1 of text came from.
    std::vector<SourceLine> lines;
};

// Reads the whole file `name` into text; false when it cannot.
using ShaderFileReader = std::function<bool(const std::string& name, std::string& text)>;

struct SpliceRequest {
    std::string stage;       // the stage's file name, as the reader takes it
    std::string includeDir;  // include names are read as includeDir + "/" + NAME
    std::string define;      // a variant's define (one identifier), or empty
};

// Why a splice failed: the file and line of the include that failed (line 0
// when the stage itself cannot be read), what went wrong, and for a file that
// cannot be read, its name.
struct SpliceError {
    std::string file;
    int line = 0;
    std::string text;     // e.g. "cannot read shaders/common/hash.glsl"
    std::string missing;  // the file that could not be read, if that was it
    // "FILE:LINE: TEXT", or TEXT alone without a place.
    std::string describe() const;
};

// `text` (a stage's whole text) with the line "#define DEFINE" right after
// its first line, where spliceShader puts a variant's define: a variant of
// a text already spliced.
std::string withVariantDefine(const std::string& text, const std::string& define);

// Splices a stage. On failure returns false with `error` filled; `out` then
// holds what was read so far (its files list every file read).
bool spliceShader(const SpliceRequest& request, const ShaderFileReader& read, SplicedShader& out,
                  SpliceError& error);

// Where line `splicedLine` (1-based) of a spliced text came from; lines past
// the end count on from the last line's origin (compilers report the end of
// the text one line beyond it). Returns false for a text without lines.
bool originOf(const SplicedShader& shader, int splicedLine, std::string& file, int& line);

// One message of a compiler log, mapped back to the files. `file` is empty
// (and line 0) for a log line that names no place.
struct ShaderMessage {
    std::string file;
    int line = 0;
    std::string text;  // e.g. "error: syntax error, unexpected ..."
};

// Splits a GL compiler log into messages, mapping each line number through
// `shader`. Understands "0:LINE(COL): error: ..." (Mesa),
// "ERROR: 0:LINE: ..." / "WARNING: 0:LINE: ..." and "0(LINE) : error ...";
// blank lines are dropped, other lines are kept as messages without a place.
std::vector<ShaderMessage> mapCompilerLog(const std::string& log, const SplicedShader& shader);

// The log rewritten as "FILE:LINE: MESSAGE" lines ("FILE: MESSAGE" for the
// variant's define line; a message without a place stays as it was), each
// ending with '\n'.
std::string rewriteCompilerLog(const std::string& log, const SplicedShader& shader);
