#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Where a child's standard output or standard error goes.
enum class ChildStream {
    inherited,  // wherever this process's own goes
    discarded,  // /dev/null
    file,       // stdout.txt or stderr.txt in the working folder, read back at any time
    pipe,       // a pipe read by this process while the child runs (text or binary)
    toOutput,   // standard error only: where standard output goes (as 2>&1)
};

struct ChildOptions {
    std::string workDir;                   // empty: this process's own
    std::vector<std::string> environment;  // NAME=value to set, a bare NAME to remove
    std::string input;                     // its standard input (none: /dev/null)
    ChildStream output = ChildStream::pipe;
    ChildStream errors = ChildStream::pipe;
};

// A program run in a folder of its own, its standard output and error kept
// in files there (stdout.txt, stderr.txt) to be read at any time, even after
// it has ended: the options of the programs the end-to-end tests drive.
ChildOptions inOwnFolder(const std::string& workDir, const std::vector<std::string>& environment = {});

// A program run as a child process: started with its arguments, followed
// while it runs (what it wrote so far, whether it still runs, a signal) and
// waited for with a time limit. Whatever is left running when the object
// goes is killed.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `program` (a path, or a name looked up on this process's PATH)
    // with the arguments after it. False when it could not be started; a
    // program that cannot be run ends at once with status 127.
    bool start(const std::string& program, const std::vector<std::string>& arguments = {},
               const ChildOptions& options = {});

    // What the child wrote to standard output or error so far: pipes are read
    // without waiting, files read again.
    std::string standardOutput();
    std::string standardError();

    // Reads standard error until `piece` shows up in it: false when it ends
    // or `seconds` pass first.
    bool waitForError(const std::string& piece, double seconds);
    // The same wait, giving the whole line of standard error that holds
    // `piece`, or empty when none came.
    std::string waitForErrorLine(const std::string& piece, double seconds);

    // Closes this end of the standard error pipe, as a reader that stops
    // (`| head -1`) does: the child's next write there meets a broken pipe.
    void stopReadingErrors();

    void signal(int number);

    // Whether it still runs (a child that has ended is reaped here, and
    // waitForExit still reports how it ended).
    bool running();

    // Waits up to `seconds` for the child to end, reading its pipes to their
    // end: its exit status, 128 + the number of the signal that ended it, or
    // -1 when it still ran (it is then killed).
    int waitForExit(double seconds);

private:
    // Reads what the pipes hold, waiting up to `milliseconds` for something;
    // false once every pipe has ended or was closed.
    bool readPipes(int milliseconds);
    void reaped(int status);

    pid_t pid_ = -1;
    int exitStatus_ = -1;
    std::string workDir_;
    ChildStream output_ = ChildStream::pipe;
    ChildStream errors_ = ChildStream::pipe;
    int outputPipe_ = -1;
    int errorPipe_ = -1;
    std::string outputText_;
    std::string errorText_;
};

// How a program run to its end ended (status as ChildProcess::waitForExit
// reports it) and what it wrote where the options sent it to pipes.
struct Finished {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs a program to its end, for up to `seconds` (then it is killed and the
// status is -1).
Finished runProgram(const std::string& program, const std::vector<std::string>& arguments = {},
                    const ChildOptions& options = {}, double seconds = 300.0);

// Runs a shell command line (sh -c) to its end and returns what it printed
// on standard output, without its trailing newlines; its standard error is
// this process's.
std::string runCommand(const std::string& command);
