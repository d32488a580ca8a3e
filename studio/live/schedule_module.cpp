/*
 * Turns the schedule's files in a tree into a loaded module. readSchedule hashes the module's
 * sources and the shared files, and compares the shared files with the hashes the build recorded.
 * ScheduleCompiler::build copies the sources and a generated entry file into its own tree folder,
 * compiles each unit into an object cached by the hash of everything it reads and its compile
 * line, then links a shared module under a new name. ScheduleModule::load opens that module,
 * checks its stamp, and only then takes its ScheduleCode. compilerErrors turns compiler and linker
 * output into placed messages.
 */
#include "studio/live/schedule_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "core/output_file.h"
#include "core/regular_file.h"
#include "platform/modules.h"
#include "platform/processes.h"
#include "studio/live/schedule_symbols.h"
#include "schedule_compile.h"
#include "schedule_record.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// What the entry exports, by the names the loaders look up.
constexpr const char* kStampSymbol = scheduleStampSymbol;
constexpr const char* kCodeSymbol = scheduleCodeSymbol;
// The stamp the entry reports, defined on its compile line.
constexpr const char* kStampDefine = "KALMERION_SCHEDULE_STAMP";

// Where the entry stands in the compiler's copy of the tree: a folder no
// tree of the project has.
constexpr const char* kEntryName = "kalmerion-studio/schedule_entry.cpp";

// The entry file. In the module, the Timeline's own operations are the
// module's.
std::string entrySource() {
    // extern "C" keeps the names unmangled, so a lookup by the plain symbol name finds them.
    // Default visibility is needed because every unit is compiled with -fvisibility=hidden, and
    // without it neither function would be exported.
    const std::string exported = "extern \"C\" __attribute__((visibility(\"default\"))) ";
    // The stamp function returns whatever the -D define set on the entry's compile line. The code
    // function returns builtInScheduleCode() as compiled into the module, so its pointers are the
    // module's own.
    return std::string("// Made by the studio: what it looks up in this module, by name.\n"
                       "#include \"timeline/schedule_code.h\"\n\n") +
           exported + "unsigned long long " + kStampSymbol + "() { return " + kStampDefine + "; }\n" + exported +
           "ScheduleCode " + kCodeSymbol + "() { return builtInScheduleCode(); }\n";
}

// Always 16 lowercase, zero-padded hex digits: 0x1f gives "000000000000001f". The 24-byte buffer
// holds them and the terminator.
std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Drops empty entries from a fixed flag table, so they never reach the compiler as empty
// arguments: {"-O2", "", "-g"} gives {"-O2", "-g"}.
template <size_t N>
std::vector<std::string> flagList(const char* const (&flags)[N]) {
    std::vector<std::string> list;
    for (const char* flag : flags) {
        if (flag[0] != '\0') list.push_back(flag);
    }
    return list;
}

// Joins with single spaces. An empty list gives "".
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// A reader of files held in memory, then of the tree on disk.
SourceReader readerOf(const std::vector<SourceFile>& files, const std::string& root) {
    // The files are captured by reference, so the vector must outlive every use of the reader. At
    // readSchedule's first call the temporary {} lasts through the sourceClosure call in the same
    // statement. A name held in memory wins over the disk. An empty root reads memory only.
    return [&files, root](const std::string& name, std::string& text) {
        for (const SourceFile& file : files) {
            if (file.name == name) {
                text = file.text;
                return true;
            }
        }
        return !root.empty() && readWholeFile(root + "/" + name, text);
    };
}

