#pragma once

// The schedule's key arrays as its C++ source writes them, and the rewrites
// of one key that leave the rest of the file byte for byte. GL-free.
//
// A key array is found the way the timeline names it (TrackName): a
// `const float NAME[] = {...};` inside a function that evaluates it with
// KEYED(NAME, ...), known by that function's name and NAME. Names are the
// link between the running program and its file because they survive every
// edit inside the braces and every line added above, in the program as it
// was built, in a module compiled while the studio runs, and in a clone of
// the tree on a machine with no compiler; addresses (the arrays live on the
// stack) and values (they are what an edit changes) do not.
//
// Each element of an array is one literal: a plain number (12, -5, 0.7f,
// 1.5e2f), `beats(N)` (a count of beats, which the schedule multiplies by
// the beat length), a name (endKeyTime, beats(titleRiseBeat)) or anything
// else, an expression. Only plain numbers are rewritten, in the form the
// file writes them: an integer stays an integer while the value is whole, a
// suffix, a sign, the exponent's letter and at least as many decimals as
// before are kept, and the digits are the fewest that read back, as the
// compiler reads them, as exactly the value asked for. A count of beats
// stays a count of beats, the seek grid's count for a time on the grid: a
// count that is not whole (a key dragged onto a grid step between beats) is
// written as a float literal, beats(81.5f) or beats(81.208336f), the
// shortest that reads back as that count, so that the key's time is still
// the count times the beat length, as the running timeline computes it. Names and expressions are never rewritten; a
// refusal names them and, for a name, the file and line that define it.

#include <cstddef>
#include <string>
#include <vector>

struct NumberForm {
    bool negative = false;     // written with a leading '-'
    bool plus = false;         // written with a leading '+'
    bool integer = false;      // no point and no exponent
    bool scientific = false;   // an exponent
    char exponentLetter = 'e';
    bool exponentPlus = false;  // e+5
    int decimals = 0;           // digits after the point (of the mantissa)
    char suffix = 0;            // 'f', 'F', or 0 for a double or an integer
};

enum class LiteralKind { number, name, expression };

struct KeyLiteral {
    LiteralKind kind = LiteralKind::expression;
    bool inBeats = false;     // written beats(...): the value is a count of beats
    size_t begin = 0;         // the whole literal as written: "beats(81)", "-5", "endKeyTime"
    size_t end = 0;
    size_t numberBegin = 0;   // number: the number itself (inside beats(...)), its sign included
    size_t numberEnd = 0;
    int line = 0;             // 1-based
    NumberForm form;          // number
    std::string text;         // name: the name; expression: its text
    std::string definedAt;    // name: "timeline/sections.h:43", empty when no definition was found
    bool resolved = false;    // the value is known: a number, or a name defined as a number
    float value = 0.0f;       // resolved: as the program has it (for inBeats, the count)
};

struct SourceKey {
    KeyLiteral time;
    KeyLiteral value;
};

struct KeyArray {
    std::string function;  // e.g. "updateTubesScene"
    std::string name;      // e.g. "layerFade"
    int line = 0;          // of the declaration
    size_t open = 0;       // the braces
    size_t close = 0;
    std::vector<SourceKey> keys;
};

// One file of the schedule's source as read, with its key arrays.
struct KeySource {
    std::string file;  // relative to the tree, e.g. "timeline/scene_schedule.cpp"
    std::string text;
    std::vector<KeyArray> arrays;
    // Arrays that are evaluated under their name but could not be taken
    // apart (an odd number of elements, a second array of one name in a
    // function): each a line "file:line: why". They are never edited.
    std::vector<std::string> problems;

    const KeyArray* find(const std::string& function, const std::string& name) const;
};

// Takes `text` (the file `file` of the tree at `root`) apart into its key
// arrays. Names are looked up in the file and in the headers of the tree it
// includes with #include "..." (and theirs), never outside `root`; `root`
// may be empty to look in the file alone.
KeySource parseKeySource(const std::string& root, const std::string& file, std::string text);

// The array's keys as the program evaluates them with `beatLength`
// ({time, value} pairs), or false when one of them is not resolved.
bool evaluateKeys(const KeyArray& array, float beatLength, std::vector<float>& keys);

// Why `literal` of key `index` cannot be rewritten, in one line ("the time
// of key 2 of updateTubesScene's sceneControl is the name titleRiseBeat,
// defined at timeline/sections.h:43: edit it there"); empty when it can.
std::string rewriteRefusal(const KeySource& source, const KeyArray& array, int index, const KeyLiteral& literal,
                           const char* what);

// The times of the keys either side of key `index` as the program has them
// (-infinity before the first key; the end key's time after the end key),
// between which a drag keeps it: false when one of them is not resolved.
bool neighbourTimes(const KeyArray& array, int index, float beatLength, float& before, float& after);

// What a rewrite asks: the key's new time in seconds and/or its new value.
struct KeyChange {
    bool setTime = false;
    double seconds = 0.0;
    bool setValue = false;
    float value = 0.0f;
};

// The file's text with key `index` of `array` changed, every other byte as
// it was: false with a one-line reason when a literal it must change is not
// a plain number, or when the new time does not fall strictly between the
// neighbouring keys' times (a key does not pass its neighbours) or the key
// is the end key and its time would change. A time or value equal to the
// key's present one leaves its literal as written.
bool rewriteKey(const KeySource& source, const KeyArray& array, int index, const KeyChange& change, float beatLength,
                std::string& text, std::string& problem);

// The file's text with a key added to `array` at `seconds`, valued as the
// curve is there, written like its neighbour before it (after it, for a new
// first key): a count of beats after a count of beats, seconds after
// seconds, the same separators. `index` is the new key's. False with a
// reason when the time is not before the end key or equals another key's.
bool insertKey(const KeySource& source, const KeyArray& array, double seconds, float beatLength, std::string& text,
               int& index, std::string& problem);

// The file's text with key `index` of `array` taken out (its literals and
// the separator after them). The end key and the last key before it stay,
// and a key written with a name or an expression is not taken out.
bool deleteKey(const KeySource& source, const KeyArray& array, int index, std::string& text, std::string& problem);

// Reads a number literal (with its sign; an integer, a double, or a float
// with an f suffix) as the compiler gives it to a float: false for any
// other text.
bool readNumberLiteral(const std::string& text, float& value, NumberForm& form);

// The shortest text of `value` in the written form `form` that
// readNumberLiteral reads back as exactly `value`.
std::string writeNumberLiteral(float value, const NumberForm& form);
