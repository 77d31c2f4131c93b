/*
 * Builds small GIFs in memory with giflib's encoder and checks what the decoder makes of them. The
 * encoder writes through a callback into a string, and that string goes straight to decodeGif, so
 * no files are involved.
 */
#include "platform/render/GifDecoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// The encoder's output callback. UserData is the string given to EGifOpen, and returning the full
// length tells giflib that all bytes were written.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), std::size_t(length));
  return length;
}

struct Frame {
  int left, top, width, height;
  GifByteType index;       // every pixel of the frame
  int delayHundredths;     // below 0: no graphic control block
};

// A 2 x 2 GIF with the palette black, red, blue, white.
std::string makeGif(const std::vector<Frame>& frames) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
  for (const auto& f : frames) {
    if (f.delayHundredths >= 0) {
      // The delay is stored low byte first: 300 hundredths would give 44 and 1, as 1 x 256 + 44 is
      // 300.
      GifByteType control[4] = {0, GifByteType(f.delayHundredths & 0xff), GifByteType(f.delayHundredths >> 8), 0};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    std::vector<GifPixelType> line(std::size_t(f.width), f.index);
    for (int y = 0; y < f.height; ++y) EGifPutLine(gif, line.data(), f.width);
  }
  GifFreeMapObject(map);
  // Closing writes the GIF trailer, so the string is complete only after this call.
  EGifCloseFile(gif, &error);
  return bytes;
}

TEST(GifDecoder, ComposesFramesAndKeepsTheStoredDelays) {
  // A red 2 x 2 frame, then one blue pixel at the top left, then one white pixel at the bottom
  // right that has no control block.
  auto gif = decodeGif(makeGif({{0, 0, 2, 2, 1, 2}, {0, 0, 1, 1, 2, 0}, {1, 1, 1, 1, 3, -1}}), 2);
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 3u);
  EXPECT_EQ(gif->frames[0]->size(), (Size{1, 1}));  // 2 x 2 pixels at scale 2
  EXPECT_EQ(gif->frames[0]->pixel(0, 0), Color::rgb(1, 0, 0));
  EXPECT_EQ(gif->frames[1]->pixel(0, 0), Color::rgb(0, 0, 1));
  EXPECT_EQ(gif->frames[1]->pixel(1, 1), Color::rgb(1, 0, 0));  // the earlier frame stays under it
  EXPECT_EQ(gif->frames[2]->pixel(1, 1), Color::rgb(1, 1, 1));
  EXPECT_NEAR(*gif->delays[0], 0.02, 1e-12);
  // A stored delay of 0 stays 0, whereas a frame without a control block has no delay at all.
  EXPECT_EQ(gif->delays[1], 0.0);
  EXPECT_FALSE(gif->delays[2]);
}

TEST(GifDecoder, ReadsInterlacedRowsInTheirPlaces) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, 1, 8, 2, 0, map);
  EGifPutImageDesc(gif, 0, 0, 1, 8, true, nullptr);
  for (int y : {0, 4, 2, 6, 1, 3, 5, 7}) {  // the order an interlaced frame stores its rows
    // Each row has the colour y % 4, so row 6 is blue and row 7 white. A decoder that took rows in
    // stored order would put row 4 at y 1 and show black there instead of red.
    GifPixelType index = GifPixelType(y % 4);
    EGifPutLine(gif, &index, 1);
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  auto decoded = decodeGif(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->frames[0]->pixel(0, 1), Color::rgb(1, 0, 0));
  EXPECT_EQ(decoded->frames[0]->pixel(0, 6), Color::rgb(0, 0, 1));
  EXPECT_EQ(decoded->frames[0]->pixel(0, 7), Color::rgb(1, 1, 1));
}

TEST(GifDecoder, RejectsWhatIsNotAGif) {
  EXPECT_FALSE(decodeGif(""));
  EXPECT_FALSE(decodeGif("GIF89a not really"));
  std::string good = makeGif({{0, 0, 2, 2, 1, 2}});
  EXPECT_TRUE(decodeGif(good));
  EXPECT_FALSE(decodeGif(good.substr(0, good.size() / 2)));
  std::string huge = good;
  // The header and screen descriptor take 13 bytes and the four colours 12, so the search starts
  // at 25. The byte 0x2c opens an image descriptor.
  std::size_t descriptor = huge.find('\x2c', 13 + 12);  // after the header and the colour table
  ASSERT_NE(descriptor, std::string::npos);
  // After that byte come left and top with two bytes each, which puts width and height at offsets
  // 5 to 8.
  huge.replace(descriptor + 5, 4, "\xff\xff\xff\xff");  // a frame claiming 65535 x 65535
  EXPECT_FALSE(decodeGif(huge));
}

}  // namespace
}  // namespace platform
