#pragma once
// Reads ahead what screens are built from, so that building one reads no file: every layout and
// storyboard file of a bundle is parsed, and every image that imageNamed would pick there for the
// main screen's scale is decoded, on the global queue. A screen built meanwhile reads what is not
// in memory yet itself, as without the preload.
#include <filesystem>

namespace platform {

// Starts the preload of the bundle directory `dir` (its subfolders too). Main thread.
void preloadBundle(const std::filesystem::path& dir);

}  // namespace platform
