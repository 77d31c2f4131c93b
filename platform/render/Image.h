#pragma once
// An image: a pixel buffer (32-bit ARGB, premultiplied, as cairo keeps it) at a scale, so that its
// size in points is its pixel size divided by the scale. An animated image is a list of frames
// shown one after another over its duration. Images are not changed once made.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Image {
 public:
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // A transparent image of `pixelWidth` x `pixelHeight` pixels; nothing when a side is not
  // positive or too large.
  static std::shared_ptr<Image> blank(int pixelWidth, int pixelHeight, double scale = 1);
  static std::shared_ptr<Image> filled(Size size, const Color& color, double scale = 1);
  // A PNG file or PNG bytes; nothing when they are not a readable PNG, or when the header claims
  // more than 4096 x 4096 pixels (refused before anything is allocated).
  static std::shared_ptr<Image> fromPngFile(const std::filesystem::path& path, double scale = 1);
  static std::shared_ptr<Image> fromPngData(const std::string& bytes, double scale = 1);
  // Takes over an ARGB32 image surface (decoders make them); nothing for a null surface.
  static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale = 1);
  // Whether an image of these pixel sides may be decoded: at most 16384 on a side and
  // 4096 x 4096 pixels in all.
  static bool isAcceptableSize(std::uint64_t pixelWidth, std::uint64_t pixelHeight);
  // Frames shown in turn over `duration` seconds; nothing without frames.
  static std::shared_ptr<Image> animated(std::vector<std::shared_ptr<Image>> frames, Seconds duration);

  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The colour of a pixel (not premultiplied); clear outside the image.
  Color pixel(int x, int y) const;

  bool writePng(const std::filesystem::path& path) const;
  std::optional<std::string> pngData() const;

  bool isAnimated() const { return !frames_.empty(); }
  const std::vector<std::shared_ptr<Image>>& frames() const { return frames_; }
  Seconds duration() const { return duration_; }
  // The frame shown `elapsed` seconds after the animation started (the image itself when still).
  const Image& frameAt(Seconds elapsed) const;

  // The pixels for drawing; an animated image draws its first frame.
  cairo_surface_t* surface() const;
  // Whether every pixel of the surface is opaque (looked at once, on the first call).
  bool isOpaque() const;

 private:
  Image(cairo_surface_t* surface, double scale);
  cairo_surface_t* surface_ = nullptr;
  double scale_ = 1;
  std::vector<std::shared_ptr<Image>> frames_;
  Seconds duration_ = 0;
  mutable std::atomic<int> opaque_{-1};  // -1 not looked at yet
};

}  // namespace platform
