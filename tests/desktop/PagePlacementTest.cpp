#include "platform/desktop/PagePlacement.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/render/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
  EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
  EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
  EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

// A window below a 64-point bar, holding a box (the screen under the bar) and in it the web view.
class PagePlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    box = std::make_shared<View>(Rect{0, 64, 375, 603});
    page = std::make_shared<View>(Rect{0, 0, 375, 603});
    box->addSubview(page);
    window->addSubview(box);
    window->makeKeyAndVisible();
  }

  std::optional<PagePlacement> placed() { return pagePlacement(*page, 0); }

  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> box;
  std::shared_ptr<View> page;
};

TEST_F(PagePlacementTest, AFrameInsideEveryClipShowsWhole) {
  box->setClipsToBounds(true);
  const auto at = placed();
  ASSERT_TRUE(at);
  expectRect(at->frame, {0, 64, 375, 603});
  expectRect(at->visible, {0, 64, 375, 603});
}

// The page moved up by 100 points (a page scrolled or sliding) shows only below the bar when the
// box clips, and whole when it does not, as the views drawn there would.
TEST_F(PagePlacementTest, ClippingSuperviewsCutThePageAtTheirEdges) {
  page->setFrame({0, -100, 375, 603});
  auto at = placed();
  ASSERT_TRUE(at);
  expectRect(at->visible, {0, -36, 375, 603});

  box->setClipsToBounds(true);
  at = placed();
  ASSERT_TRUE(at);
  expectRect(at->frame, {0, -36, 375, 603});
  expectRect(at->visible, {0, 64, 375, 503});

  // A clipping view nearer the page narrows it further; a sliding box carries page and clip along.
  auto inner = std::make_shared<View>(Rect{20, 0, 200, 300});
  inner->setClipsToBounds(true);
  box->addSubview(inner);
  inner->addSubview(page);
  page->setFrame({-20, -100, 375, 603});
  box->setTransform(Transform::translation(100, 0));
  at = placed();
  ASSERT_TRUE(at);
  expectRect(at->frame, {100, -36, 375, 603});
  expectRect(at->visible, {120, 64, 200, 300});
}

TEST_F(PagePlacementTest, NothingWhileTheClipHidesAllOrTheViewIsNotShown) {
  box->setClipsToBounds(true);
  page->setFrame({0, 603, 375, 100});  // just below the box
  EXPECT_FALSE(placed());
  page->setFrame({0, 0, 375, 603});
  box->setAlpha(0);
  EXPECT_FALSE(placed());
  box->setAlpha(1);
  box->setHidden(true);
  EXPECT_FALSE(placed());
  box->setHidden(false);
  box->removeFromSuperview();
  EXPECT_FALSE(placed());
}

}  // namespace
}  // namespace platform
