/*
 * Loads, draws and tints images for the SDK. Named stills are found through getImagePath, while
 * GIFs are read as bytes from the SDK bundle and decoded here. The tint functions all end in
 * imageWithTintColor and differ only in blend mode.
 */
#include "sdk/ui/ImageHelpers.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Screen.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

using platform::Image;

namespace {

constexpr float kDefaultFrameDelay = 0.1f;

std::optional<std::string> sdkResourceBytes(const std::string& name, std::string_view type) {
  const auto bundle = getSdkBundle();
  if (!bundle) return std::nullopt;
  const auto path = bundle->pathForResource(name, type);
  if (!path) return std::nullopt;
  return platform::readFile(path->string());
}

// A still image of the bytes at scale 1: the first GIF frame, or a PNG.
std::shared_ptr<Image> stillImage(const std::string& bytes) {
  // front() needs a decoded GIF to hold at least one frame.
  if (auto gif = platform::decodeGif(bytes, 1)) return gif->frames.front();
  return Image::fromPngData(bytes);
}

}  // namespace

std::shared_ptr<Image> sdkImageNamed(const std::string& name) { return platform::imageNamed(getImagePath(name)); }

// One point at scale 1 is a single pixel, so a caller has to stretch it to fill an area.
std::shared_ptr<Image> imageWithColor(const platform::Color& color) { return Image::filled({1, 1}, color, 1); }

std::shared_ptr<Image> gradientColorImageFromColors(const std::vector<platform::Color>& colors, unsigned gradientType,
                                                    platform::Size imgSize) {
  const double w = imgSize.width;
  const double h = imgSize.height;
  platform::Point start{0, 0};
  // This line from (0, 0) to (0, h) serves any type without a case below. For a size of 100 by 50,
  // GradientTypeUpRightToLowLeft instead runs from (100, 0) to (0, 50).
  platform::Point end{0, h};
  switch (gradientType) {
    case GradientTypeLeftToRight:
      end = {w, 0};
      break;
    case GradientTypeUpLeftToLowRight:
      end = {w, h};
      break;
    case GradientTypeUpRightToLowLeft:
      start = {w, 0};
      end = {0, h};
      break;
    default:
      break;
  }
  return platform::linearGradientImage(colors, start, end, imgSize, 1);
}

float frameDurationAtIndex(std::size_t index, const platform::GifFrames& source) {
  // Covers both a delay list shorter than the index and a frame without a delay. A delay given as
  // 0 is returned as 0.
  if (index >= source.delays.size() || !source.delays[index]) return kDefaultFrameDelay;
  return static_cast<float>(*source.delays[index]);
}

std::shared_ptr<Image> animatedGIFWithFile(const std::string& name) {
  const auto bytes = sdkResourceBytes(name, "gif");
  if (!bytes) return nullptr;
  auto gif = platform::decodeGif(*bytes, platform::Screen::main().scale());
  // Bytes that do not decode as a GIF are tried as a PNG, and a single frame is decoded again at
  // scale 1 instead of the screen's scale.
  if (!gif || gif->frames.size() <= 1) return stillImage(*bytes);
  double total = 0;
  for (std::size_t i = 0; i < gif->frames.size(); ++i) total += frameDurationAtIndex(i, *gif);
  // Reached when the given delays add up to 0; 12 such frames then last 1.2 seconds in all.
  if (total == 0) total = static_cast<double>(gif->frames.size()) * kDefaultFrameDelay;
  return Image::animated(std::move(gif->frames), total);
}

std::shared_ptr<Image> imageWithTintColor(const Image& image, const platform::Color& tintColor,
                                          platform::BlendMode blendMode) {
  return platform::tintedImage(image, tintColor, blendMode, platform::Screen::main().scale());
}

std::shared_ptr<Image> imageWithTinColor(const Image& image, const platform::Color& tintColor) {
  return imageWithTintColor(image, tintColor, platform::BlendMode::destinationIn);
}

std::shared_ptr<Image> imageWithGradientTintColor(const Image& image, const platform::Color& tintColor) {
  return imageWithTintColor(image, tintColor, platform::BlendMode::overlay);
}

}  // namespace keltar
