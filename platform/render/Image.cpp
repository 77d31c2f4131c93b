/*
 * Holds pixels in cairo image surfaces and moves them in and out of PNG form. Encoded bytes pass a
 * header check before cairo decodes them, and other formats are converted to ARGB32 on the way in.
 * Each Image owns one reference to its surface and gives it up when destroyed. An animated image
 * shares its first frame's surface and picks a frame by elapsed time. Code that reads pixels
 * directly flushes the surface first.
 */
#include "platform/render/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr int kMaxSide = 16384;
// Decoded images must meet this area limit as well as the side limit: 16384 x 1024 just fits,
// 16384 x 1025 does not. Blank images are held to the side limit alone.
constexpr std::uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

// The size a PNG's header states, read before decoding so that a file claiming a huge image is
// refused instead of allocated.
bool pngSizeAcceptable(const std::string& bytes) {
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes cover the signature (8), the first chunk's length and type (4 + 4), and the width
  // and height (4 + 4), so the reads at 16 and 20 stay inside the string.
  if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0) return false;
  auto word = [&](std::size_t at) {
    // PNG stores numbers with the high byte first. Going through uint8_t keeps a byte of 0x80 or
    // more from being sign-extended where char is signed.
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  return Image::isAcceptableSize(word(16), word(20));
}

struct PngReader {
  // Only a reference, so the string must outlive the decoding call.
  const std::string& bytes;
  std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // The offset never passes the size, so the subtraction cannot wrap. A request for more than is
  // left fails whole, which makes a truncated file an error.
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// An ARGB32 copy of a surface cairo read (PNG files may come as RGB24).
cairo_surface_t* asArgb(cairo_surface_t* read) {
  // Cairo reports failure through a surface in an error state, not a null pointer, and that
  // surface still has to be destroyed. This function takes over `read` on every path: it is either
  // returned or released.
  if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(read);
    return nullptr;
  }
  if (cairo_image_surface_get_format(read) == CAIRO_FORMAT_ARGB32) return read;
  int w = cairo_image_surface_get_width(read);
  int h = cairo_image_surface_get_height(read);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, read, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(read);
  return copy;
}

}  // namespace

// A scale that is not positive becomes 1, so size() never divides by zero.
Image::Image(cairo_surface_t* surface, double scale) : surface_(surface), scale_(scale > 0 ? scale : 1) {}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool Image::isAcceptableSize(std::uint64_t w, std::uint64_t h) {
  // The sides are checked first, so the 64-bit product cannot overflow even for the largest values
  // a PNG header can state.
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxDecodedPixels;
}

// Takes over the caller's reference without adding one; the caller must not destroy the surface
// afterwards.
std::shared_ptr<Image> Image::adopt(cairo_surface_t* surface, double scale) {
  return surface ? std::shared_ptr<Image>(new Image(surface, scale)) : nullptr;
}

std::shared_ptr<Image> Image::blank(int pixelWidth, int pixelHeight, double scale) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::filled(Size size, const Color& color, double scale) {
  // Rounding up keeps a partly covered last pixel: 10.2 points at scale 2 is 20.4, so 21 pixels,
  // and size() then reports 10.5 points.
  auto image = blank(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)), scale);
  if (!image) return nullptr;
  cairo_t* cr = cairo_create(image->surface_);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image->surface_);
  return image;
}

std::shared_ptr<Image> Image::fromPngFile(const std::filesystem::path& path, double scale) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromPngData(bytes, scale);
}

std::shared_ptr<Image> Image::fromPngData(const std::string& bytes, double scale) {
  if (!pngSizeAcceptable(bytes)) return nullptr;
  PngReader reader{bytes};
  cairo_surface_t* surface = asArgb(cairo_image_surface_create_from_png_stream(readPng, &reader));
  if (!surface) return nullptr;
  return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::animated(std::vector<std::shared_ptr<Image>> frames, Seconds duration) {
  // Null frames are dropped before the timing is worked out, so the remaining ones share the whole
  // duration equally.
  std::erase(frames, nullptr);
  if (frames.empty()) return nullptr;
  const Image& first = *frames.front();
  // The extra reference lets this image and its first frame each destroy the surface in their own
  // destructor. The size and scale are the first frame's too.
  auto image = std::shared_ptr<Image>(new Image(cairo_surface_reference(first.surface_), first.scale_));
  image->frames_ = std::move(frames);
  image->duration_ = duration;
  return image;
}

Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }
int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
  // Drawing that cairo still holds back must reach memory before the bytes are read directly.
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  double a = ((argb >> 24) & 0xff) / 255.0;
  // Stored channels are premultiplied, so they are divided by alpha below; zero alpha has to leave
  // first. A stored red of 64 under alpha 128 gives 0.5.
  if (a == 0) return Color::clear();
  auto channel = [&](int shift) { return ((argb >> shift) & 0xff) / 255.0 / a; };
  return {channel(16), channel(8), channel(0), a};
}

bool Image::writePng(const std::filesystem::path& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> Image::pngData() const {
  std::string bytes;
  // On failure the bytes written so far are discarded, so callers never get half a PNG.
  if (cairo_surface_write_to_png_stream(surface_, appendPng, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return bytes;
}

const Image& Image::frameAt(Seconds elapsed) const {
  if (frames_.empty() || duration_ <= 0) return *this;
  // Time wraps around and negative time shows the first frame. With 4 frames over 2 seconds, 5.2
  // wraps to 1.2, and 1.2 / 2 * 4 = 2.4 picks index 2.
  double cycle = std::fmod(std::max(0.0, elapsed), duration_);
  auto index = std::size_t(cycle / duration_ * double(frames_.size()));
  // Guards against rounding that lifts the result to the frame count just before the cycle ends.
  if (index >= frames_.size()) index = frames_.size() - 1;
  return *frames_[index];
}

cairo_surface_t* Image::surface() const { return surface_; }

bool Image::isOpaque() const {
  // A negative value means the answer is not known yet; once stored, it is returned without
  // looking at the pixels again. Relaxed order is enough because the number stands alone and no
  // other data is published through it.
  int known = opaque_.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  bool opaque = surface_ != nullptr;
  if (opaque && cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32) {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    opaque = data != nullptr;
    const int stride = cairo_image_surface_get_stride(surface_), width = cairo_image_surface_get_width(surface_);
    for (int y = 0; opaque && y < cairo_image_surface_get_height(surface_); ++y) {
      // Rows are found by stride, since cairo may pad them beyond the width.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < width; ++x) {
        // One pixel below full alpha settles it: the break leaves the row, and the outer loop's
        // condition ends the scan.
        if ((row[x] >> 24) != 0xff) {
          opaque = false;
          break;
        }
      }
    }
  } else if (opaque) {
    // RGB24 has no alpha to scan and counts as opaque; any other format is reported as not opaque.
    opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
  }
  opaque_.store(opaque ? 1 : 0, std::memory_order_relaxed);
  return opaque;
}

}  // namespace platform
