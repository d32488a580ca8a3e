#pragma once

// Scratch folders, and copies of the folders the schedule is made of, so that
// a test compiles and edits a copy and never the source tree itself.

#include <filesystem>
#include <random>
#include <string>

// A new empty folder under the system's temporary folder, named after `what`.
inline std::filesystem::path newScratchFolder(const char* what) {
    std::random_device random;
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (std::string(what) + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) return folder;
    }
}

// A new scratch folder holding copies of the schedule's folders of the tree
// at `sourceDir`.
inline std::filesystem::path copyOfScheduleTree(const std::string& sourceDir, const char* what) {
    const std::filesystem::path root = newScratchFolder(what);
    for (const char* folder : {"timeline", "core", "assets"}) {
        std::filesystem::copy(std::filesystem::path(sourceDir) / folder, root / folder,
                              std::filesystem::copy_options::recursive);
    }
    return root;
}
