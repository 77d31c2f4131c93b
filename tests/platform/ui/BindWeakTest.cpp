#include "platform/ui/BindWeak.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Not a responder: bindWeak takes `this` of any class that shares itself.
struct BoundCounter : std::enable_shared_from_this<BoundCounter> {
  std::vector<std::string> calls;
  void note(const std::string& what) { calls.push_back(what); }
  void noteBoth(const std::string& bound, int given) { calls.push_back(bound + std::to_string(given)); }
  bool answer() { return true; }
  std::function<void()> bindSelf() { return bindWeak(this, &BoundCounter::note, std::string("self")); }
};

TEST(BindWeak, RunsWhileTheOwnerLivesAndDoesNothingOnceItIsGone) {
  auto counter = std::make_shared<BoundCounter>();
  std::function<void(int)> withArgument = bindWeak(counter, &BoundCounter::noteBoth, std::string("n"));
  std::function<void(int)> argumentDropped = bindWeak(counter, &BoundCounter::note, std::string("plain"));
  std::function<void()> fromThis = counter->bindSelf();
  std::function<bool()> answer = bindWeak(std::weak_ptr<BoundCounter>(counter), &BoundCounter::answer);
  withArgument(7);
  argumentDropped(8);
  fromThis();
  EXPECT_TRUE(answer());
  EXPECT_EQ(counter->calls, (std::vector<std::string>{"n7", "plain", "self"}));
  counter.reset();
  withArgument(9);
  argumentDropped(9);
  fromThis();
  EXPECT_FALSE(answer());  // gone: the default value
}

TEST(BindWeak, TakesACallableThatGetsTheOwnerFirst) {
  auto counter = std::make_shared<BoundCounter>();
  auto add = bindWeak(counter, [](BoundCounter& c, int n) { c.note("got " + std::to_string(n)); });
  add(3);
  EXPECT_EQ(counter->calls, std::vector<std::string>{"got 3"});
}

// The callback holds its owner for as long as it runs, so one that drops the last other
// reference to its owner still finishes with it alive.
TEST(BindWeak, TheOwnerStaysAliveWhileItsCallbackRuns) {
  auto counter = std::make_shared<BoundCounter>();
  std::weak_ptr<BoundCounter> watch = counter;
  bool aliveAtEnd = false;
  auto release = bindWeak(counter, [&](BoundCounter& c) {
    counter.reset();
    c.note("still here");
    aliveAtEnd = !watch.expired();
  });
  release();
  EXPECT_TRUE(aliveAtEnd);
  EXPECT_TRUE(watch.expired());
}

class TappedButton : public Button {
 public:
  using Button::Button;
  int taps = 0;
  void tapped() { ++taps; }
};

TEST(BindWeak, ServesAsAControlActionAndATimerOfAView) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto button = std::make_shared<TappedButton>(Rect{50, 50, 100, 40});
  window->addSubview(button);
  window->makeKeyAndVisible();
  button->addAction(bindWeak(button.get(), &TappedButton::tapped), ControlEvent::touchUpInside);
  tap(*button);
  EXPECT_EQ(button->taps, 1);
  RunLoop::main().postAfter(1, bindWeak(button, &TappedButton::tapped));
  RunLoop::main().runUntil([&] { return button->taps == 2; }, 5);
  EXPECT_EQ(button->taps, 2);
  // A pending timer of a view that is gone does nothing.
  std::weak_ptr<TappedButton> watch = button;
  RunLoop::main().postAfter(1, bindWeak(button, &TappedButton::tapped));
  button->removeFromSuperview();
  button.reset();
  EXPECT_TRUE(watch.expired());
  RunLoop::main().runUntil([] { return false; }, 2);
}

TEST(Responder, SharedAsAndWeakThisNameTheObjectAsItsOwnClass) {
  auto button = std::make_shared<TappedButton>();
  std::shared_ptr<TappedButton> strong = button->sharedAs<TappedButton>();
  std::weak_ptr<Button> weak = button->weakThis<Button>();
  EXPECT_EQ(strong, button);
  EXPECT_EQ(weak.lock(), button);
  strong.reset();
  button.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace platform
