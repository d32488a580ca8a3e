#pragma once

// Driving a program's windows as a person would, through the X server and
// its tools (xdotool), and a fresh folder to run the program in.

#include <string>
#include <vector>

#include "support/x11_screen.h"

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

// The window's pixels where it is now (an empty image when it is gone).
ScreenImage grabWindow(unsigned long id);

// Gives the window the keyboard focus and types the key (xdotool key names).
void pressKey(unsigned long id, const std::string& key);

// Moves the pointer to (x, y) inside the window and clicks the left button.
void clickAt(unsigned long id, int x, int y);

void sleepSeconds(double seconds);

// Waits, for up to `seconds`, until the window shows one picture three
// grabs in a row half a second apart, and gives it in `settled`; false when
// it never stood still.
bool waitForStandingPicture(unsigned long id, ScreenImage& settled, double seconds);

// A fresh temporary folder, with music/Meridian.mp3 copied in when
// `musicSource` is not empty.
std::string makeWorkDir(const std::string& musicSource);
