/*
 * Finds the data folder by walking up from the shared library holding this code, then from the
 * executable, and takes the first candidate that exists; when both walks fail the result is empty.
 */
#include "platform/foundation/InstalledData.h"

#include <dlfcn.h>

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// P/bin/tool and P/lib/lib.so are one level below the prefix; a build tree's programs and tests
// lie up to four.
constexpr int kLevelsUp = 4;

std::optional<fs::path> besideBinary(const fs::path& binary) {
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(binary, ec).parent_path();
  // From /b/x/tool this tries /b/share/keltar, then /share/keltar, and stops at the root, which
  // has no relative path left.
  for (int level = 0; level < kLevelsUp && dir.has_relative_path(); ++level) {
    dir = dir.parent_path();
    const fs::path candidate = dir / "share" / "keltar";
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> sharedLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&installedDataDirectory), &info) == 0 || !info.dli_fname) return std::nullopt;
  std::error_code ec;
  const fs::path library = fs::weakly_canonical(info.dli_fname, ec);
  // Code linked straight into the program resolves to the program itself; that is no shared
  // library, so the search is left to the executable's own step.
  if (ec || library == fs::weakly_canonical("/proc/self/exe", ec)) return std::nullopt;
  return library;
}

}  // namespace

std::optional<fs::path> installedDataDirectory() {
  if (auto library = sharedLibrary()) {
    if (auto found = besideBinary(*library)) return found;
  }
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return besideBinary(executable);
}

fs::path installedDataFile(const fs::path& name) {
  if (auto dir = installedDataDirectory()) return *dir / name;
  return name;
}

}  // namespace platform
