/*
 * Keeps one process-wide data directory behind a mutex, so a reader gets a whole path even while
 * another thread sets it.
 */
#include "platform/foundation/AppDirectories.h"

#include <mutex>
#include <system_error>

namespace platform {

namespace {

std::mutex directoryMutex;
std::filesystem::path currentDataDirectory;

}  // namespace

void setDataDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::lock_guard lock(directoryMutex);
  currentDataDirectory = dir;
}

std::filesystem::path dataDirectory() {
  std::lock_guard lock(directoryMutex);
  if (currentDataDirectory.empty()) {
    std::error_code ec;
    auto base = std::filesystem::current_path(ec);
    // The default is stored on first use, so a later change of the working directory does not move
    // it.
    currentDataDirectory = base / "keltar-data";
    std::filesystem::create_directories(currentDataDirectory, ec);
  }
  return currentDataDirectory;
}

}  // namespace platform
