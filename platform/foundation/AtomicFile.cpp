// writeFileAtomically and removeStaleTemporaries of PropertyList.h: the durable replace every
// store of the platform uses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/foundation/FileSyncs.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

bool writeAll(int fd, const Bytes& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A signal that arrives before any byte is written gives EINTR; the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take only part of the data: when 4 of 10 bytes went out, the next round starts at
    // byte 4 with 6 left.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool sync(int fd) {
  const bool ok = ::fsync(fd) == 0;
  noteFileSync();
  return ok;
}

bool syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = sync(fd);
  ::close(fd);
  return ok;
}

// Fills the temporary file and closes it; false on any failure.
bool fillTemporary(int fd, const Bytes& data, unsigned mode) {
  // The mode is set explicitly because mkostemp creates the file readable and writable by its
  // owner only. The chain stops at the first failure, so incomplete data is never synced.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0 && writeAll(fd, data) && sync(fd);
  // close stands first so that the descriptor is closed even when a step above failed.
  return ::close(fd) == 0 && ok;
}

// mkstemp's six characters.
bool isTemporarySuffix(std::string_view suffix) {
  return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = "." + target.filename().string() + ".";
  const std::filesystem::path dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // For a target a.plist this matches .a.plist.Ab12Cd but not .a.plist.bak, whose suffix has
    // three characters. The temporary of a write still under way matches too, so no write to the
    // same path may be running.
    if (name.starts_with(prefix) && isTemporarySuffix(std::string_view(name).substr(prefix.size())) &&
        entry.is_regular_file(ec)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

// False does not always mean that the old file is still there: when only the last directory sync
// fails, the new contents are already in place.
bool writeFileAtomically(const std::string& path, const Bytes& data, unsigned mode,
                         const std::function<void()>& beforeRename) {
  std::filesystem::path target(path);
  std::string dir = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
  // The temporary lies in the target's own directory because rename cannot move a file across file
  // systems.
  std::string pattern = (std::filesystem::path(dir) / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool filled = fillTemporary(fd, data, mode);
  // Runs once the temporary is complete and synced, while the path still shows the old contents.
  if (filled && beforeRename) beforeRename();
  if (!filled || ::rename(temp.data(), path.c_str()) != 0) {
    ::unlink(temp.data());
    return false;
  }
  // The new contents are in place; the directory sync makes the rename itself durable.
  return syncDirectory(dir);
}

}  // namespace platform
