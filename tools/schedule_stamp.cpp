// Records, for the studio's live schedule, what the build compiled the
// schedule from: the files the schedule's module is made of and the hash of
// their code, and the layout stamp, the hash of the files whose code the
// studio shares with a module (the files the build names: the table of
// operations a module hands over, the Timeline's header and everything it
// includes, and the code the drawing half runs from the studio's own build).
// The studio compares the tree it watches with this record, through the
// same functions (core/source_closure.h).
//
//   schedule_stamp TREE OUTPUT.h DEPFILE --sources FILE... --shared FILE...
//
// FILE names are relative to TREE. The dependency file names every file
// read, so that the build makes the record again when one changes.

#include <cstdio>
#include <string>
#include <vector>

#include "core/output_file.h"
#include "core/regular_file.h"
#include "core/source_closure.h"

namespace {

std::string hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += "    \"" + name + "\",\n";
    return out;
}

std::string fileList(const std::vector<SourceFile>& files) {
    std::string out;
    for (const SourceFile& file : files) out += "    {\"" + file.name + "\", " + hex(file.hash) + "},\n";
    return out;
}

// A path in a dependency file: spaces escaped.
std::string depfilePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ') out += '\\';
        out += c;
    }
    return out;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s TREE OUTPUT.h DEPFILE --sources FILE... --shared FILE...\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage(argv[0]);
    const std::string tree = argv[1], output = argv[2], depfile = argv[3];
    std::vector<std::string> sources, shared;
    std::vector<std::string>* list = nullptr;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sources") {
            list = &sources;
        } else if (argument == "--shared") {
            list = &shared;
        } else if (list != nullptr) {
            list->push_back(argument);
        } else {
            return usage(argv[0]);
        }
    }
    if (sources.empty() || shared.empty()) return usage(argv[0]);

    const SourceReader read = [&tree](const std::string& name, std::string& text) {
        return readWholeFile(tree + "/" + name, text);
    };
    const std::vector<SourceFile> module = sourceClosure(sources, read);
    const std::vector<SourceFile> sharedFiles = sourceClosure(shared, read);
    for (const std::vector<std::string>* names : {&sources, &shared}) {
        for (const std::string& name : *names) {
            std::string text;
            if (!read(name, text)) {
                std::fprintf(stderr, "schedule_stamp: cannot read %s/%s\n", tree.c_str(), name.c_str());
                return 1;
            }
        }
    }

    std::string header =
        "// Made by schedule_stamp from the tree this program was built from (see\n"
        "// tools/schedule_stamp.cpp); every hash is core/source_closure.h's.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        "struct BuiltScheduleFile {\n"
        "    const char* name;\n"
        "    uint64_t hash;\n"
        "};\n\n"
        "// The sources the schedule's module is compiled from.\n"
        "constexpr const char* builtScheduleSources[] = {\n" +
        nameList(sources) +
        "};\n"
        "// Where the files the studio shares with a module start.\n"
        "constexpr const char* builtScheduleSharedRoots[] = {\n" +
        nameList(shared) +
        "};\n"
        "// Those files as built.\n"
        "constexpr BuiltScheduleFile builtScheduleShared[] = {\n" +
        fileList(sharedFiles) +
        "};\n"
        "// The code of every file of the module as built, and the layout stamp.\n"
        "constexpr uint64_t builtScheduleCode = " +
        hex(combinedHash(module)) +
        ";\n"
        "constexpr uint64_t builtScheduleStamp = " +
        hex(combinedHash(sharedFiles)) + ";\n";

    std::string deps = depfilePath(output) + ":";
    for (const std::vector<SourceFile>* files : {&module, &sharedFiles}) {
        for (const SourceFile& file : *files) deps += " \\\n  " + depfilePath(tree + "/" + file.name);
    }
    deps += "\n";
    std::string error;
    if (!writeFileAtomically(output, header, error) || !writeFileAtomically(depfile, deps, error)) {
        std::fprintf(stderr, "schedule_stamp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
