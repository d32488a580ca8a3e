#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads what the X server shows: the real pixels on screen, as a person would
// see them. Needs DISPLAY.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, three bytes a pixel

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Grabs a rectangle of the root window. False when no display is reachable.
bool grabScreen(int x, int y, int width, int height, ScreenImage& out);

// Writes the image as a binary PPM (for people to look at after a failure).
bool writePpm(const ScreenImage& image, const char* path);

// The size of the root window, or false without a display.
bool rootSize(int& width, int& height);

// A top-level window as the X server sees it.
struct TopWindow {
    unsigned long id = 0;
    std::string name;       // WM_NAME, whatever its encoding
    std::string className;  // the class part of WM_CLASS
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// The root window's children, bottom to top.
std::vector<TopWindow> topWindows();
