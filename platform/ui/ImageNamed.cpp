/*
 * Turns an image name into a decoded image. The name becomes a path, then candidate files are
 * tried in turn, each through one process-wide cache that runs decodeFile on a miss. A file that
 * is missing or fails to decode gives null, which is not cached, and the search moves on to the
 * next variant.
 */
#include "platform/ui/ImageNamed.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/render/GifDecoder.h"
#include "platform/render/JpegDecoder.h"
#include "platform/ui/FileCache.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

double scaleOfFile(const fs::path& path) {
  std::string stem = path.stem().string();
  if (stem.ends_with("@3x")) return 3;
  if (stem.ends_with("@2x")) return 2;
  return 1;
}


std::shared_ptr<Image> decodeFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  double scale = scaleOfFile(path);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The format is told from the content, not the extension, so JPEG data in a file named ".png"
  // still loads.
  if (bytes.starts_with("GIF")) {
    auto gif = decodeGif(bytes, scale);
    return gif ? gif->frames.front() : nullptr;
  }
  if (isJpegData(bytes)) return decodeJpeg(bytes, scale);
  return Image::fromPngData(bytes, scale);
}

// Images do not change once made, so one decoded file serves every view that shows it.
struct DecodedImages {
  // The bound counts images, whatever their size in memory.
  FileCache<Image> files{128};
};

}  // namespace

std::shared_ptr<Image> imageWithContentsOfFile(const fs::path& path) {
  return processSingleton<DecodedImages>().files.get(path, decodeFile);
}

std::shared_ptr<Image> imageNamed(const std::string& name, double scale) {
  if (name.empty()) return nullptr;
  fs::path path(name);
  if (path.is_relative()) path = Bundle::main()->bundlePath() / path;
  // Another extension names one exact file, so no scale variants are tried.
  if (path.has_extension() && path.extension() != ".png") return imageWithContentsOfFile(path);
  fs::path base = path.extension() == ".png" ? path.parent_path() / path.stem() : path;
  int preferred = int(std::lround(scale));
  std::vector<std::string> suffixes{"@" + std::to_string(preferred) + "x", "", "@2x", "@3x", "@1x"};
  for (const auto& suffix : suffixes) {
    if (auto image = imageWithContentsOfFile(base.string() + suffix + ".png")) return image;
  }
  return nullptr;
}

std::shared_ptr<Image> imageNamed(const std::string& name) { return imageNamed(name, Screen::main().scale()); }

}  // namespace platform
