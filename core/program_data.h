#pragma once

// Where the files that come with a program are found, whatever folder it was
// started from: the soundtrack beside the program (a build, an unpacked
// release archive) or in an installed package's data folder, and the source
// tree the studio edits. The capture tool, the studio and their tests read
// these rules from here, so that every program finds its data one way.

#include <string>
#include <vector>

// Where a program's data can stand, in the order looked at, for a program in
// `programFolder`: `relative` beside the program, then one folder above it
// (a program in a build's subfolder), then below `installedData`, a path
// relative to the program's folder (an installed package keeps its data in
// a folder of its own: ../share/games/kalmerion from /usr/bin). An empty
// `installedData` leaves the last out.
std::vector<std::string> programDataCandidates(const std::string& programFolder, const std::string& relative,
                                               const std::string& installedData);

// The first candidate that is a readable regular file, or empty.
std::string findProgramData(const std::string& programFolder, const std::string& relative,
                            const std::string& installedData);

// Whether `folder` holds a source tree of the production: its schedule's
// file is there.
bool isSourceTree(const std::string& folder);

// The source tree a program in `programFolder` edits when it is given none:
// a tree that holds the program's folder (its build folder inside the
// tree, or a clone it was copied into), up to two folders above it; else
// `builtFrom`, the tree the program was built from, when the program still
// lies in that build's folder `buildFolder`. Empty when neither holds one:
// an installed copy never edits the build machine's tree.
std::string findSourceTree(const std::string& programFolder, const std::string& builtFrom,
                           const std::string& buildFolder);
