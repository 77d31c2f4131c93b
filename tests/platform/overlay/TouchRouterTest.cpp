#include "platform/overlay/TouchRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// A game window filling the screen with one big button, and a smaller window above it (a
// panel over the top part of the screen) with a button of its own.
class TouchRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    back = std::make_shared<Window>(Rect{0, 0, 375, 667});
    back->addSubview(button(Rect{0, 0, 375, 667}, "back"));
    back->makeKeyAndVisible();
    front = std::make_shared<Window>(Rect{0, 100, 375, 200});
    front->setWindowLevel(kWindowLevelAlert);
    front->addSubview(button(Rect{50, 50, 100, 50}, "front"));
    front->setHidden(false);
  }

  std::shared_ptr<Button> button(const Rect& frame, const std::string& name) {
    auto b = std::make_shared<Button>(frame);
    b->addAction([this, name](Control&) { pressed.push_back(name); }, ControlEvent::touchUpInside);
    return b;
  }

  void click(Point p) {
    router.press(p);
    router.release(p);
  }

  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> back;
  std::shared_ptr<Window> front;
  TouchRouter router;
  std::vector<std::string> pressed;
};

TEST_F(TouchRouterTest, ClicksGoToTheFrontMostShownWindowUnderThePointerInItsCoordinates) {
  click({100, 175});  // the front button: (50...150, 150...200) on the screen
  click({100, 500});  // below the front window
  click({300, 120});  // the front window itself, no button there
  front->setHidden(true);
  click({100, 175});
  EXPECT_EQ(pressed, (std::vector<std::string>{"front", "back", "back"}));
}

TEST_F(TouchRouterTest, ADragStaysWithTheWindowItBeganInUntilTheButtonIsReleased) {
  router.press({100, 175});
  router.move({100, 400});
  router.move({100, 600});
  EXPECT_TRUE(router.isTouching());
  router.release({100, 600});  // over the back button, outside the front one
  EXPECT_FALSE(router.isTouching());
  EXPECT_TRUE(pressed.empty());

  router.press({100, 500});
  router.cancel();  // a broken grab ends the touch without a release
  router.release({100, 500});
  router.move({100, 500});
  EXPECT_TRUE(pressed.empty());

  router.press({100, 400});
  router.release({100, 400});
  EXPECT_EQ(pressed, (std::vector<std::string>{"back"}));
}

}  // namespace
}  // namespace platform