// An empty range is not digits, so "a::b" never yields a line number.
bool isDigits(const std::string& text, size_t begin, size_t end) {
    if (begin >= end) return false;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// "FILE:LINE:COLUMN: TEXT" or "FILE:LINE: TEXT" (and a linker's
// "ld: FILE:LINE:(SECTION): TEXT"); false for a line without a place.
bool parsePlaced(const std::string& line, LiveMessage& message) {
    // Tries each colon as the start of LINE and takes the first one that is followed by digits and
    // another colon. Traced on "ld: tree/a.cpp:12:(.text+0x4): undefined reference to f": the
    // colon after "ld" fails, since " tree/a.cpp" is not digits. The colon after "a.cpp" passes
    // with 12. The file "ld: tree/a.cpp" loses its "ld: ". No column matches. The "(...):" part is
    // skipped, leaving "undefined reference to f".
    for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
        const size_t lineEnd = line.find(':', colon + 1);
        if (lineEnd == std::string::npos || !isDigits(line, colon + 1, lineEnd)) continue;
        std::string file = line.substr(0, colon);
        // Strips a program prefix such as "ld: " that stands before the file name.
        const size_t programEnd = file.rfind(": ");
        if (programEnd != std::string::npos) file = file.substr(programEnd + 2);
        message.file = file;
        message.line = std::atoi(line.c_str() + colon + 1);
        size_t rest = lineEnd + 1;
        const size_t columnEnd = line.find(':', rest);
        if (columnEnd != std::string::npos && isDigits(line, rest, columnEnd)) {
            message.column = std::atoi(line.c_str() + rest);
            rest = columnEnd + 1;
        }
        if (rest < line.size() && line[rest] == '(') {  // the linker's section and offset
            const size_t close = line.find("):", rest);
            if (close != std::string::npos) rest = close + 2;
        }
        while (rest < line.size() && line[rest] == ' ') ++rest;
        message.text = line.substr(rest);
        return true;
    }
    return false;
}

// Compiler errors start the message text. The linker's undefined and multiple definitions carry no
// "error:", so they are matched by their wording. Warnings and notes fall through and are dropped.
bool isError(const std::string& text) {
    return text.rfind("error:", 0) == 0 || text.rfind("fatal error:", 0) == 0 ||
           text.find("undefined reference") != std::string::npos ||
           text.find("multiple definition") != std::string::npos;
}

}  // namespace

// Uses three tiers, and the first one that is non-empty is returned. First come placed error
// lines. Next come unplaced lines with "error:", except collect2's summary. Last come the first
// five non-blank lines as they are, so a failure without a recognised error still says something.
std::vector<LiveMessage> compilerErrors(const std::string& output, const std::string& treeDir) {
    const std::string prefix = treeDir + "/";
    std::vector<LiveMessage> placed, unplaced, firstLines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        // Steps past the newline. A last line without one ends at the output's end.
        start = end + 1;
        // Lines of only spaces, tabs or CR are skipped and do not count toward the five first
        // lines.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (firstLines.size() < 5) firstLines.push_back({"", 0, 0, line, ""});
        LiveMessage message;
        if (parsePlaced(line, message)) {
            if (!isError(message.text)) continue;
            // A file under the tree folder is named relative to it: "/c/tree/timeline/a.cpp"
            // becomes "timeline/a.cpp". Other paths stay whole.
            if (message.file.compare(0, prefix.size(), prefix) == 0) message.file = message.file.substr(prefix.size());
            placed.push_back(message);
        } else if (line.find("error:") != std::string::npos && line.rfind("collect2:", 0) != 0) {
            unplaced.push_back({"", 0, 0, line, ""});
        }
    }
    if (!placed.empty()) return placed;
    if (!unplaced.empty()) return unplaced;
    return firstLines;
}

uint64_t builtCodeHash() { return builtScheduleCode; }

uint64_t builtLayoutStamp() { return builtScheduleStamp; }

// Reads only from disk, starting at the sources the build recorded. A source missing from the
// closure is reported unreadable.
ScheduleSnapshot readSchedule(const std::string& root) {
    ScheduleSnapshot snapshot;
    const std::vector<std::string> sources(std::begin(builtScheduleSources), std::end(builtScheduleSources));
    const std::vector<std::string> roots(std::begin(builtScheduleSharedRoots), std::end(builtScheduleSharedRoots));
    snapshot.files = sourceClosure(sources, readerOf({}, root));
    for (const std::string& source : sources) {
        const bool read = std::any_of(snapshot.files.begin(), snapshot.files.end(),
                                      [&](const SourceFile& file) { return file.name == source; });
        if (!read) snapshot.unreadable.push_back(source);
    }
    snapshot.code = combinedHash(snapshot.files);

    // The shared files as this reading found them (a shared file the
    // sources no longer include is read from the tree).
    const std::vector<SourceFile> shared = sourceClosure(roots, readerOf(snapshot.files, root));
    // The shared closure reads the snapshot's files first, so the stamp hashes the same texts the
    // code hash did, not a second disk reading.
    snapshot.stamp = combinedHash(shared);
    for (const SourceFile& file : shared) {
        const auto built = std::find_if(std::begin(builtScheduleShared), std::end(builtScheduleShared),
                                        [&](const BuiltScheduleFile& b) { return file.name == b.name; });
        // A file new to the closure or with another hash counts as changed.
        if (built == std::end(builtScheduleShared) || built->hash != file.hash) {
            snapshot.sharedChanges.push_back(file.name);
        }
    }
    // A shared file of the build that this reading no longer reaches counts as changed too.
    for (const BuiltScheduleFile& built : builtScheduleShared) {
        const bool present = std::any_of(shared.begin(), shared.end(),
                                         [&](const SourceFile& file) { return file.name == built.name; });
        if (!present) snapshot.sharedChanges.push_back(built.name);
    }
    return snapshot;
}

