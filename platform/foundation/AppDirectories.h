#pragma once
// Where the application keeps its data and where its bundle is. The host sets both at launch;
// tests use a fresh temporary data directory.
#include <filesystem>

namespace platform {

// The application's data directory (user defaults, key store, caches). Created when set.
void setDataDirectory(const std::filesystem::path& dir);
// The data directory; before it is set, a "keltar-data" folder in the current directory.
std::filesystem::path dataDirectory();

}  // namespace platform
