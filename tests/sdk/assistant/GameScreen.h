#pragma once
// The game's own full-screen window, as a host sets it up before the SDK shows anything, and the
// steps a player takes with the floating button.
#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/render/Geometry.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/assistant/HBXHelperBtn.h"

namespace keltar::testing {

inline constexpr platform::Size kLandscape{667, 375};
inline constexpr platform::Size kPortrait{375, 667};

inline std::shared_ptr<HBXHelperBtn> floatingButton() { return HBXHelperBtn::shared(); }

struct GameScreen {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> root;

  explicit GameScreen(platform::Size screen, platform::EdgeInsets safeArea = {}) {
    platform::Screen::main().setBounds({{0, 0}, screen});
    platform::Screen::main().setSafeAreaInsets(safeArea);
    window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    platform::RunLoop::main().runUntilIdle();
  }
};

// Taps the middle of the part of the button that lies inside the window, where a finger can
// reach it; gives the view that received the touch.
inline std::shared_ptr<platform::View> tapButton(const GameScreen& game) {
  const platform::Rect visible = HBXHelperBtn::shared()->frame().intersection(game.window->bounds());
  return platform::tapAt(*game.window, visible.center());
}

// A finger put down on the fresh button (its center sits on the right edge, so the finger lands
// just inside the window) and moved to `to` in window coordinates.
inline void dragFreshButtonTo(const GameScreen& game, platform::Point to, int steps = 10) {
  const platform::Point center = HBXHelperBtn::shared()->center();
  platform::drag(*game.window, {center.x - 10, center.y}, to, steps);
}

// Lets running animations end, so the button takes touches again.
inline void settle() { platform::RunLoop::main().fastForwardBy(1); }

}  // namespace keltar::testing
