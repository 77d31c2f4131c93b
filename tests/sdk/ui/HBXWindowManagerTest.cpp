/*
 * Checks which window topWindow() picks as windows are shown, hidden, made key or made
 * see-through. In these tests a window qualifies when it is visible, opaque and as large as the
 * screen. A qualifying key window comes first, then the front-most qualifying window, then the key
 * window even if it does not qualify, and finally null. Windows shown later lie in front of
 * earlier ones, so the order of creation is part of each setup.
 */
#include "sdk/ui/HBXWindowManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Screen;
using platform::Window;

// Shows the window without making it key, so the key window stays what it was.
std::shared_ptr<Window> shownWindow(const platform::Rect& frame) {
  auto window = std::make_shared<Window>(frame);
  window->setHidden(false);
  return window;
}

TEST(HBXWindowManager, QualifyingKeyWindowWinsOverWindowsInFront) {
  testing::TestEnvironment env;
  auto game = std::make_shared<Window>(Screen::main().bounds());
  game->makeKeyAndVisible();
  auto front = shownWindow(Screen::main().bounds());
  EXPECT_EQ(HBXWindowManager::topWindow(), game);
}

TEST(HBXWindowManager, UnqualifiedKeyWindowGivesTheFrontMostQualifyingWindow) {
  testing::TestEnvironment env;
  auto back = shownWindow(Screen::main().bounds());
  auto middle = shownWindow(Screen::main().bounds());
  auto clearFront = shownWindow(Screen::main().bounds());
  clearFront->setOpaque(false);
  auto hiddenFront = shownWindow(Screen::main().bounds());
  hiddenFront->setHidden(true);
  // At 300 x 400 the key window does not fill the screen, so the search goes from front to back:
  // hiddenFront is hidden, clearFront is not opaque, and middle is the first that fits.
  auto smallKey = std::make_shared<Window>(platform::Rect{0, 0, 300, 400});
  smallKey->makeKeyAndVisible();
  EXPECT_EQ(HBXWindowManager::topWindow(), middle);

  // Nothing is cached: each call sees the windows as they are now.
  middle->setHidden(true);
  EXPECT_EQ(HBXWindowManager::topWindow(), back);
  auto fullKey = std::make_shared<Window>(Screen::main().bounds());
  fullKey->makeKeyAndVisible();
  // Being key and full-size is not enough: once see-through, fullKey loses to back, as middle is
  // hidden by now.
  fullKey->setOpaque(false);
  EXPECT_EQ(HBXWindowManager::topWindow(), back);
  fullKey->setOpaque(true);
  EXPECT_EQ(HBXWindowManager::topWindow(), fullKey);
}

TEST(HBXWindowManager, WithoutAQualifyingWindowTheKeyWindowOrNothingIsReturned) {
  testing::TestEnvironment env;
  EXPECT_EQ(HBXWindowManager::topWindow(), nullptr);
  auto hidden = std::make_shared<Window>(Screen::main().bounds());
  hidden->makeKeyWindow();  // key but never shown
  auto shorter = shownWindow({0, 0, 375, 600});
  auto clear = shownWindow(Screen::main().bounds());
  clear->setOpaque(false);
  EXPECT_EQ(HBXWindowManager::topWindow(), hidden);
  auto smallKey = std::make_shared<Window>(platform::Rect{10, 10, 200, 200});
  smallKey->makeKeyAndVisible();
  EXPECT_EQ(HBXWindowManager::topWindow(), smallKey);
}

}  // namespace
}  // namespace keltar
