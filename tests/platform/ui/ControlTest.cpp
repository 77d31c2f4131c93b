/*
 * Drives buttons through synthetic touches and checks the actions they send, their life time and
 * their look in each tested state. The control tests share a visible window with one button at
 * (50, 50), 100 wide and 40 high, and send taps and drags through the window, so hit testing and
 * gesture recognizers take part. The button tests build their own button, and some set its state
 * directly instead of touching it. Layout is forced where frames are compared.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Owner {
  std::vector<std::string> calls;
  void clicked(Button& sender) { calls.push_back("clicked:" + std::to_string(sender.tag())); }
  void plain() { calls.push_back("plain"); }
};

// The environment comes first so that it is set up before the window and the button and torn down
// after them.
struct Screenful {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<Button> button = std::make_shared<Button>(Rect{50, 50, 100, 40});
  Screenful() {
    window->addSubview(button);
    window->makeKeyAndVisible();
  }
};

TEST(Control, TouchUpInsideIs64AndRunsTheTargetsActionWithTheSender) {
  Screenful s;
  EXPECT_EQ(ControlEvent::touchUpInside, 64u);
  auto owner = std::make_shared<Owner>();
  s.button->setTag(10);
  s.button->addTarget(owner, &Owner::clicked, ControlEvent::touchUpInside);
  s.button->addTarget(owner, &Owner::plain, ControlEvent::touchDown);
  EXPECT_EQ(tap(*s.button), s.button);
  // The order follows the touch, not the registration: touch-down fires first although its target
  // was added second.
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"plain", "clicked:10"}));
  owner->calls.clear();
  // Starts inside the button, which spans x 50 to 150 and y 50 to 90, so touch-down still fires
  // once.
  drag(*s.window, {60, 60}, {300, 300});  // lifted outside: touch-up-outside only
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"plain"}));
  s.button->removeTarget(owner, ControlEvent::allEvents);
  tap(*s.button);
  // The one call left is from the drag; had either target survived the removal, the tap would have
  // added to it.
  EXPECT_EQ(owner->calls.size(), 1u);
}

TEST(Control, TargetsAreWeakAndAnActionMayReleaseItsOwnButton) {
  Screenful s;
  auto owner = std::make_shared<Owner>();
  s.button->addTarget(owner, &Owner::plain, ControlEvent::touchUpInside);
  owner.reset();
  tap(*s.button);  // the gone target is skipped
  int runs = 0;
  std::weak_ptr<Button> weak = s.button;
  // The action drops the window's reference to the button while the button is still sending its
  // event.
  s.button->addAction([&](Control& sender) {
    ++runs;
    sender.removeFromSuperview();
  }, ControlEvent::touchUpInside);
  s.button.reset();  // now only the window holds it
  tap(*weak.lock());
  EXPECT_EQ(runs, 1);
  // Proves that nothing else kept the button: the pointer from lock() was a temporary that ended
  // with the tap statement.
  EXPECT_TRUE(weak.expired());
}

TEST(Control, DisabledButtonsIgnoreTouchesAndTapRecognizersDoNotStealFromControls) {
  Screenful s;
  int taps = 0, clicks = 0;
  auto recognizer = std::make_shared<TapGestureRecognizer>();
  recognizer->addAction([&](GestureRecognizer&) { ++taps; });
  s.window->addGestureRecognizer(recognizer);
  s.button->addAction([&](Control&) { ++clicks; }, ControlEvent::touchUpInside);
  tap(*s.button);
  EXPECT_EQ(clicks, 1);
  // The recognizer sits on the window that contains the button, yet the touch goes to the control
  // alone.
  EXPECT_EQ(taps, 0);
  // Well outside the button, so the window's recognizer gets this one.
  tapAt(*s.window, {300, 500});
  EXPECT_EQ(taps, 1);
  drag(*s.window, {300, 500}, {300, 560});  // moved too far for a tap
  EXPECT_EQ(taps, 1);
  s.button->setEnabled(false);
  tap(*s.button);
  EXPECT_EQ(clicks, 1);
  // A disabled button no longer keeps the touch from the recognizer: the same tap that leaves
  // clicks at 1 raises taps from 1 to 2.
  EXPECT_EQ(taps, 2);
}

// A button that follows the finger, as a floating button does: its own move handler (the base's
// is not called) moves the center, animated; the release inside it is still a touch-up-inside.
class DraggedButton : public Button {
 public:
  using Button::Button;
  int moves = 0;
  void touchesMoved(const Touches& touches, const Event&) override {
    // The first move is only counted; the button starts to follow with the second.
    if (++moves == 1) return;
    // A center is expressed in the superview's coordinates, so the touch has to be read in the
    // same space.
    Point p = touches.front()->locationIn(superview().get());
    View::animate(0.05, [&] { setCenter(p); });
  }
};

TEST(Control, AButtonThatFollowsTheFingerIsReleasedInside) {
  Screenful s;
  auto floating = std::make_shared<DraggedButton>(Rect{345, 30, 60, 60});
  s.window->addSubview(floating);
  int ups = 0;
  floating->addAction([&](Control&) { ++ups; }, ControlEvent::touchUpInside);
  // The start lies in the button's frame, x 345 to 405 and y 30 to 90. Of the five moves the first
  // is ignored and the other four recentre the button under the finger.
  drag(*s.window, {360, 60}, {200, 300}, 5);  // half outside the screen: picked up by its visible half
  // Read without advancing the clock: the center holds its target value although the last 0.05 s
  // animation has not been played. The frame around it, x 170 to 230 and y 270 to 330, contains
  // the release point, which makes it a touch-up-inside.
  EXPECT_EQ(floating->center(), (Point{200, 300}));
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(floating->moves, 5);
}

TEST(Button, ShowsTheCurrentStatesTitleFallingBackToNormal) {
  keltar::testing::TestEnvironment env;
  auto b = std::make_shared<Button>(Rect{0, 0, 100, 40});
  b->setTitle("获取验证码");
  b->setTitle("已选", ControlStates::selected);
  b->setTitleColor(Color::black());
  EXPECT_EQ(b->currentTitle(), "获取验证码");
  EXPECT_EQ(b->titleLabel()->text(), "获取验证码");
  b->setSelected(true);
  EXPECT_EQ(b->titleLabel()->text(), "已选");
  // Only the normal state was given a colour, so the selected state falls back to it as well.
  EXPECT_EQ(b->currentTitleColor(), Color::black());
  b->setSelected(false);
  b->setEnabled(false);
  // No title was set for the disabled state, hence the normal one.
  EXPECT_EQ(b->currentTitle(), "获取验证码");
  EXPECT_EQ(std::make_shared<Button>()->currentTitleColor(), Color::white(1));
}

TEST(Button, HeldDownACustomButtonDarkensImagesWithoutTheirOwnUnlessAskedNotTo) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Rect{0, 0, 200, 200});
  window->makeKeyAndVisible();
  const Color red = Color::rgb(1, 0, 0);
  // One row per rule: darkening needs the adjusting flag on and no image set for the highlighted
  // state, so only the first row darkens.
  struct Case {
    bool adjusts;
    bool ownHighlightedImage;
    bool darkens;
  };
  for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    // Names the failing row by its two flags, for example "10" for adjusting on and no highlighted
    // image.
    SCOPED_TRACE(testing::Message() << c.adjusts << c.ownHighlightedImage);
    auto b = std::make_shared<Button>(Rect{50, 50, 40, 40});
    window->addSubview(b);
    auto normal = Image::filled({20, 20}, red);
    auto pressed = Image::filled({20, 20}, Color::rgb(0, 1, 0));
    b->setImage(normal);
    b->setBackgroundImage(normal);
    if (c.ownHighlightedImage) b->setImage(pressed, ControlStates::highlighted);
    b->setAdjustsImageWhenHighlighted(c.adjusts);
    // The middle of the button, which covers 50 to 90 on both axes. The touch is held here so the
    // pressed look can be examined before it ends.
    window->sendTouch(TouchPhase::began, {70, 70});
    ASSERT_TRUE(b->isHighlighted());
    auto shown = b->imageView()->image();
    ASSERT_TRUE(shown);
    if (c.darkens) {
      // The source pixel has red at 1, so after darkening its red equals the brightness factor
      // itself, while alpha must stay untouched.
      const Color p = shown->pixel(10, 10);
      EXPECT_NEAR(p.red, Button::kHighlightBrightness, 0.01);
      EXPECT_EQ(p.alpha, 1);
      // The background image view is expected to be the button's first subview, behind the rest.
      auto background = std::dynamic_pointer_cast<ImageView>(b->subviews()[0]);
      ASSERT_TRUE(background && background->image());
      EXPECT_NEAR(background->image()->pixel(10, 10).red, Button::kHighlightBrightness, 0.01);
    } else {
      // Compares pointers, so the very image that was set must be shown, not an equal copy.
      EXPECT_EQ(shown, c.ownHighlightedImage ? pressed : normal);
    }
    window->sendTouch(TouchPhase::ended, {70, 70});
    EXPECT_EQ(b->imageView()->image(), normal);
    EXPECT_EQ(b->imageView()->alpha(), 1);
    // The next row puts a new button in the same place, so this one must leave the window first.
    b->removeFromSuperview();
  }
}

TEST(Button, HeldDownASystemButtonFadesItsTitleAndImage) {
  keltar::testing::TestEnvironment env;
  auto b = std::make_shared<Button>(Rect{0, 0, 80, 40}, ButtonType::system);
  b->setTitle("返回");
  b->setImage(Image::filled({10, 10}, Color::black()));
  b->setHighlighted(true);
  EXPECT_EQ(b->titleLabel()->alpha(), Button::kHighlightAlpha);
  EXPECT_EQ(b->imageView()->alpha(), Button::kHighlightAlpha);
  EXPECT_EQ(b->imageView()->image(), b->imageForState(ControlStates::normal));  // faded, not darkened
  // The fade must be undone as well, or the title would stay dim after release.
  b->setHighlighted(false);
  EXPECT_EQ(b->titleLabel()->alpha(), 1);
}

TEST(Button, EdgeInsetsMoveImageAndTitleByHalfTheirDifference) {
  keltar::testing::TestEnvironment env;
  auto b = std::make_shared<Button>(Rect{0, 0, 200, 60});
  b->setImage(Image::filled({20, 20}, Color::black()));
  b->setTitle("标题");
  b->layoutIfNeeded();
  Rect image = b->imageView()->frame();
  Rect title = b->titleLabel()->frame();
  EXPECT_NEAR(image.maxX(), title.minX(), 1e-9);  // image then title, together centred
  // The pair's middle is at 100, half of the button's width of 200.
  EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 1e-9);
  // Left and right insets of 5 and -5 shift the title by (5 - (-5)) / 2 = 5 to the right; the
  // image's, being the reverse, shift it 5 to the left. Their sums are zero, so the room for the
  // content stays the same.
  b->setTitleEdgeInsets({0, 5, 0, -5});
  b->setImageEdgeInsets({0, -5, 0, 5});
  b->layoutIfNeeded();
  EXPECT_NEAR(b->imageView()->frame().minX(), image.minX() - 5, 1e-9);
  EXPECT_NEAR(b->titleLabel()->frame().minX(), title.minX() + 5, 1e-9);
  EXPECT_GT(b->sizeThatFits({}).width, 20 + 2 * 14);
}

}  // namespace
}  // namespace platform
