/*
 * Checks the geometry and hierarchy rules of views: how frame, bounds, center and transform depend
 * on each other, how points convert between nested views, and how subviews, layers, layout passes,
 * label sizes and safe areas behave. Center, bounds and transform act as the stored values, and
 * the frame follows from them. Layout is requested first and done later, on a run loop turn or by
 * layoutIfNeeded, so the tests count passes around those calls. The expected numbers for windows
 * and safe areas rest on the default screen size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Compares with a small tolerance, because a rotation by M_PI / 2 does not give exact zeros in
// floating point.
void expectRect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.origin.x, x, 1e-9);
  EXPECT_NEAR(r.origin.y, y, 1e-9);
  EXPECT_NEAR(r.size.width, w, 1e-9);
  EXPECT_NEAR(r.size.height, h, 1e-9);
}

TEST(ViewGeometry, FrameBoundsAndCenterFollowEachOther) {
  keltar::testing::TestEnvironment env;
  auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
  // Origin plus half the size: 10 + 50 and 20 + 25.
  EXPECT_EQ(v->center(), (Point{60, 45}));
  expectRect(v->bounds(), 0, 0, 100, 50);
  v->setCenter({0, 0});
  expectRect(v->frame(), -50, -25, 100, 50);
  v->setBounds({5, 5, 40, 40});  // a new size keeps the center; the origin only shifts the contents
  expectRect(v->frame(), -20, -20, 40, 40);
}

TEST(ViewGeometry, TransformKeepsCenterAndBoundsAndChangesFrame) {
  keltar::testing::TestEnvironment env;
  // Each transform works around the center (150, 50). Scaling 300 by 100 with (2, 0.5) gives 600
  // by 50, so the origin is 150 - 300 = -150 and 50 - 25 = 25. The quarter turn swaps the sides to
  // 100 by 300, giving 150 - 50 = 100 and 50 - 150 = -100.
  struct Case {
    const char* name;
    Transform transform;
    Rect frame;
  } cases[] = {
      {"translation", Transform::translation(0, -600), {0, -600, 300, 100}},
      {"scale", Transform::scale(2, 0.5), {-150, 25, 600, 50}},
      {"quarter turn", Transform::rotation(M_PI / 2), {100, -100, 100, 300}},
  };
  for (const auto& c : cases) {
    auto v = std::make_shared<View>(Rect{0, 0, 300, 100});
    v->setTransform(c.transform);
    EXPECT_EQ(v->center(), (Point{150, 50})) << c.name;
    EXPECT_EQ(v->bounds().size, (Size{300, 100})) << c.name;
    expectRect(v->frame(), c.frame.origin.x, c.frame.origin.y, c.frame.size.width, c.frame.size.height);
    // Going back to identity restores the first frame exactly, so the transform left center and
    // bounds untouched.
    v->setTransform(Transform::identity());
    expectRect(v->frame(), 0, 0, 300, 100);
  }
}

TEST(ViewGeometry, ConvertsPointsThroughNestedViewsAndBoundsOrigins) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto outer = std::make_shared<View>(Rect{100, 100, 200, 200});
  auto scrolled = std::make_shared<View>(Rect{10, 10, 100, 100});
  scrolled->setBounds({0, 50, 100, 100});  // scrolled down by 50
  auto inner = std::make_shared<View>(Rect{0, 60, 20, 20});
  window->addSubview(outer);
  outer->addSubview(scrolled);
  scrolled->addSubview(inner);
  // A null target means window coordinates. Going outward, x is 0 + 10 + 100 = 110, and y is 60 -
  // 50 + 10 + 100 = 120, where the bounds origin is subtracted.
  EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (Point{110, 120}));
  EXPECT_EQ(inner->convertPointFrom({110, 120}, nullptr), (Point{0, 0}));
  EXPECT_EQ(inner->convertPoint({5, 5}, outer.get()), (Point{15, 25}));
  // A transform on an ancestor counts too: the 30 moves y from 120 to 150.
  outer->setTransform(Transform::translation(0, 30));
  EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (Point{110, 150}));
}

TEST(ViewGeometry, HierarchyKeepsLayersInOrderAndTheSuperviewWeak) {
  keltar::testing::TestEnvironment env;
  auto parent = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  parent->addSubview(a);
  parent->addSubview(c);
  // Takes the place of c and pushes it up, so the order becomes a, b, c.
  parent->insertSubviewBelow(b, c.get());
  c->setTag(7);
  ASSERT_EQ(parent->subviews().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parent->layer()->sublayers()[i], parent->subviews()[i]->layer());
  EXPECT_EQ(parent->subviews()[1], b);
  EXPECT_EQ(parent->viewWithTag(7), c);
  EXPECT_EQ(parent->viewWithTag(8), nullptr);
  // The order is now b, c, a, and the layers have to move along with the views.
  parent->bringSubviewToFront(a.get());
  EXPECT_EQ(parent->subviews().back(), a);
  EXPECT_EQ(parent->layer()->sublayers().back(), a->layer());
  b->removeFromSuperview();
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_EQ(parent->subviews().size(), 2u);
  parent->addSubview(parent);  // a view cannot contain itself
  a->addSubview(parent);       // nor its own ancestor
  EXPECT_EQ(parent->superview(), nullptr);
  // Drops the last owner of parent while the test still holds c. Had one of the two refused calls
  // above gone through, parent would be owned from within its own tree and would stay alive here.
  parent.reset();
  EXPECT_EQ(c->superview(), nullptr);
}

// Counts layout passes. The override does nothing else, so the autoresizing results below cannot
// come from layoutSubviews.
class CountingView : public View {
 public:
  using View::View;
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
};

TEST(ViewGeometry, LayoutRunsOnceOnTheNextTurnAndAutoresizingFollowsTheSuperview) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setHidden(false);
  auto view = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
  auto fill = std::make_shared<View>(Rect{10, 10, 80, 80});
  fill->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  auto pinned = std::make_shared<View>(Rect{70, 0, 30, 30});
  pinned->setAutoresizingMask(Autoresizing::flexibleLeftMargin);
  view->addSubview(fill);
  view->addSubview(pinned);
  window->addSubview(view);
  // Lets the layout caused by building the tree finish. How many passes that takes is left open,
  // so later counts are relative to this one.
  RunLoop::main().runUntilIdle();
  int before = view->layouts;
  EXPECT_GE(before, 1);
  // Two requests before the next turn are merged into a single pass.
  view->setNeedsLayout();
  view->setNeedsLayout();
  EXPECT_EQ(view->layouts, before);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(view->layouts, before + 1);
  // The superview grows by 100 and 50. The flexible size takes all of it, 80 + 100 = 180 and 80 +
  // 50 = 130, while the flexible left margin moves the other view from 70 to 170 at its old size.
  // Both hold before the next layout pass.
  view->setFrame({0, 0, 200, 150});
  expectRect(fill->frame(), 10, 10, 180, 130);
  expectRect(pinned->frame(), 170, 0, 30, 30);
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, before + 2);
}

TEST(ViewGeometry, LabelsSizeToFitWithTheRenderersMeasurement) {
  keltar::testing::TestEnvironment env;
  auto label = std::make_shared<Label>(Rect{10, 10, 0, 0});
  label->setFont(Font::boldSystem(16));
  label->setText("短文字");
  label->sizeToFit();
  Rect one = label->frame();
  EXPECT_EQ(one.origin, (Point{10, 10}));
  EXPECT_GT(one.size.width, 3 * 15);
  // The line height is rounded up to half a point: 19.1 would become 38.2, then 39, then 19.5.
  EXPECT_NEAR(one.size.height, std::ceil(Font::boldSystem(16).lineHeight() * 2) / 2, 0.5);
  auto wrapped = std::make_shared<Label>(Rect{0, 0, 100, 0});
  // Zero means no limit on the lines, so the width of 100 is kept as the place to wrap and the
  // height grows.
  wrapped->setNumberOfLines(0);
  wrapped->setText("这是一段比较长的提示文字，会在一百点宽的标签里折行显示。");
  wrapped->sizeToFit();
  EXPECT_LE(wrapped->frame().size.width, 100);
  EXPECT_GT(wrapped->frame().size.height, 2 * one.size.height);
  // Without text there is nothing to measure, so the label shrinks from 50 by 50 to zero.
  auto empty = std::make_shared<Label>(Rect{0, 0, 50, 50});
  empty->sizeToFit();
  EXPECT_EQ(empty->frame().size, (Size{0, 0}));
}

TEST(ViewGeometry, SafeAreaInsetsComeFromTheScreenWhereTheViewMeetsItsEdges) {
  keltar::testing::TestEnvironment env;
  Screen::main().setSafeAreaInsets({44, 0, 34, 0});
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto top = std::make_shared<View>(Rect{0, 0, 375, 100});
  auto middle = std::make_shared<View>(Rect{0, 200, 375, 100});
  // Ends at 647 + 20 = 667, the bottom edge of the screen. The inset it gets is the full 34,
  // though the view is only 20 high.
  auto bottom = std::make_shared<View>(Rect{0, 647, 375, 20});
  for (const auto& v : {top, middle, bottom}) window->addSubview(v);
  EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{44, 0, 34, 0}));
  EXPECT_EQ(top->safeAreaInsets(), (EdgeInsets{44, 0, 0, 0}));
  EXPECT_EQ(middle->safeAreaInsets(), (EdgeInsets{}));
  EXPECT_EQ(bottom->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
}

}  // namespace
}  // namespace platform
