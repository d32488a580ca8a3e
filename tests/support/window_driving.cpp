/*
 * Steers another program's windows for end-to-end tests, using topWindows and grabScreen from the
 * X screen layer and shell commands for input. The polling helpers look again every tenth of a
 * second until a steady-clock deadline passes. The ids from windowsBeforeRunOf serve as the
 * `ignored` list for waitForWindowNamed, so that only the new run's windows match.
 */
#include "support/window_driving.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include "support/child_process.h"

std::vector<TopWindow> visibleWindowsOfClass(const std::string& className) {
    std::vector<TopWindow> found;
    for (const TopWindow& w : topWindows()) {
        if (w.viewable && w.className == className) found.push_back(w);
    }
    return found;
}

std::vector<unsigned long> windowsBeforeRunOf(const std::string& className, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!visibleWindowsOfClass(className).empty() && std::chrono::steady_clock::now() < deadline) {
        sleepSeconds(0.1);
    }
    std::vector<unsigned long> ids;
    for (const TopWindow& w : topWindows()) {
        // Windows of `className` are never listed, whether or not the wait above ran out; unmapped
        // windows of other classes are.
        if (w.className != className) ids.push_back(w.id);
    }
    return ids;
}

TopWindow waitForWindowNamed(const std::string& pattern, double seconds, const std::vector<unsigned long>& ignored) {
    const std::regex name(pattern);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A do-while, so even a zero `seconds` looks once; regex_match needs the whole name to match,
    // not just a part of it.
    do {
        for (const TopWindow& w : topWindows()) {
            const bool old = std::find(ignored.begin(), ignored.end(), w.id) != ignored.end();
            if (w.viewable && !old && std::regex_match(w.name, name)) return w;
        }
        sleepSeconds(0.1);
    } while (std::chrono::steady_clock::now() < deadline);
    return TopWindow{};
}

ScreenImage grabWindow(unsigned long id) {
    const TopWindow now = findWindow(id);
    ScreenImage image;
    grabScreen(now.x, now.y, now.width, now.height, image);
    return image;
}

bool waitForStandingPicture(unsigned long id, ScreenImage& settled, double seconds) {
    ScreenImage now;
    int standing = 0;
    settled = ScreenImage();
    // standing counts consecutive grabs equal to the one before, so true needs four identical
    // grabs: with `seconds` 2.0 the grabs fall at 0.5, 1.0, 1.5 and 2.0 s, and all four must
    // match. An empty `settled` resets the count, so empty grabs never count.
    for (double waited = 0.0; waited < seconds && standing < 3; waited += 0.5) {
        sleepSeconds(0.5);
        now = grabWindow(id);
        standing = !settled.rgb.empty() && now.rgb == settled.rgb ? standing + 1 : 0;
        settled = now;
    }
    return standing == 3;
}

TopWindow findWindow(unsigned long id) {
    for (const TopWindow& w : topWindows()) {
        if (w.id == id) return w;
    }
    return TopWindow{};
}

void pressKey(unsigned long id, const std::string& key) {
    const std::string window = std::to_string(id);
    // Errors from the focus command are discarded, and the key is typed after it in any case.
    runCommand("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key " + key);
}

void clickAt(unsigned long id, int x, int y) {
    runCommand("xdotool mousemove --window " + std::to_string(id) + " " + std::to_string(x) + " " +
               std::to_string(y) + " 2>/dev/null");
    sleepSeconds(0.2);
    runCommand("xdotool click 1");
    sleepSeconds(0.3);
}

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string makeWorkDir(const std::string& musicSource) {
    char pattern[] = "/tmp/kalmerion-e2e-XXXXXX";
    // mkdtemp fills in the X's of `pattern` in place and creates the folder; the returned pointer
    // points into `pattern`, and a failure gives an empty path.
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) return "";
    const std::string path = dir;
    if (!musicSource.empty()) {
        mkdir((path + "/music").c_str(), 0755);
        std::ifstream in(musicSource, std::ios::binary);
        std::ofstream out(path + "/music/Meridian.mp3", std::ios::binary);
        out << in.rdbuf();
    }
    return path;
}
