/*
 * Takes one toast through its whole life by moving the main run loop's time on by hand and
 * rendering into a pixel buffer held by the fixture. A render tells whether it drew and which
 * pixels it damaged, so the test looks at the return value, the damage and the buffer in turn. The
 * steps build on one another: the first render wipes the buffer, and later ones draw over what it
 * left.
 */
#include "platform/overlay/Overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ToastPresenter.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 1334;

class OverlayTest : public ::testing::Test {
 protected:
  OverlayTest() { overlay.setSurface(kWidth, kHeight, 2); }
  ~OverlayTest() override { overlay.close(); }

  bool render(PixelFrame* damage) { return overlay.render(pixels.data(), kWidth, kHeight, kWidth * 4, damage); }
  static void advance(Seconds seconds) { RunLoop::main().fastForwardBy(seconds); }
  bool transparent() const {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; });
  }

  keltar::testing::TestEnvironment env;
  Overlay overlay;
  // Starts at 0xff, so an all-zero buffer proves that the first render cleared it.
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4, 0xff);
};

// A toast: drawn where its box is, showing until its fade has ended (its alpha is 0 from the
// fade's start), and then wiped, leaving nothing to draw.
TEST_F(OverlayTest, AToastDamagesItsBoxAndShowsUntilItsFadeEnds) {
  PixelFrame damage;
  ASSERT_TRUE(render(&damage));
  EXPECT_EQ(damage, (PixelFrame{0, 0, kWidth, kHeight}));
  EXPECT_TRUE(transparent());
  EXPECT_FALSE(render(&damage));
  EXPECT_FALSE(overlay.isShowing());

  auto box = presentToast("已保存");
  ASSERT_TRUE(box);
  advance(0.1);
  EXPECT_TRUE(overlay.isShowing());
  ASSERT_TRUE(render(&damage));
  const PixelFrame boxPixels = overlay.pixelFrameOf(screenFrame(*box));
  EXPECT_LE(damage.x, boxPixels.x + 1);
  EXPECT_LE(damage.y, boxPixels.y + 1);
  EXPECT_GE(damage.x + damage.width, boxPixels.x + boxPixels.width - 1);
  EXPECT_GE(damage.y + damage.height, boxPixels.y + boxPixels.height - 1);
  EXPECT_LT(damage.width * damage.height, kWidth * kHeight / 4);
  EXPECT_FALSE(render(&damage));

  // With the 0.1 already passed this lands at kToastShownFor + kToastFade / 2, halfway through the
  // fade; the next step lands half a fade past its end.
  advance(kToastShownFor + kToastFade / 2 - 0.1);
  EXPECT_TRUE(overlay.isShowing());
  EXPECT_TRUE(render(&damage));

  advance(kToastFade);
  EXPECT_FALSE(overlay.isShowing());
  render(&damage);
  EXPECT_TRUE(transparent());
  EXPECT_FALSE(render(&damage));
}

}  // namespace
}  // namespace platform
