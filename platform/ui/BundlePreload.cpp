/*
 * Walks a bundle directory on the global queue so that later screen building finds its files
 * already in memory. Layout files go to the layout loader and images through imageNamed, whose
 * result is dropped here because the file cache behind it keeps the image.
 */
#include "platform/ui/BundlePreload.h"

#include <string>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The name imageNamed is given for `file`: without a scale suffix for a PNG.
std::string imageName(const fs::path& file) {
  if (file.extension() != ".png") return file.string();
  std::string stem = file.stem().string();
  for (const char* suffix : {"@1x", "@2x", "@3x"}) {
    if (stem.ends_with(suffix)) stem.resize(stem.size() - 3);
  }
  return (file.parent_path() / stem).string();
}

void preload(const fs::path& dir, double scale) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& file = it->path();
    const std::string name = file.filename().string();
    if (name.ends_with(".layout.json") || name.ends_with(".storyboard.json")) {
      preloadLayoutFile(file);
    } else if (file.extension() == ".png" || file.extension() == ".jpg" || file.extension() == ".gif") {
      imageNamed(imageName(file), scale);
    }
  }
}

}  // namespace

void preloadBundle(const fs::path& dir) {
  std::error_code ec;
  fs::path absolute = fs::absolute(dir, ec);
  if (ec || dir.empty()) return;
  // The scale is read on the calling thread, and the absolute path keeps the lookup from
  // consulting the main bundle on the worker.
  GlobalQueue::shared().async([absolute, scale = Screen::main().scale()] { preload(absolute, scale); });
}

}  // namespace platform
