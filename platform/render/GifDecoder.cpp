#include "platform/render/GifDecoder.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 1000;

struct Reader {
  const std::string& bytes;
  std::size_t offset = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), reader->bytes.size() - reader->offset);
  std::memcpy(out, reader->bytes.data() + reader->offset, n);
  reader->offset += n;
  return int(n);
}

// Paints one frame's pixels (premultiplied ARGB) onto the canvas.
void paintFrame(const SavedImage& image, const ColorMapObject* map, int transparent, std::vector<std::uint32_t>& canvas,
                int width, int height) {
  const GifImageDesc& d = image.ImageDesc;
  for (int y = 0; y < d.Height; ++y) {
    int cy = d.Top + y;
    if (cy < 0 || cy >= height) continue;
    for (int x = 0; x < d.Width; ++x) {
      int cx = d.Left + x;
      if (cx < 0 || cx >= width) continue;
      int index = image.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
      if (index == transparent || !map || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      canvas[std::size_t(cy) * std::size_t(width) + std::size_t(cx)] = 0xFF000000u | (std::uint32_t(c.Red) << 16) |
                                                                        (std::uint32_t(c.Green) << 8) | c.Blue;
    }
  }
}

void clearRect(const GifImageDesc& d, std::vector<std::uint32_t>& canvas, int width, int height) {
  for (int y = std::max(0, d.Top); y < std::min(height, d.Top + d.Height); ++y) {
    for (int x = std::max(0, d.Left); x < std::min(width, d.Left + d.Width); ++x) canvas[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0;
  }
}

std::shared_ptr<Image> imageFrom(const std::vector<std::uint32_t>& canvas, int width, int height, double scale) {
  auto image = Image::blank(width, height, scale);
  if (!image) return nullptr;
  cairo_surface_t* surface = image->surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) std::memcpy(data + y * stride, &canvas[std::size_t(y) * std::size_t(width)], std::size_t(width) * 4);
  cairo_surface_mark_dirty(surface);
  return image;
}

}  // namespace

std::optional<GifFrames> decodeGif(const std::string& bytes, double scale) {
  Reader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readGif, &error);
  if (!gif) return std::nullopt;
  std::optional<GifFrames> result;
  int width = gif->SWidth, height = gif->SHeight;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 && gif->ImageCount <= kMaxFrames && width > 0 && height > 0 &&
      width <= kMaxSide && height <= kMaxSide) {
    GifFrames out;
    std::vector<std::uint32_t> canvas(std::size_t(width) * std::size_t(height), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& frame = gif->SavedImages[i];
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
      bool hasControl = DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK;
      const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
      std::vector<std::uint32_t> before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint32_t>{};
      paintFrame(frame, map, gcb.TransparentColor, canvas, width, height);
      out.frames.push_back(imageFrom(canvas, width, height, scale));
      out.delays.push_back(hasControl ? std::optional<Seconds>(gcb.DelayTime / 100.0) : std::nullopt);
      if (gcb.DisposalMode == DISPOSE_BACKGROUND) clearRect(frame.ImageDesc, canvas, width, height);
      if (gcb.DisposalMode == DISPOSE_PREVIOUS) canvas = std::move(before);
    }
    if (std::none_of(out.frames.begin(), out.frames.end(), [](const auto& f) { return !f; })) result = std::move(out);
  }
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace platform
