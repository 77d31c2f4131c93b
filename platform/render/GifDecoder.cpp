/*
 * Decodes a GIF held in memory into full-size images with one optional delay per frame. The record
 * loop remembers the graphics control block that precedes a frame, then the frame is read, painted
 * over the shared canvas and copied into an image of its own. The frame's disposal prepares the
 * canvas for the next one, so frames must be handled in file order. A failure in any record or
 * frame discards the whole result.
 */
#include "platform/render/GifDecoder.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr int kMaxGifSide = 4096;
// Reaching this count does not shorten the animation: one more frame makes the decoding fail.
constexpr int kMaxFrames = 1000;
constexpr std::uint64_t kMaxFramePixels = 4096ull * 4096ull;

// Holds a reference, so the bytes must outlive the reader; offset never passes their end.
struct Reader {
  const std::string& bytes;
  std::size_t offset = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  // Near the end fewer bytes than asked for are copied, and the returned count tells the library
  // so.
  std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), reader->bytes.size() - reader->offset);
  std::memcpy(out, reader->bytes.data() + reader->offset, n);
  reader->offset += n;
  return int(n);
}

// Paints one frame's pixels (premultiplied ARGB) onto the canvas.
void paintFrame(const GifImageDesc& d, const std::vector<GifPixelType>& raster, const ColorMapObject* map, int transparent,
                std::vector<std::uint32_t>& canvas, int width, int height) {
  for (int y = 0; y < d.Height; ++y) {
    // A frame may lie partly outside the canvas; its rows and columns there are skipped.
    int cy = d.Top + y;
    if (cy < 0 || cy >= height) continue;
    for (int x = 0; x < d.Width; ++x) {
      int cx = d.Left + x;
      if (cx < 0 || cx >= width) continue;
      int index = raster[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
      // A skipped pixel keeps what earlier frames left on the canvas, which is how partial frames
      // build on each other.
      if (index == transparent || !map || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      // Painted pixels are fully opaque, so the premultiplied form equals the plain colour: pure
      // red becomes 0xFFFF0000.
      canvas[std::size_t(cy) * std::size_t(width) + std::size_t(cx)] = 0xFF000000u | (std::uint32_t(c.Red) << 16) |
                                                                        (std::uint32_t(c.Green) << 8) | c.Blue;
    }
  }
}

// Clears to transparent, limited to the part of the frame that lies on the canvas.
void clearRect(const GifImageDesc& d, std::vector<std::uint32_t>& canvas, int width, int height) {
  for (int y = std::max(0, d.Top); y < std::min(height, d.Top + d.Height); ++y) {
    for (int x = std::max(0, d.Left); x < std::min(width, d.Left + d.Width); ++x) canvas[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0;
  }
}

std::shared_ptr<Image> imageFrom(const std::vector<std::uint32_t>& canvas, int width, int height, double scale) {
  auto image = Image::blank(width, height, scale);
  if (!image) return nullptr;
  cairo_surface_t* surface = image->surface();
  // Cairo needs a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work with stale contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because the surface's stride may be wider than width * 4 bytes.
  for (int y = 0; y < height; ++y) std::memcpy(data + y * stride, &canvas[std::size_t(y) * std::size_t(width)], std::size_t(width) * 4);
  cairo_surface_mark_dirty(surface);
  return image;
}

}  // namespace

namespace {

// One GIF read record by record, so that every frame's size is checked before its pixels are
// allocated.
class GifReader {
 public:
  GifReader(GifFileType* gif, double scale)
      : gif_(gif), scale_(scale), width_(gif->SWidth), height_(gif->SHeight) {}

  // Meant for a single call, since the result is moved out at the end.
  std::optional<GifFrames> read() {
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxGifSide || height_ > kMaxGifSide) return std::nullopt;
    // The canvas starts fully transparent; the file's background colour is not used.
    canvas_.assign(std::size_t(width_) * std::size_t(height_), 0);
    GifRecordType type;
    while (DGifGetRecordType(gif_, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
      bool ok = type == IMAGE_DESC_RECORD_TYPE ? frame() : type == EXTENSION_RECORD_TYPE ? extension() : true;
      if (!ok) return std::nullopt;
    }
    // Without the terminator record even frames already decoded are dropped, so a file cut off
    // after good frames gives nothing.
    if (type != TERMINATE_RECORD_TYPE || out_.frames.empty()) return std::nullopt;
    return std::move(out_);
  }

 private:
  bool extension() {
    int code = 0;
    GifByteType* data = nullptr;
    if (DGifGetExtension(gif_, &code, &data) != GIF_OK) return false;
    // The first byte of a block is its length and the content follows it. If the conversion fails,
    // the next frame is treated as having no control block.
    if (code == GRAPHICS_EXT_FUNC_CODE && data && data[0] >= 4) hasControl_ = DGifExtensionToGCB(data[0], data + 1, &control_) == GIF_OK;
    // The remaining sub-blocks must be consumed, or the next record would be read from the middle
    // of this extension.
    while (data) {
      if (DGifGetExtensionNext(gif_, &data) != GIF_OK) return false;
    }
    return true;
  }

  bool frame() {
    if (DGifGetImageDesc(gif_) != GIF_OK || int(out_.frames.size()) >= kMaxFrames) return false;
    const GifImageDesc d = gif_->Image;
    std::uint64_t pixels = std::uint64_t(std::max(0, d.Width)) * std::uint64_t(std::max(0, d.Height));
    if (d.Width <= 0 || d.Height <= 0 || d.Width > kMaxGifSide || d.Height > kMaxGifSide || pixels > kMaxFramePixels) return false;
    std::vector<GifPixelType> raster(pixels);
    if (!readRows(d, raster)) return false;
    // A frame's own colour map takes precedence over the global one; with neither, nothing is
    // painted.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    int disposal = hasControl_ ? control_.DisposalMode : DISPOSAL_UNSPECIFIED;
    // The copy must be taken before painting, as this disposal brings back the canvas from before
    // the frame. Other disposals skip its cost.
    std::vector<std::uint32_t> before = disposal == DISPOSE_PREVIOUS ? canvas_ : std::vector<std::uint32_t>{};
    paintFrame(d, raster, map, hasControl_ ? control_.TransparentColor : NO_TRANSPARENT_COLOR, canvas_, width_, height_);
    // The image is taken before disposal, which affects what the next frame starts from and not
    // what this one shows.
    auto image = imageFrom(canvas_, width_, height_, scale_);
    if (!image) return false;
    out_.frames.push_back(image);
    // Delays are stored in hundredths of a second: 10 becomes 0.1 s. Without a control block the
    // delay stays unset, which differs from a stored delay of 0.
    out_.delays.push_back(hasControl_ ? std::optional<Seconds>(control_.DelayTime / 100.0) : std::nullopt);
    if (disposal == DISPOSE_BACKGROUND) clearRect(d, canvas_, width_, height_);
    if (disposal == DISPOSE_PREVIOUS) canvas_ = std::move(before);
    // A control block applies to one frame and must not carry over to the next.
    hasControl_ = false;
    return true;
  }

  // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, then every
  // 2nd from 1.
  bool readRows(const GifImageDesc& d, std::vector<GifPixelType>& raster) {
    auto row = [&](int y) { return DGifGetLine(gif_, raster.data() + std::size_t(y) * std::size_t(d.Width), d.Width) == GIF_OK; };
    if (!d.Interlace) {
      for (int y = 0; y < d.Height; ++y) if (!row(y)) return false;
      return true;
    }
    // Lines arrive in pass order but go to their final rows. For a height of 10 that is 0, 8, then
    // 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < d.Height; y += steps[pass]) if (!row(y)) return false;
    }
    return true;
  }

  GifFileType* gif_;
  double scale_;
  int width_, height_;
  std::vector<std::uint32_t> canvas_;
  GraphicsControlBlock control_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool hasControl_ = false;
  GifFrames out_;
};

}  // namespace

std::optional<GifFrames> decodeGif(const std::string& bytes, double scale) {
  // The library keeps a pointer to this local, which therefore has to live until the file is
  // closed.
  Reader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readGif, &error);
  if (!gif) return std::nullopt;
  auto frames = GifReader(gif, scale).read();
  // Runs whether or not decoding succeeded. The images hold their own copies of the pixels and
  // stay valid after it.
  DGifCloseFile(gif, &error);
  return frames;
}

}  // namespace platform