ScheduleCompiler::ScheduleCompiler(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    // Failures are not reported here. writeTree makes each file's folder again before writing.
    for (const char* part : {"/tree", "/objects", "/modules"}) fs::create_directories(folder_ + part, error);
}

ScheduleCompiler::~ScheduleCompiler() {
    std::error_code error;
    fs::remove_all(folder_, error);
}

// The name is "schedule-" plus the low 32 bits of a random 64-bit value in hex: 0x0123456789abcdef
// gives "schedule-89abcdef". create_directory is false for a folder that already exists, so a
// taken name is retried up to 100 times. After that it falls back to the fixed "schedule".
std::string ScheduleCompiler::newFolder() {
    fs::path base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::error_code error;
    if (cache != nullptr && fs::path(cache).is_absolute()) {
        base = cache;
    } else if (home != nullptr && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".cache";
    } else {
        base = fs::temp_directory_path(error);
    }
    base /= "kalmerion-studio";
    fs::create_directories(base, error);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t name = (static_cast<uint64_t>(random()) << 32) ^ random();
        const fs::path folder = base / ("schedule-" + hex(name).substr(8));
        if (fs::create_directory(folder, error)) return folder.string();
    }
    return (base / "schedule").string();
}

// Writes only files whose name and text differ from the last write, the entry included. Unchanged
// files keep their modification times. A failed write leaves written_ without that file, so the
// next build tries it again. Files dropped from a snapshot stay on disk and in written_.
bool ScheduleCompiler::writeTree(const ScheduleSnapshot& snapshot, std::string& error) {
    std::vector<SourceFile> files = snapshot.files;
    files.push_back({kEntryName, entrySource(), 0});
    for (const SourceFile& file : files) {
        const auto same = std::find_if(written_.begin(), written_.end(), [&](const SourceFile& w) {
            return w.name == file.name && w.text == file.text;
        });
        if (same != written_.end()) continue;
        // A file of the tree may sit in a folder of its own (timeline/...).
        const std::string path = treeFolder() + "/" + file.name;
        std::error_code made;
        fs::create_directories(fs::path(path).parent_path(), made);
        if (!writeFileAtomically(path, file.text, error)) return false;
        // Keeps one record per name: the old text of this file is replaced.
        written_.erase(std::remove_if(written_.begin(), written_.end(),
                                      [&](const SourceFile& w) { return w.name == file.name; }),
                       written_.end());
        written_.push_back(file);
    }
    return true;
}

