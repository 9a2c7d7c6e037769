#pragma once
#include <string>
#include <vector>

namespace shell {

// The files the user has loaded. Adding folders and selections arrives with file access;
// for now it carries the folder last chosen and the paths picked in the open-file dialog.
struct ImageFileItem {
    std::string path;
};

class ImageFileList {
public:
    std::string folder;                      // last folder chosen ("ScanFolder")
    std::vector<std::string> selectedPaths;  // chosen in the open-file dialog
    std::vector<ImageFileItem> items;
};

} // namespace shell
