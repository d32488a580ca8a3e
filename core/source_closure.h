#pragma once

// The C++ files a set of sources is made of within one tree, each with a hash
// of its code: one piece of code for the build's record of the schedule (a
// host tool, tools/schedule_stamp) and the studio's live schedule, which
// compares the tree it watches with that record. It uses the standard
// library alone, and reads files through a reader the caller gives.
//
// The hash is of the code, not of the bytes: comments and the amount of
// white space do not count, so a reworded comment in a header leaves its hash
// as it was. Line breaks do count (a preprocessor line ends at one), and so
// does every character of a string or character literal.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads the whole file `name` (relative to the tree) into text; false when
// it cannot.
using SourceReader = std::function<bool(const std::string& name, std::string& text)>;

// One file of a closure.
struct SourceFile {
    std::string name;  // relative to the tree, e.g. "timeline/timeline.h"
    std::string text;  // as read
    uint64_t hash = 0;  // codeHash(text)
};

// The hash of a text's code (FNV-1a, 64 bits, over the text with its
// comments taken out and each run of white space made one space, or one line
// break where the run holds one).
uint64_t codeHash(const std::string& text);

// The names of a text's quoted includes ( #include "NAME" ), in order.
std::vector<std::string> quotedIncludes(const std::string& text);

// Every file of the tree that `roots` are made of: the roots, then each
// quoted include that names a file of the tree, followed through the files
// it includes, each file once, in the order first met. An include is looked
// for beside the file that names it, then from the tree's top, as the
// compiler looks (with the tree's top as its include folder). A root that
// cannot be read is left out; an include that names no file of the tree is
// the compiler's (a system header, or a file missing that the compile will
// name).
std::vector<SourceFile> sourceClosure(const std::vector<std::string>& roots, const SourceReader& read);

// One hash of a set of files' names and code hashes, in any order.
uint64_t combinedHash(const std::vector<SourceFile>& files);
