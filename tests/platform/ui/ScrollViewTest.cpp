/*
 * Checks paging, clamping and touch handling in a scroll view with three pages of 300 points side
 * by side. Drags go through the window, so hit testing and gesture recognition take part, and a
 * delegate records the order of its callbacks. A released page slides into place over a fixed
 * time, so the clock has to move before the resting page can be checked.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Pages : ScrollViewDelegate {
  std::vector<std::string> events;
  void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin"); }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { events.push_back(decelerate ? "end+" : "end"); }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    // The page number is the offset divided by the width: 300 / 300 gives "settled 1".
    events.push_back("settled " + std::to_string(int(s.contentOffset().x / s.bounds().size.width)));
  }
};

struct Forms {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{37, 100, 300, 270});
  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
  Forms() {
    // 900 points are three pages across. A height of 0 leaves nothing to scroll vertically.
    scroll->setContentSize({900, 0});
    scroll->setPagingEnabled(true);
    scroll->setBounces(false);
    scroll->setDelegate(pages);
    for (int i = 0; i < 3; ++i) scroll->addSubview(std::make_shared<Label>(Rect{300.0 * i, 0, 300, 270}));
    window->addSubview(scroll);
    window->makeKeyAndVisible();
  }
};

TEST(ScrollView, ASwipeSlidesToTheNextPageAndTellsTheDelegate) {
  Forms f;
  drag(*f.window, {300, 200}, {200, 200});  // a third of a page to the left
  // The slide is announced when the finger lifts, while "settled" comes only after it is over.
  EXPECT_EQ(f.pages->events, (std::vector<std::string>{"begin", "end+"}));
  RunLoop::main().fastForwardBy(ScrollView::kPageSlideDuration);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{300, 0}));
  EXPECT_EQ(f.pages->events.back(), "settled 1");
  // 40 of 300 points. The view still slides and settles, but on the page it came from.
  drag(*f.window, {300, 200}, {260, 200});  // too little: back to the same page
  RunLoop::main().fastForwardBy(ScrollView::kPageSlideDuration);
  EXPECT_EQ(f.pages->events.back(), "settled 1");
  drag(*f.window, {330, 200}, {40, 200});
  // Starts before the slide of the previous drag has ended. The last page begins at 900 - 300 =
  // 600, and the offset stops there.
  drag(*f.window, {330, 200}, {40, 200});  // past the last page: it stays on the last
  RunLoop::main().fastForwardBy(ScrollView::kPageSlideDuration);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{600, 0}));
}

TEST(ScrollView, OffsetsAreClampedAndSmallMovesOrControlsDoNotScroll) {
  Forms f;
  f.scroll->setContentOffset({600, 0});
  // The third label lies at 600 in the content. Less the offset of 600, it shows at the scroll
  // view's own corner.
  EXPECT_EQ(f.scroll->subviews()[2]->convertPoint({0, 0}, nullptr), (Point{37, 100}));
  // Placed in content coordinates on the last page, so on screen it covers x from 37 to 337 and y
  // from 100 to 200.
  auto button = std::make_shared<Button>(Rect{600, 0, 300, 100});
  f.scroll->addSubview(button);
  int clicks = 0;
  button->addAction([&](Control&) { ++clicks; }, ControlEvent::touchUpInside);
  drag(*f.window, {100, 150}, {120, 150});  // on the button: the button keeps the touch
  EXPECT_EQ(f.scroll->contentOffset(), (Point{600, 0}));
  EXPECT_EQ(clicks, 1);
  // At y = 300 the touch is below the button, so the scroll view gets it, but 5 points are too few
  // to start a drag.
  drag(*f.window, {100, 300}, {105, 300});  // under 10 points
  // Setting the offset in code told the delegate nothing either.
  EXPECT_TRUE(f.pages->events.empty());
  f.scroll->setPagingEnabled(false);
  drag(*f.window, {100, 300}, {300, 300});
  // Moving the finger 200 points to the right lowers the offset from 600 to 400, and with paging
  // off it stays there.
  EXPECT_EQ(f.scroll->contentOffset(), (Point{400, 0}));
  EXPECT_EQ(f.scroll->maximumOffset(), (Point{600, 0}));
  EXPECT_EQ(f.scroll->minimumOffset(), (Point{0, 0}));
}

}  // namespace
}  // namespace platform
