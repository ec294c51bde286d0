#pragma once
// Where the authored data lives: $QUORVEL_ASSETS, else assets/ beside the executable's tree, else the source
// tree.

#include <string>

class Assets {
public:
    static std::string Root();
    static std::string Path(const std::string& relative);
    static void SetRoot(const std::string& root);
    // The whole file, or false when it cannot be read.
    static bool ReadText(const std::string& relative, std::string& out);
};
