/*
 * Decodes JPEG bytes with libjpeg, row by row, into an opaque cairo surface that the returned
 * image takes over. The leading bytes are checked first, then the stated size, and only then is
 * the surface made. Any libjpeg error jumps back to one cleanup point that frees everything and
 * gives null.
 */
#include "platform/render/JpegDecoder.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

// base must stay the first member: libjpeg keeps a pointer to it, and failDecoding casts that
// pointer back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return to the library, hence
// the jump.
[[noreturn]] void failDecoding(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

void ignoreMessage(j_common_ptr) {}

// Copies RGB scanlines into the ARGB32 surface, opaque.
void storeRow(cairo_surface_t* surface, int y, const JSAMPLE* rgb, int width) {
  unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  for (int x = 0; x < width; ++x) {
    // With full alpha, premultiplied and plain colour values are the same, so the samples are
    // stored unchanged.
    const std::uint32_t argb = 0xff000000u | (std::uint32_t(rgb[3 * x]) << 16) | (std::uint32_t(rgb[3 * x + 1]) << 8) |
                               std::uint32_t(rgb[3 * x + 2]);
    std::memcpy(row + 4 * x, &argb, 4);
  }
}

// Decodes into a new surface; null on any error. Only C objects live across the jump.
cairo_surface_t* decodeToSurface(const std::string& bytes) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = failDecoding;
  errors.base.output_message = ignoreMessage;
  // Volatile because it is assigned after setjmp and read after the jump; otherwise its value
  // there would be indeterminate.
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!Image::isAcceptableSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Must come after the header is read, which sets the default, and before decompression starts,
  // which uses it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, static_cast<int>(info.output_height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) failDecoding(reinterpret_cast<j_common_ptr>(&info));
  // The row buffer belongs to libjpeg's image pool, so destroying the decompressor frees it on the
  // error path too.
  JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.output_width * 3, 1);
  cairo_surface_flush(surface);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    // Without a delivered row output_scanline would not advance and the loop would not end.
    if (jpeg_read_scanlines(&info, line, 1) != 1) failDecoding(reinterpret_cast<j_common_ptr>(&info));
    storeRow(surface, y, line[0], width);
  }
  // Tells cairo that the pixels were changed behind its back, the counterpart of the flush before
  // the loop.
  cairo_surface_mark_dirty(surface);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return surface;
}

}  // namespace

bool isJpegData(const std::string& bytes) {
  // The casts matter where char is signed: 0xff would otherwise compare as -1.
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
         static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff;
}

std::shared_ptr<Image> decodeJpeg(const std::string& bytes, double scale) {
  if (!isJpegData(bytes)) return nullptr;
  cairo_surface_t* surface = decodeToSurface(bytes);
  return surface ? Image::adopt(surface, scale) : nullptr;
}

}  // namespace platform
