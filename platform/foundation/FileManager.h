#pragma once
// File listing as the platform does it.
#include <optional>
#include <string>
#include <vector>

namespace platform {

bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr);
// Every file and folder below `path`, walked recursively, as paths relative to it, in the order
// the walk yields them (folders before their contents, entries of a folder sorted by name so the
// order does not depend on the file system). Nothing when `path` is not a readable directory.
std::optional<std::vector<std::string>> subpathsAtPath(const std::string& path);
// The whole file, or nothing.
std::optional<std::string> readFile(const std::string& path);

}  // namespace platform
