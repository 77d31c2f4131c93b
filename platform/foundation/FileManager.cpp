/*
 * Answers whether a path exists, lists a folder tree and reads whole files. Failures come back as
 * false or an empty optional, not as file system exceptions. The listing sorts each folder before
 * it goes down, and reading works on one open descriptor from check to end.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Appends the entries below `dir` (relative to the walk's root, as `prefix`) in walk order.
// Symbolic links to folders are listed but not entered, so a link cycle cannot trap the walk.
void walk(const fs::path& dir, const std::string& prefix, std::vector<std::string>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // Entries are collected before any are visited, so they can be sorted. An error ends the loop
  // but keeps those already found; a subfolder that cannot be opened is listed without contents.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const auto& entry : entries) {
    std::string relative = prefix + entry.path().filename().string();
    out.push_back(relative);
    std::error_code typeError;
    // For "a.txt" and a folder "b" holding "c", the output is "a.txt", "b", "b/c".
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) walk(entry.path(), relative + "/", out);
  }
}

}  // namespace

bool fileExistsAtPath(const std::string& path, bool* isDirectory) {
  std::error_code ec;
  // status follows links: a link to a folder counts as a folder, a dangling link as absent.
  fs::file_status status = fs::status(path, ec);
  bool exists = !ec && fs::exists(status);
  if (isDirectory) *isDirectory = exists && fs::is_directory(status);
  return exists;
}

std::optional<std::vector<std::string>> subpathsAtPath(const std::string& path) {
  std::error_code ec;
  // walk does not report errors, so the root is opened once here to tell an unreadable path from
  // an empty folder.
  fs::directory_iterator probe(path, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> out;
  walk(path, "", out);
  return out;
}

std::optional<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // The check is on the opened descriptor, so it concerns the very file that is read. Folders and
  // devices are refused.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string contents;
  // The size is just a hint for the allocation; the loop reads until end of file, even if the
  // length changes meanwhile.
  contents.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return contents;
}

}  // namespace platform
