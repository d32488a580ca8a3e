#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/x11_screen.h"

// The real demo executable, started in a working folder of its own, and the
// X tools (xdotool) that drive it as a person would.
class DemoProcess {
public:
    // Starts the executable with `workDir` as its working folder and the
    // arguments given; standard output and error go to files in that folder.
    // Each entry of `environment` is NAME=value to set, or a bare NAME to
    // remove.
    bool start(const std::string& executable, const std::string& workDir,
               const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {});

    // What the process wrote to standard output so far.
    std::string standardOutput() const;

    // Waits up to `seconds` for the process to end; its exit status, or -1
    // when it is still running (it is then killed) or died of a signal. A
    // process that has already ended (seen by running()) answers at once.
    int waitForExit(double seconds);

    std::string standardError() const;
    bool running();
    ~DemoProcess();

private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    std::string workDir_;
};

// Runs a shell command and returns what it printed (trailing newline removed).
std::string runCommand(const std::string& command);

// The visible top-level windows of a WM_CLASS class.
std::vector<TopWindow> visibleWindowsOfClass(const std::string& className);

// The ids of the windows on the server now, to tell a new run's windows from
// them. The X server hands a new client the ids of a client that has gone,
// and a program that has just ended may have its windows listed a moment
// longer: so the visible windows of `className` (WM_CLASS) are first waited
// out, for up to `seconds`, and no window of that class is listed. Every
// window of the program that shows afterwards is then the new run's.
std::vector<unsigned long> windowsBeforeRunOf(const std::string& className, double seconds = 20.0);

// Polls for a visible window whose name matches the regular expression and
// whose id is not in `ignored` (windows that were there before); returns it,
// or one with id 0 after `seconds`.
TopWindow waitForWindowNamed(const std::string& pattern, double seconds,
                             const std::vector<unsigned long>& ignored = {});

// The window as it is now (id 0 when it is gone).
TopWindow findWindow(unsigned long id);

// Gives the window the keyboard focus and types the key (xdotool key names).
void pressKey(unsigned long id, const std::string& key);

// Moves the pointer to (x, y) inside the window and clicks the left button.
void clickAt(unsigned long id, int x, int y);

void sleepSeconds(double seconds);

// A fresh temporary folder, with music/Meridian.mp3 copied in when
// `musicSource` is not empty.
std::string makeWorkDir(const std::string& musicSource);