ScheduleBuild ScheduleCompiler::build(const ScheduleSnapshot& snapshot, bool link) {
    ScheduleBuild result;
    result.code = snapshot.code;
    result.linked = link;
    std::string error;
    // Nothing is compiled when the copy could not be written. The write's error is the only
    // message, and ok stays false.
    if (!writeTree(snapshot, error)) {
        result.messages.push_back({"", 0, 0, error, ""});
        return result;
    }
    const std::vector<std::string> flags = flagList(scheduleCompileFlags);
    const std::string tree = treeFolder();
    std::vector<std::string> units(std::begin(builtScheduleSources), std::end(builtScheduleSources));
    units.push_back(kEntryName);

    const Clock::time_point compileStart = Clock::now();
    std::vector<std::string> objects;
    bool compiled = true;
    for (const std::string& unit : units) {
        std::vector<std::string> arguments = {scheduleCompiler};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        arguments.insert(arguments.end(), {"-fvisibility=hidden", "-fdiagnostics-color=never", "-I", tree});
        // Only the entry gets the stamp, so the other objects' keys do not depend on it. Stamp
        // 0xab gives "-DKALMERION_SCHEDULE_STAMP=0x00000000000000abull".
        if (unit == kEntryName) {
            arguments.push_back(std::string("-D") + kStampDefine + "=0x" + hex(snapshot.stamp) + "ull");
        }
        // The object is named after the code of all the unit reads and how
        // it is compiled: an object of that name is that unit compiled.
        std::vector<SourceFile> inputs = sourceClosure({unit}, readerOf(written_, std::string()));
        const std::string how = joined(arguments);
        // The compile line is hashed like a file, so a changed flag or stamp gives a new object
        // name.
        inputs.push_back({"(compile line)", how, codeHash(how)});
        const std::string object = folder_ + "/objects/" + fs::path(unit).stem().string() + "-" +
                                   hex(combinedHash(inputs)) + ".o";
        objects.push_back(object);
        std::error_code ignored;
        // A cached object is reused and not listed in compiledUnits.
        if (fs::exists(object, ignored)) continue;

        // The compiler writes to ".part", and the object gets its final name only after success. A
        // failed unit leaves no object, so the next build compiles it again.
        const std::string part = object + ".part";
        arguments.insert(arguments.end(), {"-c", tree + "/" + unit, "-o", part});
        std::string output;
        // LC_ALL=C keeps the diagnostics in the untranslated wording that isError and
        // compilerErrors match.
        const int status = platform::runProgram(arguments, {"LC_ALL=C"}, output);
        result.compiledUnits.push_back(unit);
        // The other units still compile, so one build reports the errors of all of them.
        if (status != 0) {
            compiled = false;
            for (const LiveMessage& m : compilerErrors(output, tree)) result.messages.push_back(m);
            fs::remove(part, ignored);
            continue;
        }
        fs::rename(part, object, ignored);
    }
    result.compileMilliseconds = Milliseconds(Clock::now() - compileStart).count();
    if (!compiled || !link) {
        result.ok = compiled;
        return result;
    }

    const Clock::time_point linkStart = Clock::now();
    // The counter gives each link a new file name, for the reason the class gives.
    const std::string module = folder_ + "/modules/schedule-" + std::to_string(++modules_) + ".so";
    std::vector<std::string> arguments = {scheduleCompiler};
    for (const std::string& flag : flagList(scheduleLinkFlags)) arguments.push_back(flag);
    // Every symbol the module needs is resolved at its link: a call into
    // code the module does not hold fails here, with its place, and not at
    // loading.
    arguments.insert(arguments.end(), {"-shared", "-Wl,--no-undefined", "-o", module});
    arguments.insert(arguments.end(), objects.begin(), objects.end());
    std::string output;
    const int status = platform::runProgram(arguments, {"LC_ALL=C"}, output);
    result.linkMilliseconds = Milliseconds(Clock::now() - linkStart).count();
    if (status != 0) {
        // Linking runs only after every unit compiled, so the linker's errors are the only
        // messages. ok stays false.
        result.messages = compilerErrors(output, tree);
        return result;
    }
    result.ok = true;
    result.modulePath = module;
    return result;
}

ScheduleModule::~ScheduleModule() { platform::unloadModule(module_); }

// Any module loaded before is unloaded before the new one is opened.
bool ScheduleModule::load(const std::string& path, std::string& error) {
    platform::unloadModule(module_);
    module_ = platform::loadModule(path, error);
    if (module_ == nullptr) return false;
    using StampFunction = unsigned long long (*)();
    using CodeFunction = ScheduleCode (*)();
    const auto stamp = reinterpret_cast<StampFunction>(platform::moduleSymbol(module_, kStampSymbol));
    const auto codeOf = reinterpret_cast<CodeFunction>(platform::moduleSymbol(module_, kCodeSymbol));
    if (stamp == nullptr || codeOf == nullptr) {
        error = path + " is not a schedule module of this studio";
    } else if (stamp() != builtScheduleStamp) {
        error = path + " was made for another layout of the Timeline";
    } else {
        // Only now that the stamp is the studio's is the table read.
        const ScheduleCode code = codeOf();
        // Every operation pointer must be set. Otherwise the module is unloaded and nothing of it
        // is kept.
        if (code.init != nullptr && code.update != nullptr && code.runTo != nullptr) {
            code_ = code;
            path_ = path;
            return true;
        }
        error = path + " lacks an operation of the schedule";
    }
    platform::unloadModule(module_);
    module_ = nullptr;
    return false;
}
