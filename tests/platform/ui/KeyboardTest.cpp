/*
 * Taps text fields and checks the keyboard's state and the events its observers hear. The form
 * holds two fields with different keyboard types and records the events in order. Visibility,
 * height and frame change at once when editing starts or ends, together with the "will" event; the
 * "did" event needs the run loop's clock to pass the slide's duration. That is why tests compare
 * the events before and after stepping it.
 */
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Heard {
  KeyboardEvent event;
  KeyboardChange change;
};

struct KeyboardForm {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect{20, 100, 200, 40});
  std::shared_ptr<TextField> phone = std::make_shared<TextField>(Rect{20, 160, 200, 40});
  // Only its life time matters: the observer is tied to this object, and releasing it ends the
  // observation.
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::vector<Heard> heard;
  KeyboardForm() {
    phone->setKeyboardType(KeyboardType::phonePad);
    window->addSubview(name);
    window->addSubview(phone);
    window->makeKeyAndVisible();
    // The handler keeps a pointer to this form, so the form must stay where it was built.
    Keyboard::shared().addObserver(owner, [this](KeyboardEvent e, const KeyboardChange& c) { heard.push_back({e, c}); });
  }
  std::vector<KeyboardEvent> events() const {
    std::vector<KeyboardEvent> out;
    for (const auto& h : heard) out.push_back(h.event);
    return out;
  }
};

TEST(Keyboard, EditingAFieldSlidesTheKeyboardUpAndEndingItSlidesItAway) {
  KeyboardForm f;
  Keyboard& keyboard = Keyboard::shared();
  const Rect screen = Screen::main().bounds();
  EXPECT_FALSE(keyboard.isVisible());
  EXPECT_EQ(keyboard.height(), 0);
  tap(*f.name);
  ASSERT_TRUE(f.name->isEditing());
  EXPECT_TRUE(keyboard.isVisible());
  EXPECT_EQ(keyboard.height(), 260);
  EXPECT_EQ(keyboard.frame(), (Rect{0, screen.maxY() - 260, screen.size.width, 260}));
  ASSERT_EQ(f.events(), std::vector<KeyboardEvent>{KeyboardEvent::willShow});
  // The slide starts just below the screen's bottom edge and ends 260 higher, with the size
  // unchanged.
  EXPECT_EQ(f.heard[0].change.beginFrame, (Rect{0, screen.maxY(), screen.size.width, 260}));
  EXPECT_EQ(f.heard[0].change.endFrame, keyboard.frame());
  EXPECT_EQ(f.heard[0].change.duration, Keyboard::kSlideDuration);
  RunLoop::main().fastForwardBy(Keyboard::kSlideDuration);
  EXPECT_EQ(f.events(), (std::vector<KeyboardEvent>{KeyboardEvent::willShow, KeyboardEvent::didShow}));

  f.window->endEditing(true);
  EXPECT_FALSE(keyboard.isVisible());
  EXPECT_EQ(keyboard.height(), 0);
  // willShow and didShow from before, then willHide; didHide follows only after the slide.
  ASSERT_EQ(f.heard.size(), 3u);
  EXPECT_EQ(f.heard[2].event, KeyboardEvent::willHide);
  EXPECT_EQ(f.heard[2].change.endFrame.origin.y, screen.maxY());
  RunLoop::main().fastForwardBy(Keyboard::kSlideDuration);
  EXPECT_EQ(f.heard.back().event, KeyboardEvent::didHide);
}

TEST(Keyboard, MovingTheFocusKeepsItUpInTheNextFieldsHeight) {
  KeyboardForm f;
  tap(*f.name);
  RunLoop::main().fastForwardBy(Keyboard::kSlideDuration);
  // Forgets the first field's events, so index 0 below is the change of focus.
  f.heard.clear();
  tap(*f.phone);
  ASSERT_TRUE(f.phone->isEditing());
  EXPECT_EQ(Keyboard::shared().height(), 216);  // a phone pad
  // A single willShow: the keyboard goes straight from 260 to 216, without a willHide in between.
  ASSERT_EQ(f.events(), std::vector<KeyboardEvent>{KeyboardEvent::willShow});
  EXPECT_EQ(f.heard[0].change.beginFrame.size.height, 260);
  EXPECT_EQ(f.heard[0].change.endFrame.size.height, 216);
  tap(*f.phone);  // the same field again: nothing changes
  EXPECT_EQ(f.heard.size(), 1u);
}

TEST(Keyboard, AnObserverWhoseOwnerIsGoneHearsNothing) {
  KeyboardForm f;
  f.owner.reset();
  tap(*f.name);
  RunLoop::main().fastForwardBy(Keyboard::kSlideDuration);
  EXPECT_TRUE(f.heard.empty());
  // The keyboard still came up, so the silence is due to the lost owner and not to a tap that
  // missed.
  EXPECT_TRUE(Keyboard::shared().isVisible());
}

}  // namespace
}  // namespace platform
